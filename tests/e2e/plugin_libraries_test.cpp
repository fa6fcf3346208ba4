// The two plugin libraries as built: loaded the way the host loads them, registered through a
// recording registrar, and their services driven under the offscreen platform.

#include "nodara/engine.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/service_names.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// One registerService call as the plugin made it. The name is copied into a std::string, while the
// implementation stays a bare pointer that nothing here owns or frees. Entries travel from
// RecordingRegistrar through registerPlugin to registeredService, which turns the pointer back
// into a typed service.
struct Registration {
    std::string interfaceName;
    void *implementation;
};

// Derives from the C struct, so its address can go straight to a plugin's entry point and the
// callback can find its way back to the vector.
struct RecordingRegistrar : NodaraPluginRegistrar {
    std::vector<Registration> registrations;

    // The base keeps only a pointer to the function table; kApi is static, so that pointer holds
    // for any registrar's lifetime.
    RecordingRegistrar() : NodaraPluginRegistrar{&kApi} {}

    // Static, because the table holds plain function pointers and has no room for an object; the
    // registrar argument takes the place of `this`.
    static void registerService(NodaraPluginRegistrar *registrar, const char *interfaceName,
                                void *implementation)
    {
        // The downcast holds because registerPlugin passes nothing but a RecordingRegistrar to the
        // entry point.
        static_cast<RecordingRegistrar *>(registrar)->registrations.push_back(
            {interfaceName, implementation});
    }
    static constexpr NodaraRegistrarApi kApi{&registerService};
};

// Loads a plugin library and runs its registration entry point.
std::vector<Registration> registerPlugin(const char *path, const char *symbol)
{
    // QLibrary's destructor does not unload the library. The code and the service objects inside
    // it therefore stay usable after this function returns, which the returned pointers depend on.
    QLibrary library(QString::fromUtf8(path));
    EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    const auto entry = reinterpret_cast<NodaraPluginRegisterFunction>(library.resolve(symbol));
    // ASSERT_NE would need a function returning void, so the failure is only noted here and the
    // call below is guarded separately. A missing symbol gives an empty list.
    EXPECT_NE(entry, nullptr) << symbol;
    RecordingRegistrar registrar;
    if (entry)
        entry(&registrar);
    return registrar.registrations;
}

// Service must be the very type the plugin's pointer had when it became a void pointer, since
// static_cast cannot check or adjust it. Returns nullptr unless exactly one service was
// registered; callers assert on that before they use it.
template <typename Service>
Service *registeredService(const char *path, const char *symbol, const char *interfaceName)
{
    const std::vector<Registration> registrations = registerPlugin(path, symbol);
    EXPECT_EQ(registrations.size(), 1u);
    if (registrations.size() != 1)
        return nullptr;
    // Compares text, not addresses, because the left side is a std::string.
    EXPECT_EQ(registrations.front().interfaceName, interfaceName);
    EXPECT_NE(registrations.front().implementation, nullptr);
    return static_cast<Service *>(registrations.front().implementation);
}

// Every call runs the plugin's entry point again on the loaded library. The caller gets a borrowed
// pointer and must not delete it.
nodara::FileDialogs *fileDialogs()
{
    return registeredService<nodara::FileDialogs>(NODARA_FILE_DIALOGS_LIBRARY,
                                                  NODARA_FILE_DIALOGS_PLUGIN_SYMBOL,
                                                  nodara::services::fileDialogs);
}

nodara::Launcher *launcher()
{
    return registeredService<nodara::Launcher>(
        NODARA_LAUNCHER_LIBRARY, NODARA_LAUNCHER_PLUGIN_SYMBOL, nodara::services::launcher);
}

// Records every answer of a dialog.
struct Answers {
    // The size counts the answers and each element tells what was answered: an empty vector means
    // the dialog is still undecided, one nullopt means it was cancelled once.
    std::vector<std::optional<QString>> paths;

    // The lambda holds `this`, so the Answers object must neither move nor go away before the
    // dialog has answered.
    nodara::FileDialogs::PathCallback callback()
    {
        return [this](std::optional<QString> path) { paths.push_back(std::move(path)); };
    }
};

// The one file dialog on screen, or nullptr.
QFileDialog *openDialog()
{
    // Searches the application's own widgets, which works only for Qt's dialog; a native one would
    // not show up as a visible QFileDialog here.
    QFileDialog *found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A closed dialog can linger hidden until its deferred deletion, so visibility decides,
        // not existence.
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible()) {
            EXPECT_EQ(found, nullptr) << "more than one file dialog is open";
            found = dialog;
        }
    }
    return found;
}

void deleteClosedDialogs()
{
    // Objects released with deleteLater() wait for an event loop, and these tests run none.
    // Sending the DeferredDelete events by hand destroys them now; the null receiver means those
    // of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Extensions are given without a dot or star: "nodx" is expected back as the filter "Nodara
// Project (*.nodx)" and as the default suffix "nodx".
const QList<nodara::FileDialogs::FileType> kProjectTypes{
    {QStringLiteral("Nodara Project"), {QStringLiteral("nodx")}}};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty temporary
// folder.
class HostPluginFileDialogs : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test body early, so a dialog still open does not turn
    // up in the next test's openDialog(). It also runs before m_folder is destroyed and its folder
    // removed.
    void TearDown() override
    {
        if (QFileDialog *dialog = openDialog())
            dialog->reject();
        deleteClosedDialogs();
    }

    QTemporaryDir m_folder;
};

TEST_F(HostPluginFileDialogs, SaveDialogOffersTheTypeAndAddsTheExtensionToATypedName)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    Answers answers;
    dialogs->chooseSaveLocation(QStringLiteral("Save Project"), m_folder.path(), kProjectTypes,
                                QStringLiteral("My map.nodx"), answers.callback());

    // Returns at once; the answer comes when the user is done.
    EXPECT_TRUE(answers.paths.empty());
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Project"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // openDialog() and the checks on the widget's properties rely on this option.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Nodara Project (*.nodx)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("nodx"));
    // The suggested name lies in the start folder.
    EXPECT_EQ(dialog->selectedFiles().value(0), m_folder.filePath(QStringLiteral("My map.nodx")));

    // The name has no extension, so accepting must add the default suffix: "plan" becomes
    // "plan.nodx" in the start folder.
    dialog->selectFile(QStringLiteral("plan"));
    // The call is virtual, so the cast only gets past the access check; QFileDialog's own accept()
    // still runs and completes the name.
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_EQ(answers.paths.front(), m_folder.filePath(QStringLiteral("plan.nodx")));
}

TEST_F(HostPluginFileDialogs, CancellingAnswersNothingOnce)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    Answers answers;
    dialogs->chooseFileToOpen(QStringLiteral("Import"), m_folder.path(), kProjectTypes,
                              answers.callback());
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Destroying the dialog before counting shows that its destruction does not send a second
    // answer after the one from reject().
    deleteClosedDialogs();
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_EQ(answers.paths.front(), std::nullopt);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(HostPluginFileDialogs, OpenDialogsChooseExistingFilesAndFolders)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    const QString file = m_folder.filePath(QStringLiteral("a.nodx"));
    // The file has to exist, because a dialog in ExistingFile mode does not accept a name it
    // cannot find.
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = m_folder.filePath(QStringLiteral("links"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // One way to open a dialog with what it should look like and the path to pick. The expected
    // answer is the picked path itself, unchanged.
    struct Case {
        const char *name;
        std::function<void(Answers &)> open;
        QFileDialog::FileMode mode;
        QStringList filters;
        QString choice;
    };
    // The lambdas refer to the locals of this test, so the table must not outlive it. The folder
    // case also expects the "All Files (*)" filter, although it passes no types.
    const std::vector<Case> cases{
        {"project file",
         [&](Answers &a) {
             dialogs->chooseFileToOpen(QStringLiteral("Import"), m_folder.path(), kProjectTypes,
                                       a.callback());
         },
         QFileDialog::ExistingFile, QStringList{QStringLiteral("Nodara Project (*.nodx)")}, file},
        {"any file",
         [&](Answers &a) {
             dialogs->chooseAnyFile(QStringLiteral("Link a file"), m_folder.path(), a.callback());
         },
         QFileDialog::ExistingFile, QStringList{QStringLiteral("All Files (*)")}, file},
        {"folder",
         [&](Answers &a) {
             dialogs->chooseFolder(QStringLiteral("Link a folder"), m_folder.path(), a.callback());
         },
         QFileDialog::Directory, QStringList{QStringLiteral("All Files (*)")}, folder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        // Answers is new in each round, so the count of one below belongs to this case alone.
        c.open(answers);
        QFileDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), c.mode);
        EXPECT_EQ(dialog->nameFilters(), c.filters);
        // Both sides go through QDir, so a difference in spelling such as a trailing slash does
        // not count.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(m_folder.path()).absolutePath());
        dialog->selectFile(c.choice);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        deleteClosedDialogs();
        ASSERT_EQ(answers.paths.size(), 1u);
        EXPECT_EQ(answers.paths.front(), c.choice);
    }
}

// Three unusable starts are tried: no path, a path that does not exist, and an existing path that
// is a file. Each should end up in the home folder.
TEST_F(HostPluginFileDialogs, AStartFolderThatIsNoFolderStartsAtHome)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    const QString file = m_folder.filePath(QStringLiteral("a.nodx"));
    QFile(file).open(QIODevice::WriteOnly);
    // Never the working directory, which is the program's own folder.
    for (const QString &start : {QString(), m_folder.filePath(QStringLiteral("gone")), file}) {
        SCOPED_TRACE(start.toStdString());
        Answers answers;
        dialogs->chooseAnyFile(QStringLiteral("Link a file"), start, answers.callback());
        QFileDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::home().absolutePath());
        // Rejecting here delivers the answer while this round's Answers still exists.
        dialog->reject();
        deleteClosedDialogs();
    }
}

// Uses no fixture, so there is no TearDown to close the dialog and the test does it itself at the
// end. A type without extensions is expected to match everything, as "Anything (*)".
TEST(HostPluginNameFilters, OneFilterPerTypeWithEveryExtension)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    Answers answers;
    const QList<nodara::FileDialogs::FileType> types{
        {QStringLiteral("Nodara Project"), {QStringLiteral("nodx")}},
        {QStringLiteral("Pictures"), {QStringLiteral("png"), QStringLiteral("jpg")}},
        {QStringLiteral("Anything"), {}}};
    dialogs->chooseSaveLocation(QStringLiteral("Save"), QString(), types, QString(),
                                answers.callback());
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Nodara Project (*.nodx)"),
                                                  QStringLiteral("Pictures (*.png *.jpg)"),
                                                  QStringLiteral("Anything (*)")}));
    // Choosing another type changes the extension added to a bare name.
    dialog->selectNameFilter(QStringLiteral("Pictures (*.png *.jpg)"));
    // selectNameFilter() changes the selection without emitting filterSelected, which Qt sends
    // when a user picks a filter, so the test emits it to run whatever is connected to it.
    emit dialog->filterSelected(QStringLiteral("Pictures (*.png *.jpg)"));
    // With several extensions the first one counts: png, not jpg.
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
    dialog->reject();
    deleteClosedDialogs();
    EXPECT_EQ(answers.paths.size(), 1u);
}

// The second value answered is the index into `types`: 0 for PNG, 1 for SVG. The suggested name
// "map.png" fits type 0, so the later answer of 1 can only come from the picked filter.
TEST_F(HostPluginFileDialogs, ATypedSaveAnswersThePickedTypeWhateverTheNameSays)
{
    nodara::FileDialogs *dialogs = fileDialogs();
    ASSERT_NE(dialogs, nullptr);
    const QList<nodara::FileDialogs::FileType> types{
        {QStringLiteral("PNG Image"), {QStringLiteral("png")}},
        {QStringLiteral("SVG Image"), {QStringLiteral("svg")}}};
    std::vector<std::pair<std::optional<QString>, int>> answers;
    // Opens the same dialog twice in this test. Both answers land in one vector, so the second
    // round expects a size of two.
    const auto ask = [&] {
        dialogs->chooseSaveLocationAndType(
            QStringLiteral("Export"), m_folder.path(), types, QStringLiteral("map.png"),
            [&](std::optional<QString> path, int type) { answers.emplace_back(path, type); });
        return openDialog();
    };

    QFileDialog *dialog = ask();
    ASSERT_NE(dialog, nullptr);
    dialog->selectNameFilter(QStringLiteral("SVG Image (*.svg)"));
    emit dialog->filterSelected(QStringLiteral("SVG Image (*.svg)"));
    // ".v2" already counts as an extension, so no default suffix is added and the path stays
    // "plan.v2". The name then says nothing about SVG.
    dialog->selectFile(QStringLiteral("plan.v2"));
    static_cast<QDialog *>(dialog)->accept();
    deleteClosedDialogs();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.back().first, m_folder.filePath(QStringLiteral("plan.v2")));
    EXPECT_EQ(answers.back().second, 1) << "the type, not the name, tells the format";

    dialog = ask();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    deleteClosedDialogs();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back().first, std::nullopt);
    // A cancelled dialog has no type, so the index is -1 beside the missing path.
    EXPECT_EQ(answers.back().second, -1);
}

struct AddressCase {
    const char *address;
    bool openable;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay next to
// AddressCase. Without it a case would be printed as raw bytes.
void PrintTo(const AddressCase &c, std::ostream *out)
{
    *out << '"' << c.address << '"';
}

class HostPluginLauncher : public ::testing::TestWithParam<AddressCase> {};

// Asks canOpen() only, so the accepted addresses in the list are judged but never opened.
TEST_P(HostPluginLauncher, OpensWebAddressesAndFiles)
{
    nodara::Launcher *service = launcher();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->canOpen(QUrl(QString::fromUtf8(GetParam().address))), GetParam().openable);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HostPluginLauncher,
    ::testing::Values(
        AddressCase{"https://example.com", true}, AddressCase{"http://example.com/a?b=c", true},
        AddressCase{"HTTPS://EXAMPLE.COM", true}, AddressCase{"file:///home/me/plan.nodx", true},
        AddressCase{"file:///home/me/folder/", true}, AddressCase{"file:", false},
        AddressCase{"http://", false}, AddressCase{"mailto:me@example.com", false},
        AddressCase{"ftp://example.com/file", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"relative/path.txt", false}, AddressCase{"", false}));

// Only addresses that must be refused are passed to open(), among them an empty QUrl, so a passing
// run starts no other program.
TEST(HostPluginLauncherOpen, RefusesWhatItCannotOpenWithoutAskingTheDesktop)
{
    nodara::Launcher *service = launcher();
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->open(QUrl(QStringLiteral("mailto:me@example.com"))));
    EXPECT_FALSE(service->open(QUrl()));
}

} // namespace

int main(int argc, char **argv)
{
    // Also when ctest lists the tests, which happens without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform is chosen, because Qt reads the variable while constructing the
    // application, and before the tests, because widgets need an existing QApplication.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
