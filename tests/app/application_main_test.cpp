/*
 * Checks how the application starts, ends and shares its library with a later start, using a fake
 * window manager and a temporary library folder. configureWindow() and ViewWindowManager are
 * tested alone first; the other tests go through runApplicationMain(), which mounts a root widget
 * in the given view and returns the running application, or null when another guard holds the
 * folder. Services is reached through statics, so the fixtures clear it around each test. Tests
 * with two starts use two threads, because the guard that holds the library answers from its own
 * thread's event loop.
 */
#include "application_main.h"

#include "nodara_app.h"
#include "platform/services.h"
#include "platform/view_window_manager.h"
#include "render/theme.h"
#include "running_application.h"
#include "shell/library_guard.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "welcome/splash_screen.h"

#include "support/app/app_test.h"
#include "support/app/fake_window_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace nodara;
using nodara::test::FakeWindowManager;
using nodara::test::waitFor;

namespace {

// Services is cleared before a test, so that no earlier manager is found, and after it, because
// the registered manager is a local of the test body and is destroyed by then.
class ConfigureWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Services::clear(); }
    void TearDown() override { Services::clear(); }
};

TEST_F(ConfigureWindowTest, GivesTheCurrentWindowItsMinimumSize)
{
    QWidget window;
    FakeWindowManager manager;
    manager.window = &window;
    Services::setWindowManager(&manager);
    configureWindow();
    ASSERT_EQ(manager.minimumSizes.size(), 1);
    EXPECT_EQ(manager.minimumSizes.first().first, &window);
    EXPECT_EQ(manager.minimumSizes.first().second, QSize(1000, 700));
}

TEST_F(ConfigureWindowTest, DoesNothingWithoutAWindow)
{
    FakeWindowManager manager;
    Services::setWindowManager(&manager);
    configureWindow();
    EXPECT_TRUE(manager.minimumSizes.isEmpty());

    Services::setWindowManager(nullptr);
    configureWindow(); // no window manager at all: nothing to ask
}

TEST(ViewWindowManagerTest, TheWindowIsTheOneHostingTheView)
{
    QWidget host;
    auto *view = new QWidget;
    ViewWindowManager manager(view);
    EXPECT_EQ(manager.currentWindow(), nullptr) << "a view on its own has no window yet";

    auto *layout = new QVBoxLayout(&host);
    // Adding the view to the layout makes the host its parent, so the host also deletes it.
    layout->addWidget(view);
    EXPECT_EQ(manager.currentWindow(), &host);

    manager.setMinimumSize(&host, kMinimumWindowSize);
    host.show();
    // Qt holds a resize to the widget's minimum, so 800 x 600 must end as at least 1000 x 700.
    host.resize(800, 600);
    EXPECT_GE(host.width(), 1000);
    EXPECT_GE(host.height(), 700);
}

// Members are destroyed in reverse order: the host goes first, with the view a test puts in it,
// and the temporary folder last. A running application is a local of its test, so it has ended
// before that.
class ApplicationMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Services::clear();
        Services::setWindowManager(&m_manager);
        m_manager.window = &m_host;
    }
    void TearDown() override { Services::clear(); }

    QTemporaryDir m_dir;
    FakeWindowManager m_manager;
    QWidget m_host;
};

TEST_F(ApplicationMainTest, LoadsTheStoreFirstThenSizesTheWindowThenMountsTheRoot)
{
    {
        // The inner scope destroys this store before the application opens one on the same folder.
        KeyValueStore seed(m_dir.path());
        seed.setValue(keys::sidebarWidth, 300);
    }
    bool storeLoadedWhenAsked = false;
    // Samples the state at the moment the window manager is asked; the seeded key shows that the
    // store has read its file by then, not merely that it exists.
    m_manager.onAsked = [&] {
        storeLoadedWhenAsked = AppContext::hasInstance() &&
                               AppContext::instance().keyValueStore().contains(keys::sidebarWidth);
    };
    auto *view = new QWidget(&m_host);

    std::unique_ptr<RunningApplication> running =
        runApplicationMain(view, {QStringLiteral("--ignored")}, m_dir.path());

    EXPECT_TRUE(storeLoadedWhenAsked);
    ASSERT_EQ(m_manager.minimumSizes.size(), 1);
    EXPECT_EQ(m_manager.minimumSizes.first().second, QSize(1000, 700));
    ASSERT_NE(running->root(), nullptr);
    EXPECT_EQ(running->root()->parentWidget(), view);
    EXPECT_EQ(&AppContext::instance(), &running->context());
    ASSERT_NE(Navigator::instance(), nullptr);
    EXPECT_NE(qobject_cast<SplashScreen *>(Navigator::instance()->currentScreen()), nullptr);

    view->resize(1280, 720);
    m_host.resize(1280, 720);
    m_host.show();
    EXPECT_EQ(running->root()->size(), view->size()) << "the root fills the view";

    running.reset();
    EXPECT_FALSE(AppContext::hasInstance());
}

TEST_F(ApplicationMainTest, RootIsDarkAndAmericanEnglish)
{
    auto *view = new QWidget(&m_host);
    std::unique_ptr<RunningApplication> running = runApplicationMain(view, {}, m_dir.path());

    // A default-constructed QLocale is the process-wide default; the display name, palette and
    // font below are process-wide as well.
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedStates);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Nodara"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::background);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), Theme::white);
    EXPECT_EQ(QApplication::font().family(), Theme::textFamily);
}

// A first process's guard answering from an event loop of its own, so that this thread can
// play the later start.
class FirstProcess {
public:
    // Takes the library on the other thread and returns only once the outcome is known. The thread
    // must be started and the guard moved to it before the blocking call: without a running event
    // loop the call would wait forever, and on the caller's own thread it would deadlock.
    explicit FirstProcess(const QString &library)
    {
        m_thread.start();
        m_guard = new LibraryGuard(library);
        m_guard->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_guard, [this] { m_outcome = m_guard->take({}); }, Qt::BlockingQueuedConnection);
    }
    ~FirstProcess()
    {
        // Deleted on its own thread, as the thread ends.
        m_guard->deleteLater();
        m_thread.quit();
        // Destroying a QThread that still runs aborts the program.
        m_thread.wait();
    }

    LibraryGuard *guard() const { return m_guard; }
    LibraryGuard::Outcome outcome() const { return m_outcome; }

private:
    QThread m_thread;
    LibraryGuard *m_guard = nullptr;
    LibraryGuard::Outcome m_outcome = LibraryGuard::Outcome::unreachable;
};

TEST_F(ApplicationMainTest, StartForALibraryInUseHandsOverAndOpensNothing)
{
    FirstProcess first(m_dir.path());
    ASSERT_EQ(first.outcome(), LibraryGuard::Outcome::taken);
    QStringList received;
    // With m_host as the context the lambda runs on this thread, from its event loop, so received
    // needs no lock.
    QObject::connect(first.guard(), &LibraryGuard::argumentsReceived, &m_host,
                     [&](const QStringList &arguments) { received = arguments; });

    auto *view = new QWidget(&m_host);
    const QStringList arguments{QStringLiteral("Nodara"), QStringLiteral("map.nodx")};
    int exitCode = -1;
    EXPECT_EQ(runApplicationMain(view, arguments, m_dir.path(), &exitCode), nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(AppContext::hasInstance());
    EXPECT_TRUE(m_manager.minimumSizes.isEmpty());
    EXPECT_TRUE(view->findChildren<QWidget *>().isEmpty()) << "nothing is mounted";
    EXPECT_FALSE(
        QFileInfo::exists(QDir(m_dir.path()).filePath(QLatin1String(KeyValueStore::fileName))))
        << "the library is not touched";
    // Files as absolute paths: the running process may work in another folder.
    const QStringList expected{QDir::current().absoluteFilePath(QStringLiteral("Nodara")),
                               QDir::current().absoluteFilePath(QStringLiteral("map.nodx"))};
    EXPECT_TRUE(waitFor([&] { return received == expected; }));
}

TEST_F(ApplicationMainTest, RunningApplicationRaisesItsWindowForALaterStart)
{
    auto *view = new QWidget(&m_host);
    std::unique_ptr<RunningApplication> running = runApplicationMain(view, {}, m_dir.path());
    ASSERT_NE(running->libraryGuard(), nullptr);
    QStringList received;
    QObject::connect(running->libraryGuard(), &LibraryGuard::argumentsReceived,
                     [&](const QStringList &arguments) { received = arguments; });
    m_host.showMinimized();
    ASSERT_TRUE(m_host.isMinimized());

    std::atomic<bool> done = false;
    std::atomic<bool> handedOver = false;
    // The later start gets a thread of its own, because this one must keep its event loop running
    // in waitFor() to answer it.
    std::thread later([&] {
        LibraryGuard guard(m_dir.path());
        handedOver = guard.take({QStringLiteral("b.nodx")}) == LibraryGuard::Outcome::handedOver;
        // Set last, so that handedOver is final once done is seen.
        done = true;
    });
    const bool finished = waitFor([&] { return done.load(); }, 20000);
    // Joined before the assertion, which returns on failure: destroying a joinable std::thread
    // terminates the program.
    later.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(handedOver);
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("b.nodx")});
    EXPECT_FALSE(m_host.isMinimized());

    // Ending the application lets go of the library.
    running.reset();
    LibraryGuard next(m_dir.path());
    EXPECT_EQ(next.take({}), LibraryGuard::Outcome::taken);
}

} // namespace
