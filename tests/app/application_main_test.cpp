#include "application_main.h"

#include "nodara_app.h"
#include "platform/services.h"
#include "platform/view_window_manager.h"
#include "running_application.h"
#include "shell/navigator.h"
#include "shell/theme.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "welcome/splash_screen.h"

#include "support/app/fake_window_manager.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace nodara;
using nodara::test::FakeWindowManager;

namespace {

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
    layout->addWidget(view);
    EXPECT_EQ(manager.currentWindow(), &host);

    manager.setMinimumSize(&host, kMinimumWindowSize);
    host.show();
    host.resize(800, 600);
    EXPECT_GE(host.width(), 1000);
    EXPECT_GE(host.height(), 700);
}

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
        KeyValueStore seed(m_dir.path());
        seed.setValue(keys::sidebarWidth, 300);
    }
    bool storeLoadedWhenAsked = false;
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

    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedStates);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Nodara"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::background);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), Theme::white);
    EXPECT_EQ(QApplication::font().family(), Theme::textFamily);
}

} // namespace
