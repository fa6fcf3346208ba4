#include "dashboard/project_operations.h"

#include "dashboard/home_screen.h"
#include "dashboard/project_name_dialog.h"
#include "editor/main_screen.h"
#include "model/project_file.h"
#include "shell/alert_dialog.h"
#include "shell/modal_barrier.h"
#include "store/node_store.h"
#include "store/project_store.h"

#include "app/dashboard_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

class ProjectOperationsTest : public DashboardTest {
protected:
    ProjectNameDialog *nameDialog()
    {
        return qobject_cast<ProjectNameDialog *>(navigator().topDialog());
    }

    // Opens the new-project dialog with the action bar's or the empty state's button.
    ProjectNameDialog *startCreate()
    {
        QPushButton *button = m_home->createButton()->isVisible()
                                  ? m_home->createButton()
                                  : m_home->emptyStateCreateButton();
        QTest::mouseClick(button, Qt::LeftButton);
        return nameDialog();
    }

    // Clicks on the dialog's backdrop, outside its card.
    void clickBackdrop()
    {
        auto *barrier = qobject_cast<ModalBarrier *>(navigator().topDialog()->parentWidget());
        ASSERT_NE(barrier, nullptr);
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void fillNodeStore()
    {
        NodeModel node;
        node.setId(QStringLiteral("left-over"));
        node.setTitle(QStringLiteral("Left over"));
        nodeStoreProvider().setState(NodeState{{node}});
    }

    QString writeProjectFile(const QString &fileName, const ProjectModel &project)
    {
        const QString path = filePath(fileName);
        EXPECT_EQ(ProjectFile::write(path, project), std::nullopt);
        return path;
    }

    // Starts an import in which the file-open dialog answers `path`.
    void importFile(const QString &path)
    {
        m_dialogs.answer = path;
        QTest::mouseClick(current<HomeScreen>()->importButton(), Qt::LeftButton);
    }
};

// The new-project dialog and its name rules.

struct NameCase {
    const char *name;
    QString typed;
    std::optional<QString> projectName; // nothing: the dialog stays open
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
    m_dialogs.answer = std::nullopt;
    ProjectNameDialog *dialog = startCreate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("New Project"));
    EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("e.g. My Neural Network"));
    EXPECT_TRUE(dialog->field()->hasFocus());
    QTest::keyClicks(dialog->field(), c.typed);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    if (!c.projectName) {
        EXPECT_EQ(nameDialog(), dialog) << "the dialog stays open";
        EXPECT_TRUE(m_dialogs.requests.isEmpty());
        return;
    }
    EXPECT_FALSE(navigator().isDialogOpen());
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const RecordingFileDialogs::Request request = m_dialogs.requests.first();
    EXPECT_EQ(request.kind, QStringLiteral("save"));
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

TEST_F(ProjectOperationsTest, EnterInTheNameFieldDoesNotCreate)
{
    openDashboard();
    ProjectNameDialog *dialog = startCreate();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    QTest::keyClick(dialog->field(), Qt::Key_Enter);
    EXPECT_EQ(nameDialog(), dialog);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(library().isEmpty());
}

TEST_F(ProjectOperationsTest, CancelOrAClickOutsideClosesTheNewProjectDialogWithoutAName)
{
    openDashboard();
    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());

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
    fillNodeStore();
    const QString path = filePath(QStringLiteral("My_Neural_Network.nodx"));
    m_dialogs.answer = path;
    bool fileWhenAdded = false;
    QObject::connect(&projectStoreProvider(), &ProjectStore::stateChanged, m_root.get(),
                     [&] { fileWhenAdded = QFile::exists(path); });

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral(" My Neural Network "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_TRUE(fileWhenAdded);
    ASSERT_EQ(library().size(), 2);
    const ProjectModel created = library().last();
    EXPECT_EQ(created.name, QStringLiteral("My Neural Network"));
    EXPECT_EQ(created.filePath, path);
    EXPECT_EQ(created.status, QStringLiteral("Active"));
    EXPECT_TRUE(created.nodes.isEmpty());

    const ProjectFile::ReadResult onDisk = ProjectFile::read(path);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(onDisk));
    EXPECT_EQ(std::get<ProjectModel>(onDisk), created);

    // The editor opens over the dashboard, on an emptied node store.
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    EXPECT_EQ(navigator().screenCount(), 2);
    EXPECT_FALSE(m_home.isNull()) << "the dashboard stays beneath";
    EXPECT_TRUE(nodeStoreProvider().state().nodes.isEmpty());
    EXPECT_TRUE(m_banners.isEmpty());
}

TEST_F(ProjectOperationsTest, CancelledSaveDialogChangesNothing)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    fillNodeStore();
    const NodeState nodesBefore = nodeStoreProvider().state();
    m_dialogs.answer = std::nullopt;

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    EXPECT_EQ(nodeStoreProvider().state(), nodesBefore);
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_TRUE(m_banners.isEmpty());
}

TEST_F(ProjectOperationsTest, FailedWriteShowsTheErrorAndLeavesTheLibraryUnchanged)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    fillNodeStore();
    const QString path = filePath(QStringLiteral("missing-folder/Name.nodx"));
    m_dialogs.answer = path;
    WarningLog warnings;

    ProjectNameDialog *dialog = startCreate();
    QTest::keyClicks(dialog->field(), QStringLiteral("Name"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(nodeStoreProvider().state().nodes.isEmpty()) << "emptied before the write";
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_TRUE(m_banners.first().message.startsWith(QStringLiteral("Failed to save: ")));
    EXPECT_GT(m_banners.first().message.size(), QStringLiteral("Failed to save: ").size());
    EXPECT_EQ(m_banners.first().durationMs, 4000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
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
    stored.filePath = QStringLiteral("/somewhere/else.nodx");
    const QString path = writeProjectFile(QStringLiteral("imported.nodx"), stored);
    bool busyWhenAdded = false;
    QObject::connect(&projectStoreProvider(), &ProjectStore::stateChanged, m_root.get(), [&] {
        busyWhenAdded = navigator().topDialog() &&
                        navigator().topDialog()->objectName() == QStringLiteral("BusyIndicator");
    });

    importFile(path);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().kind, QStringLiteral("open"));
    EXPECT_EQ(m_dialogs.requests.first().types.first().label, QStringLiteral("Nodara Project"));
    EXPECT_TRUE(busyWhenAdded);

    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(navigator().screenCount(), 1) << "the editor replaces the dashboard";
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
    openDashboard({before, original, after});
    const QString path = writeProjectFile(QStringLiteral("shared.nodx"), original);

    importFile(path);
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));

    // Changed on disk, imported again from a new dashboard.
    ProjectModel changed = original;
    changed.name = QStringLiteral("Shared, renamed elsewhere");
    changed.status = QStringLiteral("Completed");
    writeProjectFile(QStringLiteral("shared.nodx"), changed);
    m_home = new HomeScreen;
    navigator().replaceAll(m_home);
    importFile(path);
    ASSERT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));

    const QList<ProjectModel> projects = library();
    ASSERT_EQ(projects.size(), 3);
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
    EXPECT_NE(projects.at(1).id, existing.id);
}

TEST_F(ProjectOperationsTest, CancelledImportChangesNothing)
{
    const ProjectModel existing = project(QStringLiteral("Existing"));
    openDashboard({existing});
    m_dialogs.answer = std::nullopt;
    QTest::mouseClick(m_home->importButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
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
    importFile(QStringLiteral(NODARA_TEST_DATA_DIR "/projects/") + c.file);

    EXPECT_FALSE(navigator().isDialogOpen()) << "the busy indicator is closed";
    ASSERT_EQ(m_banners.size(), 1);
    const QString prefix = QStringLiteral("Failed to open: ");
    EXPECT_TRUE(m_banners.first().message.startsWith(prefix))
        << m_banners.first().message.toStdString();
    EXPECT_GT(m_banners.first().message.size(), prefix.size());
    EXPECT_EQ(m_banners.first().durationMs, 3000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);
    EXPECT_TRUE(warnings.lines().isEmpty());

    QTest::qWait(10);
    EXPECT_EQ(current<HomeScreen>(), m_home.data());
    EXPECT_EQ(library(), QList<ProjectModel>{existing});
    // Still usable: the next import asks again.
    m_dialogs.answer = std::nullopt;
    QTest::mouseClick(m_home->importButton(), Qt::LeftButton);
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
    original.filePath = QStringLiteral("/projects/Old_name.nodx");
    HomeScreen &home = openDashboard({original, project(QStringLiteral("Other"))});
    home.operations().showRenameDialog(original);
    ProjectNameDialog *dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Rename Project"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Rename"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("Old name"));
    EXPECT_TRUE(dialog->field()->hasFocus());

    dialog->field()->selectAll();
    QTest::keyClick(dialog->field(), Qt::Key_Delete);
    QTest::keyClicks(dialog->field(), c.typed);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    EXPECT_FALSE(navigator().isDialogOpen());
    const std::optional<ProjectModel> entry = libraryEntry(original.id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, c.expectedName);
    EXPECT_EQ(entry->filePath, original.filePath);
    if (c.changed) {
        EXPECT_GT(entry->lastModified.microsecondsSinceEpoch(),
                  original.lastModified.microsecondsSinceEpoch());
        EXPECT_EQ(rowNames().first(), c.expectedName);
    } else {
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
    QTest::keyClicks(dialog->field(), QStringLiteral(" changed"));
    clickBackdrop();
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    ASSERT_EQ(nameDialog(), dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(libraryEntry(original.id), original);
}

// Deleting.

class DeleteTest : public ProjectOperationsTest {
protected:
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
    doomed.filePath = path;
    const ProjectModel kept = project(QStringLiteral("Kept"));
    openDashboard({doomed, kept});

    AlertDialog *dialog = openDeleteDialog(doomed);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Delete Project?"));
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Delete \"Doomed\"? This will not delete it from your storage.")));
    ASSERT_EQ(dialog->actions().size(), 2);
    EXPECT_EQ(dialog->actions().at(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->actions().at(1)->text(), QStringLiteral("Delete"));

    QTest::mouseClick(dialog->actions().at(1), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(library(), QList<ProjectModel>{kept});
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Kept")});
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
    EXPECT_TRUE(home.emptyState()->isVisible());
    EXPECT_FALSE(home.createButton()->isVisible());
}

} // namespace
