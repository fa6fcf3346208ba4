#include "application_main.h"

#include "nodara_app.h"
#include "platform/services.h"
#include "platform/window_manager.h"
#include "running_application.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "window_close_guard.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace nodara {

std::unique_ptr<RunningApplication> runApplicationMain(QWidget *view, const QStringList &arguments,
                                                       const QString &keyValueFolder)
{
    Q_UNUSED(arguments);
    // The store loads every key in its constructor: nothing below starts before it has.
    const QString folder =
        keyValueFolder.isEmpty() ? KeyValueStore::defaultFolder() : keyValueFolder;
    auto context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(folder));
    AppContext::setInstance(context.get());

    configureWindow();

    auto *root = new NodaraApp(view);
    if (view) {
        QLayout *layout = view->layout();
        if (!layout) {
            layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(root);
        root->show();
        // Closing the host's window asks first when the open project has unsaved changes.
        if (QWidget *window = view->window(); window != view)
            (new WindowCloseGuard(root))->watch(window);
    }
    return std::make_unique<RunningApplication>(std::move(context), root);
}

void configureWindow()
{
    WindowManager *manager = Services::windowManager();
    if (!manager)
        return;
    if (QWidget *window = manager->currentWindow())
        manager->setMinimumSize(window, kMinimumWindowSize);
}

} // namespace nodara
