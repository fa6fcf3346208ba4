/*
 * Runs the document's editing commands through a real editor screen and checks the resulting
 * lists, the change signals, the history and the stored nodes. Each test opens a small project on
 * a 5000 by 5000 canvas, calls the screen's document directly and reads the result back through
 * the same document. Moves are held inside the canvas, and commands with unknown ids must leave no
 * trace. Links are worked out from the nodes' dependencies, so the deletion tests check the two
 * together.
 */
#include "app/editor_fixture.h"
#include "canvas/canvas_area.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/store_keys.h"
#include "support/app/app_test.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

NodeModel makeNode(const QString &id, QPointF position, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(id);
    n.setPosition(position);
    n.setDependencies(std::move(dependencies));
    return n;
}

class EditorCommandsTest : public EditorTest {
protected:
    MainScreen &open(QList<NodeModel> nodes)
    {
        ProjectModel p = ProjectModel::create(QStringLiteral("Commands"));
        // The expected limits follow from this size: a node can go no further than x 4800 and y
        // 4850, which leaves room for a box of 200 by 150.
        p.canvasWidth = 5000;
        p.canvasHeight = 5000;
        p.nodes = std::move(nodes);
        return EditorTest::open(p);
    }
    const QList<NodeModel> &nodes() const { return m_screen->document()->nodes(); }
    // An unknown id is reported as a failure here, and the origin is returned only so that the
    // caller can go on.
    QPointF positionOf(const QString &id) const
    {
        for (const NodeModel &n : nodes())
            if (n.id() == id)
                return n.position();
        ADD_FAILURE() << "no node " << id.toStdString();
        return {};
    }
};

// Each axis is clamped on its own. The drop at (-40, 9000) becomes x 0 and y 5000 - 150 = 4850,
// while (4900, 100) loses only its x. A drop exactly on the limit and a fractional one are stored
// unchanged.
TEST_F(EditorCommandsTest, SingleMoveClampsIntoCanvasLessTheNodeBox)
{
    struct Case {
        QPointF dropped;
        QPointF stored;
    };
    const Case cases[] = {
        {{-40, 9000}, {0, 4850}},
        {{4900, 100}, {4800, 100}},
        {{4800, 4850}, {4800, 4850}},
        {{250.5, 300.25}, {250.5, 300.25}},
    };
    MainScreen &screen =
        open({makeNode(QStringLiteral("a"), {10, 10}), makeNode(QStringLiteral("b"), {20, 20})});
    for (const Case &c : cases) {
        screen.document()->moveNode(QStringLiteral("a"), c.dropped);
        EXPECT_EQ(positionOf(QStringLiteral("a")), c.stored)
            << c.dropped.x() << "," << c.dropped.y();
        EXPECT_EQ(positionOf(QStringLiteral("b")), QPointF(20, 20));
    }
    // A single move stays in memory.
    EXPECT_FALSE(store().contains(keys::nodes));
}

// The group is one change: one signal, one history step and one write, however many nodes move. An
// unknown id in the map is skipped and does not stop the others, and d, which is not named, stays
// where it was.
TEST_F(EditorCommandsTest, GroupMoveClampsEachAndWritesNodesOnce)
{
    MainScreen &screen =
        open({makeNode(QStringLiteral("a"), {0, 0}), makeNode(QStringLiteral("b"), {0, 0}),
              makeNode(QStringLiteral("c"), {0, 0}), makeNode(QStringLiteral("d"), {7, 7})});
    QSignalSpy states(screen.document(), &EditorDocument::nodesChanged);
    screen.document()->moveNodes({{QStringLiteral("a"), {4900, 10}},
                                  {QStringLiteral("b"), {-5, 4990}},
                                  {QStringLiteral("c"), {300, 400}},
                                  {QStringLiteral("ghost"), {1, 1}}});
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(positionOf(QStringLiteral("a")), QPointF(4800, 10));
    EXPECT_EQ(positionOf(QStringLiteral("b")), QPointF(0, 4850));
    EXPECT_EQ(positionOf(QStringLiteral("c")), QPointF(300, 400));
    EXPECT_EQ(positionOf(QStringLiteral("d")), QPointF(7, 7));
    EXPECT_EQ(nodes().size(), 4);

    const std::optional<QString> written = store().text(keys::nodes);
    ASSERT_TRUE(written.has_value());
    const QJsonArray stored = QJsonDocument::fromJson(written->toUtf8()).array();
    // The written list holds all four nodes, not just the three that moved, and keeps their order.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("a"));

    states.clear();
    // An empty group must be a complete no-op, so the history still holds only the step from the
    // move above.
    screen.document()->moveNodes({});
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(screen.document()->history().count(), 1);
}

// Covers the single move, the completion flag and the deletion. None may emit a signal or add a
// step, since that step would undo nothing.
TEST_F(EditorCommandsTest, UnknownIdsChangeNothing)
{
    MainScreen &screen = open({makeNode(QStringLiteral("a"), {10, 10})});
    const QList<NodeModel> before = nodes();
    QSignalSpy states(screen.document(), &EditorDocument::nodesChanged);
    screen.document()->moveNode(QStringLiteral("ghost"), {50, 50});
    screen.document()->setNodeCompleted(QStringLiteral("ghost"), true);
    screen.document()->deleteNode(QStringLiteral("ghost"));
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(screen.document()->history().count(), 0);
}

TEST_F(EditorCommandsTest, CompleteChangesOnlyTheFlag)
{
    MainScreen &screen = open({makeNode(QStringLiteral("a"), {10, 10})});
    screen.document()->setNodeCompleted(QStringLiteral("a"), true);
    ASSERT_EQ(nodes().size(), 1);
    EXPECT_TRUE(nodes().first().completed());
    EXPECT_EQ(nodes().first().title(), QStringLiteral("a"));
    EXPECT_EQ(nodes().first().position(), QPointF(10, 10));
}

// Deleting a leaves its id among b's dependencies. The link builder then drops the pair a to b,
// because no node a exists, and only b to c remains.
TEST_F(EditorCommandsTest, DeleteKeepsDependenciesAndConnectionsSkipTheMissingNode)
{
    MainScreen &screen = open({makeNode(QStringLiteral("a"), {0, 0}),
                               makeNode(QStringLiteral("b"), {300, 0}, {QStringLiteral("a")}),
                               makeNode(QStringLiteral("c"), {600, 0}, {QStringLiteral("b")})});
    screen.document()->deleteNode(QStringLiteral("a"));
    ASSERT_EQ(nodes().size(), 2);
    EXPECT_EQ(nodes().at(0).id(), QStringLiteral("b"));
    EXPECT_EQ(nodes().at(0).dependencies(), QList<QString>{QStringLiteral("a")});
    const QList<LinkModel> links = LinkModel::fromNodes(nodes());
    EXPECT_EQ(links, (QList<LinkModel>{{QStringLiteral("b"), QStringLiteral("c")}}));
}

// The link starts at the dependency and ends at the node that needs it. B's second dependency
// names no node in the list and gives no link.
TEST_F(EditorCommandsTest, ConnectionsPointFromPrerequisiteAndSkipMissingIds)
{
    const QList<NodeModel> list = {
        makeNode(QStringLiteral("A"), {0, 0}),
        makeNode(QStringLiteral("B"), {0, 0}, {QStringLiteral("A"), QStringLiteral("missing")}),
    };
    EXPECT_EQ(LinkModel::fromNodes(list),
              (QList<LinkModel>{{QStringLiteral("A"), QStringLiteral("B")}}));
}

// Unlike a node, a box at (4990, 4990) keeps its place on the 5000 wide canvas. Updates and
// deletions go by id: the copy with the altered id is neither added as a new box nor able to
// change or remove the existing one.
TEST_F(EditorCommandsTest, CommentBoxesAddUpdateAndDelete)
{
    MainScreen &screen = open({});
    screen.document()->addCommentBox({4990, 4990});
    ASSERT_EQ(screen.document()->commentBoxes().size(), 1);
    CommentBoxModel box = screen.document()->commentBoxes().first();
    // Not clamped: the box may reach past the canvas edge.
    EXPECT_EQ(box.position, QPointF(4990, 4990));

    box.text = QStringLiteral("note");
    screen.document()->updateCommentBox(box);
    EXPECT_EQ(screen.document()->commentBoxes().first().text, QStringLiteral("note"));

    CommentBoxModel stranger = box;
    stranger.id = box.id + QStringLiteral("x");
    screen.document()->updateCommentBox(stranger);
    EXPECT_EQ(screen.document()->commentBoxes().size(), 1);

    screen.document()->deleteCommentBox(stranger.id);
    EXPECT_EQ(screen.document()->commentBoxes().size(), 1);
    screen.document()->deleteCommentBox(box.id);
    EXPECT_TRUE(screen.document()->commentBoxes().isEmpty());
}

} // namespace
