/*
 * Sets up and takes down the surroundings a screen test runs in, and gives the test ways to look
 * at the result. SetUp() installs a fresh context and the fake window manager. A test then mounts
 * either the whole application or a bare navigator; both are held in m_root, so mounting again
 * replaces the earlier one. TearDown() removes the widgets before the context and the services.
 */
#include "support/app/app_test.h"

#include "nodara_app.h"
#include "platform/services.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace nodara::test {

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void registerAppRoutes(Navigator &navigator)
{
    NodaraApp::registerRoutes(navigator);
}

AppTest::AppTest() = default;
// Defined here because the header only declares AppContext, and the unique_ptr member needs the
// complete type to delete it.
AppTest::~AppTest() = default;

void AppTest::SetUp()
{
    // A failed assertion returns from SetUp(), so no context is created without a folder for its
    // store.
    ASSERT_TRUE(m_dir.isValid());
    Delays::setTimeScale(0);
    Services::clear();
    Services::setWindowManager(&m_windowManager);
    m_context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(m_dir.path()));
    AppContext::setInstance(m_context.get());
}

void AppTest::TearDown()
{
    m_root.reset();
    // Deferred deletions of screens and banners run while the context still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_context.reset();
    Services::clear();
    Delays::setTimeScale(0);
}

KeyValueStore &AppTest::store()
{
    return m_context->keyValueStore();
}

NodaraApp &AppTest::mountApp(QSize size)
{
    auto *app = new NodaraApp;
    m_root.reset(app);
    app->resize(size);
    app->show();
    return *app;
}

Navigator &AppTest::navigator()
{
    Navigator *navigator = Navigator::instance();
    EXPECT_NE(navigator, nullptr);
    return *navigator;
}

Navigator &AppTest::bareNavigator(QSize size)
{
    m_root = std::make_unique<QWidget>();
    m_root->resize(size);
    // The root widget owns the navigator, so resetting m_root deletes both.
    auto *navigator = new Navigator(m_root.get());
    registerAppRoutes(*navigator);
    // Copies each banner's values as it is added, so bannerMessages() does not depend on the
    // widget still existing. A banner without an icon is recorded with no glyph.
    QObject::connect(navigator, &Navigator::overlayAdded, m_root.get(), [this](QWidget *overlay) {
        if (auto *banner = qobject_cast<Banner *>(overlay)) {
            m_banners.append(
                {banner->message(), banner->durationMs(),
                 banner->icon() ? std::optional(banner->icon()->glyph) : std::nullopt});
        }
    });
    m_root->show();
    return *navigator;
}

QStringList AppTest::bannerMessages() const
{
    QStringList messages;
    for (const ShownBanner &banner : m_banners)
        messages.append(banner.message);
    return messages;
}

QPushButton *topDialogAction(Navigator &navigator, const QString &text)
{
    // The cast gives null both when there is no dialog and when the topmost one is of another
    // kind.
    const auto *dialog = qobject_cast<AlertDialog *>(navigator.topDialog());
    if (!dialog)
        return nullptr;
    for (QPushButton *button : dialog->actions()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Lets the current() template work in the header, where Navigator is only declared.
QWidget *currentScreenOf(Navigator &navigator)
{
    return navigator.currentScreen();
}

} // namespace nodara::test
