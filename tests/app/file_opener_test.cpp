/*
 * Checks how a project file gets from the command line, or from a request to the running app, into
 * an editor. The first tests cover the parsing of arguments without starting the app. The others
 * write small projects to a temporary folder, mount the app, call openFile and wait until the
 * current screen is an editor on the expected project. A requested file waits in the opener while
 * the onboarding is shown, and a modified editor asks about its changes before it gives way. Tests
 * that want no onboarding mark it as seen in the store before they mount the app.
 */
#include "file_opener.h"

#include "dashboard/home_screen.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "model/project_file.h"
#include "nodara_app.h"
#include "shell/alert_dialog.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"
#include "welcome/onboarding_screen.h"

#include "support/app/app_test.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

struct ArgumentsCase {
    const char *name;
    QStringList arguments;
    // Has no value when the command line names no file.
    std::optional<QString> file;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages, not the bytes of the struct.
void PrintTo(const ArgumentsCase &c, std::ostream *out)
{
    *out << c.name;
}

class FileArgumentTest : public ::testing::TestWithParam<ArgumentsCase> {};

// Empty arguments and those with a leading dash are passed over until "--", and the argument after
// that counts whatever it starts with. For "-x", "--", "-plan.nodx" the result is "-plan.nodx",
// and for "--", "--" it is the second "--".
TEST_P(FileArgumentTest, TheFirstArgumentThatIsNoOptionIsTheFile)
{
    EXPECT_EQ(FileOpener::fileArgument(GetParam().arguments), GetParam().file);
}

// The lambda at the end makes the name field part of the test name, so names must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, FileArgumentTest,
    ::testing::Values(
        ArgumentsCase{"none", {}, std::nullopt},
        ArgumentsCase{
            "options_only", {QStringLiteral("--verbose"), QStringLiteral("-x")}, std::nullopt},
        ArgumentsCase{
            "empty_skipped", {QString(), QStringLiteral("a.nodx")}, QStringLiteral("a.nodx")},
        ArgumentsCase{
            "after_an_option",
            {QStringLiteral("--x"), QStringLiteral("/m/a.canvas"), QStringLiteral("b.nodx")},
            QStringLiteral("/m/a.canvas")},
        ArgumentsCase{"dash_name_after_end_of_options",
                      {QStringLiteral("-x"), QStringLiteral("--"), QStringLiteral("-plan.nodx")},
                      QStringLiteral("-plan.nodx")},
        ArgumentsCase{"second_end_of_options_is_a_file",
                      {QStringLiteral("--"), QStringLiteral("--")},
                      QStringLiteral("--")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileOpenerArgumentsTest, FilesBecomeAbsoluteAndOptionsStay)
{
    // Expected paths are built from the current directory, because the folder the test runs in is
    // not fixed. "maps/../a.nodx" has to come out cleaned as a.nodx in that directory, while the
    // option and the absolute path stay as they were.
    const QDir current = QDir::current();
    EXPECT_EQ(
        FileOpener::absoluteArguments({QStringLiteral("--flag"), QStringLiteral("maps/../a.nodx"),
                                       QStringLiteral("/abs/b.canvas")}),
        (QStringList{QStringLiteral("--flag"),
                     QDir::cleanPath(current.absoluteFilePath(QStringLiteral("a.nodx"))),
                     QStringLiteral("/abs/b.canvas")}));
    // After "--" a leading dash no longer marks an option, so "-c.nodx" is made absolute and the
    // "--" itself keeps its place.
    EXPECT_EQ(FileOpener::absoluteArguments({QStringLiteral("--"), QStringLiteral("-c.nodx")}),
              (QStringList{QStringLiteral("--"),
                           QDir::cleanPath(current.absoluteFilePath(QStringLiteral("-c.nodx")))}));
}

class FileOpenerTest : public AppTest {
protected:
    // Writes a project with a single node and returns the path of its file. The node's id is fixed
    // so that a test can move it, and its position is left unset, which lets a test tell later
    // whether a move was saved.
    QString writeProject(const QString &fileName, const QString &name)
    {
        ProjectModel p = ProjectModel::create(name);
        NodeModel node;
        node.setId(QStringLiteral("n1"));
        node.setTitle(name + QStringLiteral(" node"));
        p.nodes = {node};
        const QString path = m_dir.filePath(fileName);
        EXPECT_EQ(ProjectFile::write(path, p), std::nullopt);
        return path;
    }

    // Gives the current screen if it is an editor on the named project and has finished
    // initializing, otherwise nullptr. The null result lets waitFor poll it while another screen
    // is still up or the project is still loading.
    MainScreen *editorOn(const QString &name)
    {
        auto *editor = current<MainScreen>();
        return editor && editor->project().name == name && editor->isProjectInitialized() ? editor
                                                                                          : nullptr;
    }

    void seeOnboarding() { store().setValue(keys::seenOnboarding, true); }
};

TEST_F(FileOpenerTest, AFirstStartShowsTheOnboardingFirstThenTheFile)
{
    const QString path = writeProject(QStringLiteral("first.nodx"), QStringLiteral("First"));
    NodaraApp &app = mountApp();
    // The onboarding has not been seen in this store, so the opener cannot go straight to the
    // editor and has to hold the path.
    app.openFile(path);

    ASSERT_TRUE(waitFor([&] { return current<OnboardingScreen>() != nullptr; }));
    // Leaves time for queued work to run. A file that did not wait for the user would replace the
    // onboarding during this pause.
    QTest::qWait(50);
    EXPECT_NE(current<OnboardingScreen>(), nullptr) << "the onboarding waits for the user";
    EXPECT_EQ(app.fileOpener().pending(), path);

    current<OnboardingScreen>()->skip();
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("First")) != nullptr; }, 10000));
    EXPECT_FALSE(app.fileOpener().pending());
    // Opening a file also enters its project in the library, together with the path it came from.
    ASSERT_EQ(projectsProvider().size(), 1);
    EXPECT_EQ(projectsProvider().first().filePath, path);
}

TEST_F(FileOpenerTest, AnUnchangedEditorMakesWayAtOnce)
{
    seeOnboarding();
    const QString first = writeProject(QStringLiteral("first.nodx"), QStringLiteral("First"));
    const QString second = writeProject(QStringLiteral("second.nodx"), QStringLiteral("Second"));
    NodaraApp &app = mountApp();
    app.openFile(first);
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("First")) != nullptr; }, 10000));

    // Nothing was changed in the first project, so no question may stand in the way: a dialog
    // would stay unanswered here and the wait below would run out.
    app.openFile(second);
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("Second")) != nullptr; }, 10000));
    EXPECT_EQ(projectsProvider().size(), 2);
}

TEST_F(FileOpenerTest, UnsavedChangesAreAskedForFirstAndCancelKeepsThem)
{
    seeOnboarding();
    const QString first = writeProject(QStringLiteral("first.nodx"), QStringLiteral("First"));
    const QString second = writeProject(QStringLiteral("second.nodx"), QStringLiteral("Second"));
    NodaraApp &app = mountApp();
    app.openFile(first);
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("First")) != nullptr; }, 10000));
    MainScreen *editor = current<MainScreen>();
    // This move is the unsaved change. It takes the node from its unset position to (300, 300),
    // and the end of the test reads the file again to see that the move was not written.
    editor->document()->moveNode(QStringLiteral("n1"), QPointF(300, 300));
    ASSERT_TRUE(editor->document()->isModified());

    app.openFile(second);
    // Read straight after openFile without waiting, so the dialog must be up by the time that call
    // returns.
    const auto *question = qobject_cast<AlertDialog *>(app.navigator().topDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), QStringLiteral("ExitDialog"));
    QPushButton *cancel = topDialogAction(app.navigator(), QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Gives a switch that was started by mistake the time to happen before the checks below.
    QTest::qWait(50);
    // Comparing the pointers shows that it is the same editor, not a new one on the same project.
    EXPECT_EQ(current<MainScreen>(), editor);
    EXPECT_TRUE(editor->document()->isModified());
    EXPECT_FALSE(app.fileOpener().pending()) << "Cancel drops the file";
    EXPECT_EQ(projectsProvider().size(), 1);

    // A cancelled request leaves nothing behind that would block a second one for the same file,
    // so the question comes up again.
    app.openFile(second);
    QPushButton *leave = topDialogAction(app.navigator(), QStringLiteral("Exit without Saving"));
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("Second")) != nullptr; }, 10000));
    EXPECT_FALSE(app.navigator().isDialogOpen());
    // The first project's file kept its saved state.
    const ProjectFile::ReadResult read = ProjectFile::read(first);
    // Has to come before std::get, which throws when the variant holds its other alternative.
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read));
    EXPECT_EQ(std::get<ProjectModel>(read).nodes.first().position(), QPointF());
}

TEST_F(FileOpenerTest, ALaterFileReplacesOneStillWaiting)
{
    const QString first = writeProject(QStringLiteral("first.nodx"), QStringLiteral("First"));
    const QString second = writeProject(QStringLiteral("second.nodx"), QStringLiteral("Second"));
    NodaraApp &app = mountApp();
    // The onboarding is not marked as seen, so both requests arrive while opening has to wait.
    // There is room for one path, and the second takes the place of the first.
    app.openFile(first);
    app.openFile(second);
    ASSERT_TRUE(waitFor([&] { return current<OnboardingScreen>() != nullptr; }));
    current<OnboardingScreen>()->skip();
    ASSERT_TRUE(waitFor([&] { return editorOn(QStringLiteral("Second")) != nullptr; }, 10000));
    // One entry shows that the first file was dropped, not opened and then covered by the second.
    ASSERT_EQ(projectsProvider().size(), 1);
    EXPECT_EQ(projectsProvider().first().name, QStringLiteral("Second"));
}

} // namespace
