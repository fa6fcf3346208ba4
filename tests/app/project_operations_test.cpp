/*
 * Tests what the dashboard does with projects: creating, importing, opening, renaming, deleting
 * and exporting them, and opening files named from outside. The tests work through the real
 * dialogs and buttons or call the dashboard's operations directly, while a fake stands in for the
 * system's file dialogs: its answer must be set before the step that asks for it, and it records
 * the requests. Results are then read from the library, the files on disk, the current screen and
 * the banners. Work that goes on after a call returns is waited for, and failures or cancelled
 * dialogs must leave the library as it was.
 */
#include "dashboard/project_operations.h"

#include "dashboard/home_screen.h"
#include "dashboard/project_name_dialog.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "render/map_export.h"
#include "shell/alert_dialog.h"
#include "shell/modal_barrier.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"

#include "app/dashboard_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

class ProjectOperationsTest : public DashboardTest {
protected:
    // Gives null when no dialog is open or when another kind is on top, so it also serves to check
    // that the name dialog has closed.
    ProjectNameDialog *nameDialog()
    {
        return qobject_cast<ProjectNameDialog *>(navigator().topDialog());
    }

    // Opens the new-project dialog with the action bar's or the empty state's button.
    ProjectNameDialog *startCreate()
    {
        // The two buttons take turns: with an empty library the action bar's is hidden and the
        // empty state offers its own. This lets a test start from either kind of dashboard.
        QPushButton *button = m_home->createButton()->isVisible()
                                  ? m_home->createButton()
                                  : m_home->emptyStateCreateButton();
        QTest::mouseClick(button, Qt::LeftButton);
        return nameDialog();
    }

    // Clicks on the dialog's backdrop, outside its card.
    void clickBackdrop()
    {
        // The dialog's parent is the barrier that covers the window behind it. A dialog must be
        // open when this is called, as the top one is used without a check.
        auto *barrier = qobject_cast<ModalBarrier *>(navigator().topDialog()->parentWidget());
        ASSERT_NE(barrier, nullptr);
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // The scratch copy an earlier editor visit left under "nodes".
    void leaveScratchNodes()
    {
        // A test that creates a project can tell by this node whether the editor wrongly started
        // from the old scratch copy instead of the project's own nodes.
        NodeModel node;
        node.setId(QStringLiteral("left-over"));
        node.setTitle(QStringLiteral("Left over"));
        nodeStoreProvider().writeScratchCopy({node});
    }

    QString writeProjectFile(const QString &fileName, const ProjectModel &project)
    {
        const QString path = filePath(fileName);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that gives one back.
        EXPECT_EQ(ProjectFile::write(path, project), std::nullopt);
        return path;
    }

    // Starts an import in which the file-open dialog answers `path`.
    void importFile(const QString &path)
    {
        // Set before the click, because the dialog is asked during it. The current screen is used
        // rather than m_home, so a dashboard has to be on top.
        m_dialogs.answer = path;
        QTest::mouseClick(current<HomeScreen>()->importButton(), Qt::LeftButton);
    }
};

// The new-project dialog and its name rules.

struct NameCase {
    const char *name;
    QString typed;
    std::optional<QString> projectName; // nothing: the dialog stays open
    // The file name offered in the save dialog; left empty for the names that are refused, where
    // the test returns before it gets that far.
    QString suggested;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class CreateNameTest : public ProjectOperationsTest,
                       public ::testing::WithParamInterface<NameCase> {};

TEST_P(CreateNameTest, CreateTrimsTheNameOrKeepsTheDialogOpen)
{
    const NameCase c = GetParam();
    openDashboard();
    // The save dialog is answered with a cancel: these cases look at what it was asked, and no
    // project needs to be made.
    m_dialogs.answer = std::nullopt;
    ProjectNameDialog *dialog = startCreate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("New Project"));
    EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("e.g. My Neural Network"));
    EXPECT_TRUE(dialog->field()->hasFocus());
    QTest::keyClicks(dialog->field(), c.typed);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    // A refused name must not get as far as the save dialog, hence no request; the same dialog
    // object must still be on top, not a new one in its place.
    if (!c.projectName) {
        EXPECT_EQ(nameDialog(), dialog) << "the dialog stays open";
        EXPECT_TRUE(m_dialogs.requests.isEmpty());
        return;
    }
    EXPECT_FALSE(navigator().isDialogOpen());
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const FakeFileDialogs::Request request = m_dialogs.requests.first();
    EXPECT_EQ(request.kind, QStringLiteral("save"));
    // Shows the trimming as well as the replacing: "  Plan  " becomes Plan.nodx, while the two
    // inner spaces of "a  b" become one underscore each, a__b.nodx.
    EXPECT_EQ(request.suggestedName, c.suggested);
    ASSERT_EQ(request.types.size(), 1);
    EXPECT_EQ(request.types.first().label, QStringLiteral("Nodara Project"));
    EXPECT_EQ(request.types.first().extensions, QStringList{QStringLiteral("nodx")});
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateNameTest,
    ::testing::Values(NameCase{"empty", QString(), std::nullopt, QString()},
                      NameCase{"spaces_only", QStringLiteral("   "), std::nullopt, QString()},
                      NameCase{"tabs_and_spaces", QStringLiteral(" \t "), std::nullopt, QString()},
                      NameCase{"spaces_become_underscores", QStringLiteral("My Neural Network"),
                               QStringLiteral("My Neural Network"),
                               QStringLiteral("My_Neural_Network.nodx")},
                      NameCase{"surrounding_spaces_trimmed", QStringLiteral("  Plan  "),
                               QStringLiteral("Plan"), QStringLiteral("Plan.nodx")},
                      NameCase{"inner_double_space_kept", QStringLiteral("a  b"),
                               QStringLiteral("a  b"), QStringLiteral("a__b.nodx")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectOperationsTest, EnterInTheNameFieldCreatesOnceANameIsTyped)
{
    openDashboard();
    ProjectNameDialog *dialog = startCreate();
    ASSERT_NE(dialog, nullptr);
    // A name empty once trimmed keeps the dialog open, by Enter as by a click.
    QTest::keyClicks(dialog->field(), QStringLiteral("  "));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_EQ(nameDialog(), dialog);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());

    // The two spaces typed before are still in the field, which now holds "  Name". The suggested
    // name must come from the trimmed text, so it is Name.nodx.
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return !m_dialogs.requests.isEmpty(); }));
    EXPECT_EQ(m_dialogs.requests.first().kind, QStringLiteral("save"));
    EXPECT_EQ(m_dialogs.requests.first().suggestedName, QStringLiteral("Name.nodx"));
}

TEST_F(ProjectOperationsTest, CancelOrAClickOutsideClosesTheNewProjectDialogWithoutAName)
{
    openDashboard();
    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());

    // Opened anew for the second way out: the Cancel button closed the first dialog, and its
    // pointer must not be used any more.
    dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    clickBackdrop();
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(library().isEmpty());
}

// Creating a project.

TEST_F(ProjectOperationsTest, CreateWritesTheFileBeforeAddingTheProjectThenOpensTheEditorOver)
{
    openDashboard({project(QStringLiteral("Existing"))});
    // Nodes lie in the scratch copy before the new project is made, so the check for an empty node
    // list further down means something.
    leaveScratchNodes();
    const QString path = filePath(QStringLiteral("My_Neural_Network.nodx"));
    m_dialogs.answer = path;
    bool fileWhenAdded = false;
    // Looks for the file at the moment the store changes. After the click both would be there, and
    // the order could no longer be told. If the write came second and failed, the library would
    // list a project without a file.
    QObject::connect(&projectStoreProvider(), &ProjectStore::stateChanged, m_root.get(),
                     [&] { fileWhenAdded = QFile::exists(path); });

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral(" My Neural Network "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_TRUE(fileWhenAdded);
    ASSERT_EQ(library().size(), 2);
    // New projects go to the end of the library, so the last entry is the one just made.
    const ProjectModel created = library().last();
    EXPECT_EQ(created.name, QStringLiteral("My Neural Network"));
    EXPECT_EQ(created.filePath, path);
    EXPECT_EQ(created.status, QStringLiteral("Active"));
    EXPECT_TRUE(created.nodes.isEmpty());

    const ProjectFile::ReadResult onDisk = ProjectFile::read(path);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(onDisk));
    // Compares the whole project, its path included, so the file and the library entry must hold
    // the same data from the start.
    EXPECT_EQ(std::get<ProjectModel>(onDisk), created);

    // The editor opens over the dashboard, on the new project's empty node list.
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    // Creating puts the editor on top of the dashboard, giving two screens; importing and opening
    // replace the dashboard and leave one.
    EXPECT_EQ(navigator().screenCount(), 2);
    EXPECT_FALSE(m_home.isNull()) << "the dashboard stays beneath";
    MainScreen *editor = current<MainScreen>();
    // The editor becomes current before its project is loaded. Its node list could be empty until
    // then for that reason alone, so the check has to wait.
    ASSERT_TRUE(waitFor([editor] { return editor->isProjectInitialized(); }));
    EXPECT_TRUE(editor->document()->nodes().isEmpty());
    EXPECT_TRUE(m_banners.isEmpty());
}

TEST_F(ProjectOperationsTest, CancelledSaveDialogChangesNothing)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    leaveScratchNodes();
    // The stored text as it stands, so that even a rewrite of the scratch copy with other contents
    // would be seen.
    const std::optional<QString> nodesBefore = store().text(keys::nodes);
    m_dialogs.answer = std::nullopt;

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    // The save dialog did come up; the checks below are about its cancel and not about a click
    // that went nowhere.
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    EXPECT_EQ(store().text(keys::nodes), nodesBefore);
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_TRUE(m_banners.isEmpty());
}

TEST_F(ProjectOperationsTest, FailedWriteShowsTheErrorAndLeavesTheLibraryUnchanged)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    leaveScratchNodes();
    // The folder does not exist, which makes the write fail after the dialog was answered as
    // usual.
    const QString path = filePath(QStringLiteral("missing-folder/Name.nodx"));
    m_dialogs.answer = path;
    WarningLog warnings;

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_TRUE(m_banners.first().message.startsWith(QStringLiteral("Failed to save: ")));
    // Some reason must follow the prefix, but its wording is left open because it may differ
    // between systems.
    EXPECT_GT(m_banners.first().message.size(), QStringLiteral("Failed to save: ").size());
    EXPECT_EQ(m_banners.first().durationMs, 4000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
    // The log has to give the same reason as the banner, so it is cut from the one and expected in
    // the other.
    const QString reason = m_banners.first().message.mid(QStringLiteral("Failed to save: ").size());
    EXPECT_EQ(warnings.lines(), QStringList{QStringLiteral("Error saving project: ") + reason});
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_EQ(navigator().screenCount(), 1);
}

// Importing.

TEST_F(ProjectOperationsTest, ImportAddsTheProjectOpensItAndWelcomesIt)
{
    openDashboard();
    ProjectModel stored = project(QStringLiteral("Imported"), QStringLiteral("On Hold"), 40, 3);
    // A path that is not where the file lies, as when it was moved or came from another machine.
    // The import must replace it with the path it was read from.
    stored.filePath = QStringLiteral("/somewhere/else.nodx");
    const QString path = writeProjectFile(QStringLiteral("imported.nodx"), stored);
    bool busyWhenAdded = false;
    // Notes inside the signal whether the busy indicator was up while the library changed; by the
    // time the editor shows it has closed again.
    QObject::connect(&projectStoreProvider(), &ProjectStore::stateChanged, m_root.get(), [&] {
        busyWhenAdded = navigator().topDialog() &&
                        navigator().topDialog()->objectName() == QStringLiteral("BusyIndicator");
    });

    importFile(path);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().kind, QStringLiteral("open"));
    EXPECT_EQ(m_dialogs.requests.first().types.first().label, QStringLiteral("Nodara Project"));
    // No wait before this: the file is read and the project added within the click, and just the
    // change to the editor comes later.
    EXPECT_TRUE(busyWhenAdded);

    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(navigator().screenCount(), 1) << "the editor replaces the dashboard";
    // What was in the file, except for the path; name, status and nodes must come through
    // unchanged.
    ProjectModel expected = stored;
    expected.filePath = path;
    EXPECT_EQ(library(), QList<ProjectModel>{expected});
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Mind map imported!"));
    EXPECT_EQ(m_banners.first().durationMs, 3000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::sentimentSatisfied);
}

TEST_F(ProjectOperationsTest, ImportingTheSameProjectTwiceReplacesItInPlace)
{
    const ProjectModel before = project(QStringLiteral("Before"), QStringLiteral("Active"), 1);
    const ProjectModel after = project(QStringLiteral("After"), QStringLiteral("Active"), 2);
    ProjectModel original = project(QStringLiteral("Shared"), QStringLiteral("Active"), 3);
    // The project lies between two others, so removing it and adding it again at the end would
    // show in the order.
    openDashboard({before, original, after});
    const QString path = writeProjectFile(QStringLiteral("shared.nodx"), original);

    importFile(path);
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));

    // Changed on disk, imported again from a new dashboard.
    ProjectModel changed = original;
    // A copy, so it keeps the id while its name differs. The id is what ties the file to the
    // entry.
    changed.name = QStringLiteral("Shared, renamed elsewhere");
    changed.status = QStringLiteral("Completed");
    writeProjectFile(QStringLiteral("shared.nodx"), changed);
    // The first import replaced the dashboard with the editor, so the import button is gone until
    // a new dashboard is shown.
    m_home = new HomeScreen;
    navigator().replaceAll(m_home);
    importFile(path);
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));

    const QList<ProjectModel> projects = library();
    ASSERT_EQ(projects.size(), 3);
    // The neighbours keep places 0 and 2, and the one in the middle has the file's new name and
    // status: replaced, neither doubled nor moved.
    EXPECT_EQ(projects.at(0).id, before.id);
    EXPECT_EQ(projects.at(1).id, original.id);
    EXPECT_EQ(projects.at(1).name, changed.name);
    EXPECT_EQ(projects.at(1).status, QStringLiteral("Completed"));
    EXPECT_EQ(projects.at(1).filePath, path);
    EXPECT_EQ(projects.at(2).id, after.id);
}

TEST_F(ProjectOperationsTest, ImportingANewIdWithAnExistingNameAddsASecondEntry)
{
    const ProjectModel existing = project(QStringLiteral("Twin"));
    openDashboard({existing});
    importFile(writeProjectFile(QStringLiteral("twin.nodx"), project(QStringLiteral("Twin"))));
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    const QList<ProjectModel> projects = library();
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(projects.at(0), existing);
    EXPECT_EQ(projects.at(1).name, QStringLiteral("Twin"));
    // Two projects may share a name; they count as the same one by id alone, and this file's id is
    // new to the library.
    EXPECT_NE(projects.at(1).id, existing.id);
}

TEST_F(ProjectOperationsTest, CancelledImportChangesNothing)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    m_dialogs.answer = std::nullopt;
    QTest::mouseClick(m_home->importButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    // Lets the event loop run for a moment, so that a change of screen set off by mistake has time
    // to happen before the checks.
    QTest::qWait(10);
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
}

struct BadFileCase {
    const char *name;
    QString file; // in the test data folder, or missing
};

void PrintTo(const BadFileCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImportFailureTest : public ProjectOperationsTest,
                          public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ImportFailureTest, UnreadableFileShowsTheReasonAndLeavesTheDashboardUsable)
{
    const BadFileCase c = GetParam();
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    WarningLog warnings;
    // The missing file goes through the same path as the broken ones: the dialog answers a name
    // that cannot be opened.
    importFile(QStringLiteral(NODARA_TEST_DATA_DIR "/projects/") + c.file);

    // Checked straight after the click, as reading fails within it. A busy indicator left open
    // would block the dashboard.
    EXPECT_FALSE(navigator().isDialogOpen()) << "the busy indicator is closed";
    ASSERT_EQ(m_banners.size(), 1);
    const QString prefix = QStringLiteral("Failed to open: ");
    EXPECT_TRUE(m_banners.first().message.startsWith(prefix))
        << m_banners.first().message.toStdString();
    EXPECT_GT(m_banners.first().message.size(), prefix.size());
    EXPECT_EQ(m_banners.first().durationMs, 3000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
    // Unlike a failed save or export, a file that cannot be read is reported to the user and not
    // logged.
    EXPECT_TRUE(warnings.lines().isEmpty());

    QTest::qWait(10);
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    // Still usable: the next import asks again.
    m_dialogs.answer = std::nullopt;
    QTest::mouseClick(m_home->importButton(), Qt::LeftButton);
    // The failed import made the first request, so 2 means that the button still reaches the file
    // dialog.
    EXPECT_EQ(m_dialogs.requests.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportFailureTest,
    ::testing::Values(BadFileCase{"not_json", QStringLiteral("not-json.nodx")},
                      BadFileCase{"not_utf8", QStringLiteral("not-utf8.nodx")},
                      BadFileCase{"array", QStringLiteral("array.nodx")},
                      BadFileCase{"empty", QStringLiteral("empty.nodx")},
                      BadFileCase{"missing_title", QStringLiteral("missing-title.nodx")},
                      BadFileCase{"missing_file", QStringLiteral("no-such-file.nodx")}),
    [](const auto &info) { return std::string(info.param.name); });

// Opening.

TEST_F(ProjectOperationsTest, OpenWaitsBehindTheBusyIndicatorThenReplacesTheDashboard)
{
    const ProjectModel only = project(QStringLiteral("Only"), QStringLiteral("Active"), 1, 2);
    HomeScreen &home = openDashboard({only});
    home.operations().openProject(only);
    // The busy indicator is up as soon as the call returns, with the dashboard still current
    // beneath it; the change of screen follows after a pause.
    ASSERT_TRUE(navigator().isDialogOpen());
    EXPECT_EQ(navigator().topDialog()->objectName(), QStringLiteral("BusyIndicator"));
    EXPECT_EQ(current<HomeScreen>(), &home);

    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(navigator().screenCount(), 1);
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Mind map opened!"));
    EXPECT_EQ(m_banners.first().durationMs, 3000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::sentimentSatisfied);
}

// Renaming.

struct RenameCase {
    const char *name;
    QString typed; // replaces the field's text
    QString expectedName;
    // False where the trimmed text is empty or equal to the old name; the entry must then stay
    // exactly as it was.
    bool changed;
};

void PrintTo(const RenameCase &c, std::ostream *out)
{
    *out << c.name;
}

class RenameTest : public ProjectOperationsTest,
                   public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, RenameTrimsAndAlwaysCloses)
{
    const RenameCase c = GetParam();
    ProjectModel original = project(QStringLiteral("Old name"), QStringLiteral("Active"), 20);
    // Nothing lies at this path and nothing needs to: renaming changes the name in the library and
    // leaves the path alone, so the two may differ afterwards.
    original.filePath = QStringLiteral("/projects/Old_name.nodx");
    HomeScreen &home = openDashboard({original, project(QStringLiteral("Other"))});
    home.operations().showRenameDialog(original);
    ProjectNameDialog *dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Rename Project"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Rename"));
    // The field starts with the present name, ready to be edited, instead of empty as for a new
    // project.
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("Old name"));
    EXPECT_TRUE(dialog->field()->hasFocus());

    dialog->field()->selectAll();
    // Typing would replace the selected text by itself, but the case "empty" types nothing;
    // without this key press the old name would stay in the field.
    QTest::keyClick(dialog->field(), Qt::Key_Delete);
    QTest::keyClicks(dialog->field(), c.typed);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_FALSE(navigator().isDialogOpen());
    const std::optional<ProjectModel> entry = libraryEntry(original.id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, c.expectedName);
    EXPECT_EQ(entry->filePath, original.filePath);
    if (c.changed) {
        // A real rename counts as a change and moves the time on.
        EXPECT_GT(entry->lastModified.microsecondsSinceEpoch(),
                  original.lastModified.microsecondsSinceEpoch());
        EXPECT_EQ(rowNames().first(), c.expectedName);
    } else {
        // The whole entry is compared, so a rename to the same name may not even touch the time of
        // the last change.
        EXPECT_EQ(*entry, original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameTest,
    ::testing::Values(
        RenameCase{"new_name_trimmed", QStringLiteral("  New name  "), QStringLiteral("New name"),
                   true},
        RenameCase{"same_name", QStringLiteral("Old name"), QStringLiteral("Old name"), false},
        RenameCase{"same_name_with_spaces", QStringLiteral(" Old name "),
                   QStringLiteral("Old name"), false},
        RenameCase{"empty", QString(), QStringLiteral("Old name"), false},
        RenameCase{"spaces_only", QStringLiteral("   "), QStringLiteral("Old name"), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectOperationsTest, RenameDialogIgnoresClicksOutsideAndCancelKeepsTheName)
{
    const ProjectModel original = project(QStringLiteral("Old name"));
    HomeScreen &home = openDashboard({original});
    home.operations().showRenameDialog(original);
    ProjectNameDialog *dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    // Gives the dialog an edit that could be lost or saved by mistake, so closing without effect
    // can be told from closing after a rename.
    QTest::keyClicks(dialog->field(), QStringLiteral(" changed"));
    clickBackdrop();
    // Escape must not close it either, unlike the Cancel button below.
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    // ASSERT, because the dialog is used again on the next line and the pointer would be stale if
    // it had closed.
    ASSERT_EQ(nameDialog(), dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    // Compares an optional with a project: an entry that is missing fails as well as one that
    // differs.
    EXPECT_EQ(libraryEntry(original.id), original);
}

// Deleting.

class DeleteTest : public ProjectOperationsTest {
protected:
    // Gives null if something other than an alert is on top. The project's row is not involved, as
    // the operation is called directly.
    AlertDialog *openDeleteDialog(const ProjectModel &target)
    {
        m_home->operations().confirmDelete(target);
        return qobject_cast<AlertDialog *>(navigator().topDialog());
    }
};

TEST_F(DeleteTest, ConfirmedDeleteRemovesTheEntryButKeepsTheFile)
{
    ProjectModel doomed = project(QStringLiteral("Doomed"));
    const QString path = writeProjectFile(QStringLiteral("doomed.nodx"), doomed);
    // Set after writing, so the library entry names a file that really exists and could be lost by
    // a delete that goes too far.
    doomed.filePath = path;
    const ProjectModel kept = project(QStringLiteral("Kept"));
    openDashboard({doomed, kept});

    AlertDialog *dialog = openDeleteDialog(doomed);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Delete Project?"));
    QStringList texts;
    // The message is looked for among all the labels in the dialog, wherever the layout puts it.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Delete \"Doomed\"? This will not delete it from your storage.")));
    // The order is checked here because the tests below press these buttons by place: 0 cancels
    // and 1 deletes.
    ASSERT_EQ(dialog->actions().size(), 2);
    EXPECT_EQ(dialog->actions().at(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->actions().at(1)->text(), QStringLiteral("Delete"));

    QTest::mouseClick(dialog->actions().at(1), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(library(), QList<ProjectModel>{kept});
    // The table is checked besides the library, since it has to follow the change without being
    // opened anew.
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Kept")});
    // Just the entry goes; the file stays, as the dialog's text promises.
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Project deleted"));
    EXPECT_EQ(m_banners.first().durationMs, 2000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::check);
}

TEST_F(DeleteTest, CancelOrAClickOutsideKeepsTheProject)
{
    const ProjectModel target = project(QStringLiteral("Target"));
    openDashboard({target});

    AlertDialog *dialog = openDeleteDialog(target);
    QTest::mouseClick(dialog->actions().at(0), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());

    openDeleteDialog(target);
    // A click outside counts as Cancel here, whereas the rename dialog ignores it.
    clickBackdrop();
    EXPECT_FALSE(navigator().isDialogOpen());

    EXPECT_EQ(library(), QList<ProjectModel>{target});
    EXPECT_TRUE(m_banners.isEmpty());
}

TEST_F(DeleteTest, DeletingTheLastProjectBringsBackTheEmptyState)
{
    const ProjectModel only = project(QStringLiteral("Only"));
    HomeScreen &home = openDashboard({only});
    AlertDialog *dialog = openDeleteDialog(only);
    QTest::mouseClick(dialog->actions().at(1), Qt::LeftButton);
    // The buttons swap back as soon as the library is empty, which is also what startCreate()
    // relies on when it picks one.
    EXPECT_TRUE(home.emptyState()->isVisible());
    EXPECT_FALSE(home.createButton()->isVisible());
}

// JSON Canvas files through Import.

namespace canvas_files {

// Two text nodes joined by an edge: everything in it is read.
const char kCleanCanvas[] = R"({"nodes":[
  {"id":"a","type":"text","x":-100,"y":20,"width":250,"height":80,"text":"# Plan\nFirst step"},
  {"id":"b","type":"text","x":300,"y":20,"width":250,"height":80,"text":"# Build"}],
 "edges":[{"id":"e","fromNode":"a","toNode":"b"}]})";

// The same inside the canvas: nothing is moved.
const char kInsideCanvas[] = R"({"nodes":[
  {"id":"a","type":"text","x":100,"y":20,"width":250,"height":80,"text":"# Plan\nFirst step"},
  {"id":"b","type":"text","x":500,"y":20,"width":250,"height":80,"text":"# Build"}],
 "edges":[{"id":"e","fromNode":"a","toNode":"b"}]})";

// The same with a node type and an edge end Nodara cannot take.
const char kCanvasWithStrangers[] = R"({"nodes":[
  {"id":"a","type":"text","x":-100,"y":20,"width":250,"height":80,"text":"# Plan\nFirst step"},
  {"id":"b","type":"text","x":300,"y":20,"width":250,"height":80,"text":"# Build"},
  {"id":"m","type":"mystery","x":0,"y":0,"width":10,"height":10}],
 "edges":[{"id":"e","fromNode":"a","toNode":"b"},{"id":"f","fromNode":"a","toNode":"gone"}]})";

} // namespace canvas_files

struct CanvasImportCase {
    const char *name;
    // The canvas file's whole text; it must end in a null character, because the test writes and
    // reads it as a C string.
    const char *json;
    QString banner; // %1: the skipped count
    MaterialIcon glyph;
};

void PrintTo(const CanvasImportCase &c, std::ostream *out)
{
    *out << c.name;
}

class CanvasImportTest : public ProjectOperationsTest,
                         public ::testing::WithParamInterface<CanvasImportCase> {};

TEST_P(CanvasImportTest, ACanvasFileBecomesANewProjectWithoutAFileAndOpens)
{
    const CanvasImportCase c = GetParam();
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    const QString path = filePath(QStringLiteral("Board.canvas"));
    {
        // The block ends the file's life before the import starts, which closes it and brings its
        // last bytes to disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
    }
    // The importer is run directly on the same text to learn how many items it skips, so the
    // banner is compared with its own count. Board is the file's name without its suffix.
    const auto expected = CanvasImporter::import(QByteArrayView(c.json), QStringLiteral("Board"));
    ASSERT_TRUE(std::holds_alternative<CanvasImporter::Result>(expected));
    const int skipped = std::get<CanvasImporter::Result>(expected).skipped;

    importFile(path);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    QStringList labels;
    for (const FileDialogs::FileType &type : m_dialogs.requests.first().types)
        labels << type.label + u':' + type.extensions.join(u',');
    // The inner parentheses keep the macro from taking the comma between the two strings for one
    // between its arguments.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Nodara Project:nodx"),
                                   QStringLiteral("JSON Canvas:canvas")}));

    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    const QList<ProjectModel> projects = library();
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(projects.first(), existing);
    const ProjectModel &imported = projects.at(1);
    EXPECT_EQ(imported.name, QStringLiteral("Board"));
    // Both a missing and an empty path count as none. The canvas file must not become the
    // project's path, or a save would write Nodara's own format over it.
    EXPECT_FALSE(imported.filePath && !imported.filePath->isEmpty())
        << "its first save asks where it goes";
    ASSERT_EQ(imported.nodes.size(), 2);
    // The first line of the text, less its heading mark, becomes the title: "# Plan" gives Plan.
    EXPECT_EQ(imported.nodes.first().title(), QStringLiteral("Plan"));
    // The edge from a to b is kept as one dependency on b, the node it leads to.
    EXPECT_EQ(imported.nodes.at(1).dependencies().size(), 1);
    EXPECT_EQ(current<MainScreen>()->project().id, imported.id);
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>()->isProjectInitialized(); }));
    EXPECT_EQ(current<MainScreen>()->document()->nodes().size(), 2);
    // The folder held just the canvas file before, so a project file written on import would show
    // up in this list.
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Board.canvas")})
        << "nothing is written beside the canvas";

    ASSERT_EQ(m_banners.size(), 1);
    // The count is filled in just where the text has a place for it; QString::arg prints a warning
    // when it finds none.
    EXPECT_EQ(m_banners.first().message,
              c.banner.contains(QLatin1String("%1")) ? c.banner.arg(skipped) : c.banner);
    EXPECT_EQ(m_banners.first().glyph, c.glyph);
    if (c.banner.contains(QLatin1String("%1"))) {
        EXPECT_GE(skipped, 2) << "the mystery node and the edge to a missing node";
    } else {
        EXPECT_EQ(skipped, 0);
    }
}

// The shift comes from the leftmost node: at x -100 it takes 100 units to the right to reach 0,
// and the whole map moves with it. With the leftmost at x 100 nothing moves, and the banner does
// not mention it. Skipped items turn the banner into a warning but do not stop the import.
INSTANTIATE_TEST_SUITE_P(
    Files, CanvasImportTest,
    ::testing::Values(
        CanvasImportCase{"everything_read", canvas_files::kCleanCanvas,
                         QStringLiteral("Mind map imported! Moved the map 100 units right to fit "
                                        "the canvas."),
                         MaterialIcon::sentimentSatisfied},
        CanvasImportCase{"inside_the_canvas", canvas_files::kInsideCanvas,
                         QStringLiteral("Mind map imported!"), MaterialIcon::sentimentSatisfied},
        CanvasImportCase{"items_skipped", canvas_files::kCanvasWithStrangers,
                         QStringLiteral("Imported with %1 items skipped. Moved the map 100 units "
                                        "right to fit the canvas."),
                         MaterialIcon::warning}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadCanvasCase {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BadCanvasCase &c, std::ostream *out)
{
    *out << c.name;
}

class CanvasImportFailureTest : public ProjectOperationsTest,
                                public ::testing::WithParamInterface<BadCanvasCase> {};

TEST_P(CanvasImportFailureTest, AFileThatIsNotJsonCanvasChangesNothing)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    const QString path = filePath(QStringLiteral("bad.canvas"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Bytes rather than a string, so a case could hold any content at all.
        file.write(GetParam().bytes);
    }
    importFile(path);

    // These files fail in the canvas importer and not in the project reader, but they must end the
    // same way: dialog closed, reason shown, dashboard kept.
    EXPECT_FALSE(navigator().isDialogOpen()) << "the busy indicator is closed";
    ASSERT_EQ(m_banners.size(), 1);
    const QString prefix = QStringLiteral("Failed to open: ");
    EXPECT_TRUE(m_banners.first().message.startsWith(prefix))
        << m_banners.first().message.toStdString();
    EXPECT_GT(m_banners.first().message.size(), prefix.size());
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
    QTest::qWait(10);
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
}

// The cases fail one step later each time: text that does not parse, JSON whose top level is a
// list, and an object whose nodes are a number.
INSTANTIATE_TEST_SUITE_P(
    Files, CanvasImportFailureTest,
    ::testing::Values(BadCanvasCase{"not_json", QByteArrayLiteral("nodes: none")},
                      BadCanvasCase{"array", QByteArrayLiteral("[1, 2]")},
                      BadCanvasCase{"nodes_not_a_list", QByteArrayLiteral(R"({"nodes": 3})")}),
    [](const auto &info) { return std::string(info.param.name); });

// Files named from outside (the command line, the file manager).

struct OpenFileCase {
    const char *name;
    // "library": the library's own file; "other": a project file the library does not hold;
    // "canvas": a JSON Canvas file; "missing": no file at all.
    const char *file;
    // The library starts with one project: 1 means that nothing was added, 2 that the file came in
    // as a new one.
    int libraryAfter;
    const char *banner;
};

void PrintTo(const OpenFileCase &c, std::ostream *out)
{
    *out << c.name;
}

class OpenFileTest : public ProjectOperationsTest,
                     public ::testing::WithParamInterface<OpenFileCase> {};

TEST_P(OpenFileTest, ALibraryFileOpensAndAnyOtherComesInAsAnImport)
{
    const OpenFileCase c = GetParam();
    ProjectModel held = project(QStringLiteral("Held"), QStringLiteral("Active"), 1, 2);
    const QString heldPath = writeProjectFile(QStringLiteral("held.nodx"), held);
    // Set after writing, as the entry needs the path by which the opened file is matched to it.
    held.filePath = heldPath;
    // The library's copy differs from the file: Open shows the library's.
    held.name = QStringLiteral("Held as listed");
    HomeScreen &home = openDashboard({held});

    const QString which = QString::fromLatin1(c.file);
    QString path;
    if (which == QLatin1String("library")) {
        // Written another way: the same file.
        path = m_files.path() + QStringLiteral("/./held.nodx");
    } else if (which == QLatin1String("other")) {
        path = writeProjectFile(QStringLiteral("other.nodx"), project(QStringLiteral("Other")));
    } else if (which == QLatin1String("canvas")) {
        path = filePath(QStringLiteral("Board.canvas"));
        // Declared inside the branch, so it is closed before openFile() reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(canvas_files::kCleanCanvas);
    } else {
        path = filePath(QStringLiteral("gone.nodx"));
    }

    home.operations().openFile(path);
    if (which == QLatin1String("missing")) {
        // Checked at once and again after a short wait: the busy indicator must be gone and no
        // editor may follow.
        EXPECT_FALSE(navigator().isDialogOpen());
        QTest::qWait(10);
        EXPECT_EQ(current<HomeScreen>(), &home);
    } else {
        ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
        if (which == QLatin1String("library")) {
            // Equal in full to the listed project, with the name "Held as listed", which the file
            // does not contain. So the file was found in the library and not read in again.
            EXPECT_EQ(current<MainScreen>()->project(), held);
        }
    }
    EXPECT_EQ(library().size(), c.libraryAfter);
    ASSERT_EQ(m_banners.size(), 1);
    // Just the start is compared, because the canvas case goes on to tell how far the map was
    // moved and a failure goes on with its reason.
    EXPECT_TRUE(m_banners.first().message.startsWith(QString::fromUtf8(c.banner)))
        << m_banners.first().message.toStdString();
    EXPECT_TRUE(m_dialogs.requests.isEmpty()) << "no file dialog is asked";
}

// A file the library holds opens like a click on its row; project and canvas files new to it are
// imported, and one that cannot be read leaves the library at 1.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenFileTest,
    ::testing::Values(OpenFileCase{"held_by_the_library", "library", 1, "Mind map opened!"},
                      OpenFileCase{"another_project", "other", 2, "Mind map imported!"},
                      OpenFileCase{"json_canvas", "canvas", 2, "Mind map imported!"},
                      OpenFileCase{"unreadable", "missing", 1, "Failed to open: "}),
    [](const auto &info) { return std::string(info.param.name); });

// Exporting from the row menu.

struct ExportCase {
    const char *name;
    QString answer;  // the file name the dialog answers
    // Counted from 0 in the order in which the dialog offers the types.
    int type;        // the type picked in the dialog
    QString written; // the file written
    QByteArray head; // how the written file starts, or empty for a picture QImage reads
};

void PrintTo(const ExportCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExportTest : public ProjectOperationsTest,
                   public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, TheChosenTypeDecidesTheFormatAndTheBannerNamesTheFile)
{
    const ExportCase c = GetParam();
    // The slash cannot be part of a file name, so the suggestion must have something else in its
    // place: Road_Map.png.
    ProjectModel listed = project(QStringLiteral("Road/Map"), QStringLiteral("Active"), 1, 3);
    HomeScreen &home = openDashboard({listed});
    m_dialogs.answer = filePath(c.answer);
    m_dialogs.answerType = c.type;

    QMenu *menu = home.projectTable()->openActionsMenu(0);
    ASSERT_NE(menu, nullptr);
    // Taken by its place in the menu, so the text is asserted before triggering; a menu in another
    // order would otherwise run the wrong action.
    QAction *exportAction = menu->actions().at(2);
    ASSERT_EQ(exportAction->text(), QStringLiteral("Export\u2026"));
    exportAction->trigger();

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const FakeFileDialogs::Request &request = m_dialogs.requests.first();
    EXPECT_EQ(request.kind, QStringLiteral("save"));
    EXPECT_EQ(request.suggestedName, QStringLiteral("Road_Map.png"));
    QStringList offered;
    // Builds each offered type into the form of a file filter, label first and patterns in
    // brackets, so that it can be compared with the exporter's own list, order included.
    for (const FileDialogs::FileType &type : request.types)
        offered << QStringLiteral("%1 (*.%2)").arg(type.label, type.extensions.join(u' '));
    QStringList filters;
    for (const MapExport::FormatInfo &info : MapExport::formats())
        filters << info.filter;
    EXPECT_EQ(offered, filters);
    // Pins the number the cases rely on, as they pick types 0 to 5.
    EXPECT_EQ(offered.size(), 6);

    // Written in the background: the banner tells when the file is whole.
    ASSERT_TRUE(waitFor([this] { return !m_banners.isEmpty(); }));
    // Null means that no override is left, so the cursor was set and restored equally often, even
    // though the work ended in the background.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
    const QString written = filePath(c.written);
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written.toStdString();
    const QByteArray bytes = file.readAll();
    // A picture is decoded and not just looked at, so a file cut short would fail here.
    if (c.head.isEmpty()) {
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes, "PNG"));
        EXPECT_GT(image.width(), 0);
    } else {
        // Leading blanks or line ends are passed over, since they do not change the format.
        EXPECT_TRUE(bytes.trimmed().startsWith(c.head)) << bytes.left(80).toStdString();
    }
    // When a suffix was added, nothing may be left under the name as it was typed.
    if (c.written != c.answer) {
        EXPECT_FALSE(QFile::exists(filePath(c.answer)));
    }
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Exported to ") + c.written);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::checkCircle);
    EXPECT_EQ(current<HomeScreen>(), &home) << "the dashboard stays";
}

// The type picked decides, and the name is fitted to it: "map" gets the suffix, map.PDF keeps its
// own because case does not matter, and map.v2 becomes map.v2.md because v2 is no Markdown suffix.
INSTANTIATE_TEST_SUITE_P(
    Types, ExportTest,
    ::testing::Values(
        ExportCase{"png", QStringLiteral("map.png"), 0, QStringLiteral("map.png"), {}},
        ExportCase{"svg_suffix_added", QStringLiteral("map"), 1, QStringLiteral("map.svg"),
                   QByteArrayLiteral("<?xml")},
        ExportCase{"pdf", QStringLiteral("map.PDF"), 2, QStringLiteral("map.PDF"),
                   QByteArrayLiteral("%PDF")},
        ExportCase{"markdown_despite_a_dot", QStringLiteral("map.v2"), 3,
                   QStringLiteral("map.v2.md"), QByteArrayLiteral("#")},
        ExportCase{"opml", QStringLiteral("map"), 4, QStringLiteral("map.opml"),
                   QByteArrayLiteral("<?xml")},
        ExportCase{"json_canvas", QStringLiteral("map"), 5, QStringLiteral("map.canvas"),
                   QByteArrayLiteral("{")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectOperationsTest, AFailedExportSaysWhyAndACancelledOneSaysNothing)
{
    HomeScreen &home =
        openDashboard({project(QStringLiteral("Plan"), QStringLiteral("Active"), 1, 2)});
    m_dialogs.answer = std::nullopt;
    // The request is made within the call, so the cancel is complete when it returns, and there is
    // nothing to wait for.
    home.operations().exportProject(library().first());
    EXPECT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_banners.isEmpty());

    // Starts listening after the cancelled export, so the single warning counted at the end
    // belongs to the failed one.
    WarningLog warnings;
    m_dialogs.answer = filePath(QStringLiteral("no-such-folder/plan.md"));
    home.operations().exportProject(library().first());
    // The write runs in the background, so its failure shows up some time after the call returned.
    ASSERT_TRUE(waitFor([this] { return !m_banners.isEmpty(); }));
    ASSERT_EQ(m_banners.size(), 1);
    const QString prefix = QStringLiteral("Failed to export: ");
    EXPECT_TRUE(m_banners.first().message.startsWith(prefix))
        << m_banners.first().message.toStdString();
    EXPECT_GT(m_banners.first().message.size(), prefix.size());
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("no-such-folder/plan.md"))));
    EXPECT_EQ(warnings.lines().size(), 1);
}

} // namespace
