/*
 * Drives the engine's C function table the way a host program would, then loads the built app
 * module and looks at what it exports. The fixture fills one project description that the tests
 * pass to create an engine; the controller, view and plugin registrars are all reached from that
 * engine. Frames are drawn from the event loop, so the tests request a redraw and then wait on a
 * shared counter that the frame callback raises. Tests that go on to create a view first redirect
 * the home folder, because the app's entry opens its store there.
 */
#include "engine/engine.h"

#include "nodara_app.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/service_names.h"
#include "platform/services.h"
#include "platform/window_manager.h"
#include "shell/delays.h"
#include "store/app_context.h"

#include "support/app/app_test.h"
#include "support/app/fake_file_dialogs.h"
#include "support/app/fake_launcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace nodara;
using nodara::test::waitFor;

namespace {

// Points HOME (and with it the documents folder) at a temporary folder for one test.
class TemporaryHome {
public:
    // The old values are read in the initialiser list, before the body overwrites them.
    TemporaryHome()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        // Set as well as HOME because an inherited XDG_CONFIG_HOME takes precedence over
        // HOME/.config, and the user's own folder settings there could move the documents folder
        // out of the temporary one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".config"))));
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_home);
        // An unset variable and an empty one both read back as an empty array, so the flag decides
        // whether to restore or remove it.
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};

// File-wide because the callback is a plain function that cannot capture; SetUp resets it for each
// fixture test.
int g_frames = 0;

// Expects `userData` to be the address of a QWidget pointer that is still alive when the frame
// arrives, and nulls that pointer to prove the argument came through.
void countFrame(void *userData)
{
    ++g_frames;
    *static_cast<QWidget **>(userData) = nullptr;
}

class EngineApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here and again in TearDown, since tests register fakes that live on their own
        // stack and must not be found by the next test.
        Services::clear();
        Delays::setTimeScale(0);
        g_frames = 0;
        m_assets = QByteArray(NODARA_SOURCE_ASSETS_DIR);
        // Borrows the buffer of `m_assets`, which must stay unchanged for as long as the project
        // is in use.
        m_project.assets_path = m_assets.constData();
        m_project.icu_data_path = nullptr;
        m_project.module_path = "app.so";
        m_project.argument_count = 2;
        m_project.arguments = m_arguments;
    }
    void TearDown() override { Services::clear(); }

    const NodaraEngineApi &api() { return *engineApi(); }

    QByteArray m_assets;
    // The second argument is UTF-8 beyond ASCII: c3 b6 is one letter in two bytes. The hex escape
    // ends at the "n" because that is not a hex digit.
    const char *m_arguments[2] = {"--flag", "sch\xc3\xb6n"};
    NodaraEngineProject m_project{};
};

TEST_F(EngineApiTest, TableIsCompleteAndSizedForThisBuild)
{
    const NodaraEngineApi &table = api();
    EXPECT_EQ(table.struct_size, sizeof(NodaraEngineApi));
    EXPECT_TRUE(table.create_engine && table.create_view_controller && table.controller_engine &&
                table.controller_view && table.view_native_window && table.plugin_registrar &&
                table.set_next_frame_callback && table.force_redraw &&
                table.handle_top_level_message && table.reload_system_fonts && table.monitor_dpi &&
                table.resync_output_streams && table.destroy_view_controller);
}

TEST_F(EngineApiTest, BadArgumentsGiveNothing)
{
    EXPECT_EQ(api().create_engine(nullptr), nullptr);
    EXPECT_EQ(api().create_view_controller(1280, 720, nullptr), nullptr);
    NodaraEngine *engine = api().create_engine(&m_project);
    ASSERT_NE(engine, nullptr);
    // A zero width is refused and the engine is consumed all the same, so `engine` must not be
    // used or released after this line.
    EXPECT_EQ(api().create_view_controller(0, 720, engine), nullptr) << "and the engine is gone";
    EXPECT_EQ(api().controller_engine(nullptr), nullptr);
    EXPECT_EQ(api().controller_view(nullptr), nullptr);
    EXPECT_EQ(api().view_native_window(nullptr), nullptr);
    EXPECT_EQ(api().plugin_registrar(nullptr, "FileDialogsPlugin"), nullptr);
    // These two return nothing to compare; the test passes if they come back from a null argument.
    api().force_redraw(nullptr);
    api().destroy_view_controller(nullptr);
}

TEST_F(EngineApiTest, HostStartUpShowsTheWindowAfterTheFirstFrame)
{
    // Declared first so that it is destroyed last, after everything that may use the store inside
    // it.
    TemporaryHome home;
    const NodaraEngineApi &table = api();

    // As the host does it: engine, controller, attach, plugins, next-frame callback, redraw.
    NodaraEngine *engine = table.create_engine(&m_project);
    ASSERT_NE(engine, nullptr);
    NodaraViewController *controller = table.create_view_controller(1280, 720, engine);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(table.controller_engine(controller), engine);
    NodaraView *view = table.controller_view(controller);
    ASSERT_NE(view, nullptr);
    auto *viewWidget = static_cast<QWidget *>(table.view_native_window(view));
    ASSERT_NE(viewWidget, nullptr);
    EXPECT_EQ(viewWidget->size(), QSize(1280, 720));

    QWidget window;
    window.resize(1280, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes `window` the parent of the view, so the view's top-level window is now this
    // one.
    layout->addWidget(viewWidget);

    test::FakeFileDialogs dialogs;
    test::FakeLauncher launcher;
    NodaraPluginRegistrar *dialogsRegistrar =
        table.plugin_registrar(engine, NODARA_FILE_DIALOGS_PLUGIN_NAME);
    NodaraPluginRegistrar *launcherRegistrar =
        table.plugin_registrar(engine, NODARA_LAUNCHER_PLUGIN_NAME);
    ASSERT_NE(dialogsRegistrar, nullptr);
    ASSERT_NE(launcherRegistrar, nullptr);
    EXPECT_NE(dialogsRegistrar, launcherRegistrar);
    EXPECT_EQ(table.plugin_registrar(engine, NODARA_FILE_DIALOGS_PLUGIN_NAME), dialogsRegistrar);
    // The same parameter takes both interfaces, so the type is lost on the way; casting to the
    // interface first makes sure the address passed is that of the interface part of the fake.
    dialogsRegistrar->api->register_service(dialogsRegistrar, services::fileDialogs,
                                            static_cast<FileDialogs *>(&dialogs));
    launcherRegistrar->api->register_service(launcherRegistrar, services::launcher,
                                             static_cast<Launcher *>(&launcher));
    // An unknown service name must leave the two earlier registrations as they were, which the
    // next checks confirm.
    launcherRegistrar->api->register_service(launcherRegistrar, "nodara.Unknown", &launcher);
    EXPECT_EQ(Services::fileDialogs(), &dialogs);
    EXPECT_EQ(Services::launcher(), &launcher);

    QWidget *shownWindow = &window;
    table.set_next_frame_callback(engine, &countFrame, &shownWindow);
    table.force_redraw(controller);
    EXPECT_EQ(g_frames, 0) << "the callback comes from the event loop, after the frame";
    ASSERT_TRUE(waitFor([] { return g_frames == 1; }));
    EXPECT_EQ(shownWindow, nullptr) << "the callback got its user data";
    EXPECT_FALSE(window.isVisible()) << "drawn while the window was still hidden";

    // The entry has run from the event loop: store loaded, window limited, root mounted.
    ASSERT_TRUE(waitFor([&] { return viewWidget->findChild<NodaraApp *>() != nullptr; }));
    // The test only resized the window, so this minimum can only come from the app's entry.
    EXPECT_EQ(window.minimumSize(), QSize(1000, 700));
    EXPECT_TRUE(AppContext::hasInstance());

    // Showing the window makes it paint again, which would raise the count to 2 if the callback
    // stayed registered.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_frames, 1) << "the callback runs once";

    EXPECT_GT(table.monitor_dpi(nullptr), 0u);
    intptr_t result = 0;
    EXPECT_FALSE(table.handle_top_level_message(controller, &window, 0, 0, 0, &result));
    table.reload_system_fonts(engine);
    table.resync_output_streams();

    layout->removeWidget(viewWidget);
    table.destroy_view_controller(controller);
    // Checked before TearDown clears the services, so the null here is the work of destroying the
    // controller.
    EXPECT_EQ(Services::windowManager(), nullptr);
    EXPECT_FALSE(AppContext::hasInstance());
    EXPECT_TRUE(
        QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Documents/nodara.db"))))
        << "the key-value store lives in the documents folder";
}

TEST_F(EngineApiTest, ACallbackSetBeforeTheViewExistsWaitsForItsFirstFrame)
{
    TemporaryHome home;
    const NodaraEngineApi &table = api();
    NodaraEngine *engine = table.create_engine(&m_project);
    QWidget *unused = nullptr;
    table.set_next_frame_callback(engine, &countFrame, &unused);
    NodaraViewController *controller = table.create_view_controller(800, 600, engine);
    ASSERT_NE(controller, nullptr);
    // Gives the event loop a pass with a view present but no redraw requested; the callback must
    // still be pending afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(g_frames, 0);
    table.force_redraw(controller);
    EXPECT_TRUE(waitFor([] { return g_frames == 1; }));
    table.destroy_view_controller(controller);
}

TEST(AppModuleTest, ExportsOnlyTheEntryPoint)
{
    // RTLD_NOW resolves every function at load, so a missing one fails here and not at a later
    // call; RTLD_LOCAL keeps the module's symbols out of the global scope.
    void *module = dlopen(NODARA_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<NodaraEngineApiFunction>(dlsym(module, NODARA_ENGINE_API_SYMBOL));
    ASSERT_NE(entry, nullptr);
    const NodaraEngineApi *table = entry();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->struct_size, sizeof(NodaraEngineApi));
    // Code from the libraries inside the module stays private to it.
    EXPECT_EQ(dlsym(module, "_ZN6nodara9engineApiEv"), nullptr);
    // The mangled name of `nodara::Delays::setTimeScale(double)`. It has to follow any change of
    // that signature, because a name that does not exist gives null too.
    EXPECT_EQ(dlsym(module, "_ZN6nodara6Delays13setTimeScaleEd"), nullptr);
    // Comes last because `entry` points into the module and is invalid once it is unloaded.
    dlclose(module);
}

} // namespace
