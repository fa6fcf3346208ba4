/*
 * Runs the tutorial end to end through the real screens: a click on the empty dashboard opens the
 * editor, timers fill it with 31 nodes, and the tests then check the document, canvas, stored
 * working list and library. The shared fixture does the click and the waiting, so each test starts
 * from a filled editor. Saving is the step that separates the two stores checked here: the working
 * list is written as nodes arrive, while the library stays empty until a save ends.
 */
#include "dashboard/home_screen.h"

#include "canvas/canvas_area.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "model/link_model.h"
#include "model/project_file.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/store_keys.h"

#include "app/dashboard_fixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class TutorialTest : public DashboardTest {
protected:
    // Presses the empty state's tutorial button and waits until the 31 nodes are in.
    QList<NodeModel> runTutorial()
    {
        // A dashboard that is already open is reused, so a test can prepare state between opening
        // it and the click. For a repeat run, m_home must first point at the home screen now
        // shown, because its button is the one clicked.
        if (!m_home)
            openDashboard();
        QTest::mouseClick(m_home->tutorialButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return current<MainScreen>() != nullptr; }));
        // Nodes arrive one at a time, 5 ms apart, so the last is due 30 * 5 = 150 ms after the
        // first. These waits use EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(waitFor([&] { return editorNodes().size() == 31; }));
        return editorNodes();
    }

    QList<NodeModel> editorNodes()
    {
        const MainScreen *screen = current<MainScreen>();
        // An empty list stands for "no editor yet", which lets a wait poll this while the
        // dashboard is still current.
        return screen ? screen->document()->nodes() : QList<NodeModel>();
    }

    static QStringList idsOf(const QList<NodeModel> &nodes)
    {
        QStringList ids;
        for (const NodeModel &node : nodes)
            ids << node.id();
        return ids;
    }
};

TEST_F(TutorialTest, TheEditorEndsWithAllTutorialNodesInOrder)
{
    openDashboard();
    // Left over from an earlier editor visit: the tutorial starts from an empty list.
    NodeModel stale;
    stale.setId(QStringLiteral("stale"));
    stale.setTitle(QStringLiteral("Stale"));
    nodeStoreProvider().writeScratchCopy({stale});

    const QList<NodeModel> nodes = runTutorial();
    ASSERT_EQ(nodes.size(), 31);
    EXPECT_EQ(nodes.first().title(), QStringLiteral("Yo!"));
    EXPECT_EQ(nodes.at(1).title(), QStringLiteral("Welcome to Nodara"));
    EXPECT_EQ(nodes.last().title(), QStringLiteral("Advanced Features"));
    EXPECT_FALSE(idsOf(nodes).contains(QStringLiteral("stale")));
    EXPECT_EQ(LinkModel::fromNodes(nodes).size(), 23);

    // Nothing replaces them later: the editor's own load came before the first of them.
    QTest::qWait(50);
    EXPECT_EQ(editorNodes(), nodes);
    // The canvas and the side bar show them all.
    const MainScreen *screen = current<MainScreen>();
    EXPECT_EQ(screen->canvasArea()->controller()->nodes(), nodes);
    EXPECT_EQ(screen->canvasArea()->controller()->dependencyConnections().size(), 23);

    // The working list is also kept under "nodes".
    const std::optional<QString> text = store().text(keys::nodes);
    ASSERT_TRUE(text.has_value());
    const QJsonArray stored = QJsonDocument::fromJson(text->toUtf8()).array();
    ASSERT_EQ(stored.size(), 31);
    // Compared index by index, so the stored order must match too, not just the set of ids.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(stored.at(i).toObject().value(QStringLiteral("id")).toString(), nodes.at(i).id());
}

TEST_F(TutorialTest, TheTutorialStaysOutOfTheLibraryUntilItIsSaved)
{
    runTutorial();
    EXPECT_TRUE(library().isEmpty());
    EXPECT_EQ(navigator().screenCount(), 1) << "the editor replaces the dashboard";

    // Leaving without saving shows the empty state again.
    auto *home = new HomeScreen;
    navigator().replaceAll(home);
    EXPECT_TRUE(home->emptyState()->isVisible());
}

TEST_F(TutorialTest, ASavedTutorialJoinsTheLibraryAsItsFileWouldBeImported)
{
    runTutorial();
    const QString path = filePath(QStringLiteral("Tutorial.nodx"));
    m_dialogs.answer = path;
    MainScreen *screen = current<MainScreen>();
    ASSERT_NE(screen, nullptr);
    // Created before the save so that its signal cannot be missed. The count adds up over the
    // test: 1 after the first save, 2 after the second.
    QSignalSpy ended(screen, &MainScreen::saveEnded);
    screen->saveProject();
    ASSERT_TRUE(waitFor([&ended] { return ended.count() == 1; }));

    ASSERT_EQ(library().size(), 1);
    const ProjectModel saved = library().first();
    EXPECT_EQ(saved.filePath, path);
    const ProjectFile::ReadResult read = ProjectFile::read(path);
    // Must stop the test on a failed read, since std::get throws when the variant holds another
    // type.
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read));
    // The record an import of the file makes.
    const ProjectModel &inFile = std::get<ProjectModel>(read);
    EXPECT_EQ(saved.id, inFile.id);
    EXPECT_EQ(saved.name, inFile.name);
    EXPECT_EQ(saved.nodes, inFile.nodes);

    // A second save updates that entry.
    screen->saveProject();
    ASSERT_TRUE(waitFor([&ended] { return ended.count() == 2; }));
    EXPECT_EQ(library().size(), 1);
}

TEST_F(TutorialTest, EachRunGivesNewIds)
{
    const QStringList first = idsOf(runTutorial());
    // Pointing m_home at the new screen makes the second run click that screen's button instead of
    // the replaced one's.
    m_home = new HomeScreen;
    navigator().replaceAll(m_home);
    const QStringList second = idsOf(runTutorial());
    // Without this size check an empty second list would pass the loop below without comparing
    // anything.
    ASSERT_EQ(second.size(), 31);
    for (const QString &id : second)
        EXPECT_FALSE(first.contains(id));
}

} // namespace
