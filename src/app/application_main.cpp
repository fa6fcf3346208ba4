#include "application_main.h"

#include "file_opener.h"
#include "nodara_app.h"
#include "platform/services.h"
#include "platform/window_manager.h"
#include "running_application.h"
#include "shell/library_guard.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "window_close_guard.h"

#include <QtCore/QtDebug>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace nodara {

std::unique_ptr<RunningApplication> runApplicationMain(QWidget *view, const QStringList &arguments,
                                                       const QString &keyValueFolder, int *exitCode)
{
    const QString folder =
        keyValueFolder.isEmpty() ? KeyValueStore::defaultFolder() : keyValueFolder;
    auto guard = std::make_unique<LibraryGuard>(folder);
    // A running process may have another working folder: files go to it as absolute paths.
    const LibraryGuard::Outcome outcome = guard->take(FileOpener::absoluteArguments(arguments));
    if (outcome != LibraryGuard::Outcome::taken) {
        if (outcome == LibraryGuard::Outcome::unreachable)
            qWarning().noquote() << guard->error();
        if (exitCode)
            *exitCode = outcome == LibraryGuard::Outcome::handedOver ? 0 : 1;
        return nullptr;
    }
    if (!guard->error().isEmpty())
        qWarning().noquote() << guard->error();

    // The store loads every key in its constructor: nothing below starts before it has.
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
    // The file of this start, then those of later starts, each with the window raised.
    if (const std::optional<QString> file =
            FileOpener::fileArgument(FileOpener::absoluteArguments(arguments)))
        root->openFile(*file);
    QObject::connect(guard.get(), &LibraryGuard::argumentsReceived, root,
                     [root](const QStringList &received) {
                         raiseWindow();
                         if (const std::optional<QString> file = FileOpener::fileArgument(received))
                             root->openFile(*file);
                     });

    auto running = std::make_unique<RunningApplication>(std::move(context), root);
    running->setLibraryGuard(std::move(guard));
    return running;
}

void raiseWindow()
{
    WindowManager *manager = Services::windowManager();
    QWidget *window = manager ? manager->currentWindow() : nullptr;
    // A window not shown yet shows itself with its first frame.
    if (!window || !window->isVisible())
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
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
