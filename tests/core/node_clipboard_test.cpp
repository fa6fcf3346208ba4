/*
 * Checks copying nodes to JSON and text, pasting them back from JSON, and duplicating them. The
 * round-trip tests feed the JSON from copy into paste with a target point, a canvas size and a
 * predicate telling which ids are in use, then inspect the new nodes. New nodes get fresh ids,
 * dependencies inside the group are rewritten to those ids, and ids naming a node outside the
 * group stay as they were.
 */
#include "rules/node_clipboard.h"

#include "model/project_file.h"

#include "support/json_test_support.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace nodara;
using nodara::test::mustRead;

namespace {

// The title is derived from the id, so a node can still be recognised by its title after a paste
// has changed its id.
NodeModel makeNode(const QString &id, QPointF position, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Title ") + id);
    n.setPosition(position);
    n.setColor(0xFF2196F3);
    n.setDependencies(std::move(dependencies));
    return n;
}

// A node with every field set, as a file holds it.
NodeModel fullNode()
{
    // The quotes in the body and the backslashes in the second link make the round trip depend on
    // JSON escaping. "elsewhere" names no copied node, so a paste has to keep it unchanged.
    return mustRead<NodeModel>(
        R"({"id":"full","title":"Plan","body":"Write it \"down\"","position":{"dx":100.0,"dy":20.5},)"
        R"("color":4284955319,"dependencies":["elsewhere"],"tags":["a","b"],)"
        R"("links":["https://example.org","C:\\docs\\plan.pdf"],"dependsOn":"legacy",)"
        R"("completed":true,"goal":"Ship","url":"https://u.example",)"
        R"("startDate":"2025-03-04T09:05:07.123","endDate":"2025-03-06T09:05:07.123"})");
}

// A node's position ends 200 before the right edge and 150 before the bottom one, so the largest
// position on this canvas is (4800, 4850).
const QSizeF kCanvas{5000, 5000};

// Ids used by the project pasted into: every even number.
bool evenTaken(const QString &id)
{
    // Text that is not a number converts to 0 and so counts as taken: ids such as "full" or "a"
    // are refused as well.
    return id.toLongLong() % 2 == 0;
}

QList<QPointF> positionsOf(const QList<NodeModel> &nodes)
{
    QList<QPointF> positions;
    for (const NodeModel &n : nodes)
        positions.append(n.position());
    return positions;
}

TEST(NodeClipboardCopy, WritesTheNodesAsTheProjectFileDoesAndTheirTitlesAsText)
{
    const QList<NodeModel> nodes = {fullNode(), makeNode(QStringLiteral("b"), {0, 0})};
    const NodeClipboard::Copied copied = NodeClipboard::copy(nodes);
    EXPECT_EQ(copied.text, QStringLiteral("Plan\nTitle b"));

    // The same bytes as the "nodes" array of a saved project.
    ProjectModel project = ProjectModel::create(QStringLiteral("P"));
    project.nodes = nodes;
    const std::string file = ProjectFile::serialize(project);
    // The array is cut out of the saved file from its key up to the comma before "filePath", so
    // this relies on the serializer writing that key right after the nodes. Wrapped in braces, the
    // slice must equal the clipboard JSON byte for byte.
    const size_t start = file.find("\"nodes\":");
    const size_t end = file.find(",\"filePath\"");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(copied.json.toStdString(), "{" + file.substr(start, end - start) + "}");

    EXPECT_EQ(NodeClipboard::copy({}).json, QByteArray(R"({"nodes":[]})"));
    EXPECT_TRUE(NodeClipboard::copy({}).text.isEmpty());
}

TEST(NodeClipboardPaste, GivesBackEveryFieldButTheIdAndThePosition)
{
    const NodeModel original = fullNode();
    const QList<NodeModel> pasted =
        NodeClipboard::paste(NodeClipboard::copy({original}).json, {700, 800}, kCanvas, evenTaken);
    ASSERT_EQ(pasted.size(), 1);
    // The new id can't be predicted, so it is taken from the result and the rest is compared as a
    // whole record. A field that fullNode leaves at its default could be lost in the round trip
    // without failing here.
    NodeModel expected = original;
    expected.setId(pasted.first().id());
    expected.setPosition({700, 800});
    EXPECT_EQ(pasted.first(), expected);
    EXPECT_TRUE(pasted.first().completed());
    EXPECT_NE(pasted.first().id(), original.id());
}

TEST(NodeClipboardPaste, PutsTheGroupsTopLeftAtTheTargetAndClampsEachNode)
{
    struct Case {
        const char *name;
        QList<QPointF> copied;
        QPointF target;
        QSizeF canvas;
        QList<QPointF> pasted;
    };
    // The shift is the target minus the group's smallest x and smallest y, which may come from
    // different nodes. In the second case these are 100 and 200, so the shift is (900, 800) and
    // (300, 500) lands on (1200, 1300). Clamping follows the shift, node by node: in the third
    // case 400 + 4500 = 4900 becomes 4800 while the other node stays at 4500, so a group can lose
    // its shape at an edge.
    const Case cases[] = {
        {"one node", {{1234, 56}}, {10, 20}, kCanvas, {{10, 20}}},
        {"a group keeps its shape",
         {{300, 500}, {100, 900}, {650.5, 200}},
         {1000, 1000},
         kCanvas,
         {{1200, 1300}, {1000, 1700}, {1550.5, 1000}}},
        {"near the right edge only the node past it is clamped",
         {{0, 0}, {400, 0}},
         {4500, 100},
         kCanvas,
         {{4500, 100}, {4800, 100}}},
        {"near the bottom edge", {{0, 0}, {0, 300}}, {10, 4700}, kCanvas, {{10, 4700}, {10, 4850}}},
        {"a target off the canvas", {{50, 50}}, {-40, -9000}, kCanvas, {{0, 0}}},
        {"a smaller canvas", {{0, 0}, {0, 600}}, {700, 300}, {800, 600}, {{600, 300}, {600, 450}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<NodeModel> nodes;
        for (qsizetype i = 0; i < c.copied.size(); ++i)
            nodes.append(makeNode(QString::number(i), c.copied.at(i)));
        const QList<NodeModel> pasted =
            NodeClipboard::paste(NodeClipboard::copy(nodes).json, c.target, c.canvas, evenTaken);
        EXPECT_EQ(positionsOf(pasted), c.pasted);
    }
}

TEST(NodeClipboardPaste, GivesFreshIdsAndFollowsDependenciesAmongThePastedNodes)
{
    const QList<NodeModel> nodes = {
        makeNode(QStringLiteral("a"), {0, 0}),
        makeNode(QStringLiteral("b"), {300, 0}, {QStringLiteral("a"), QStringLiteral("outside")}),
        makeNode(QStringLiteral("c"), {600, 0}, {QStringLiteral("b"), QStringLiteral("a")}),
        makeNode(QStringLiteral("d"), {900, 0}, {QStringLiteral("gone")}),
        makeNode(QStringLiteral("e"), {1200, 0}),
    };
    const QList<NodeModel> pasted =
        NodeClipboard::paste(NodeClipboard::copy(nodes).json, {0, 0}, kCanvas, evenTaken);
    ASSERT_EQ(pasted.size(), 5);

    // Five nodes in one millisecond: all different, none taken, all the time as decimal text.
    QSet<QString> ids;
    for (const NodeModel &n : pasted) {
        bool number = false;
        n.id().toLongLong(&number);
        EXPECT_TRUE(number) << n.id().toStdString();
        EXPECT_FALSE(evenTaken(n.id())) << n.id().toStdString();
        ids.insert(n.id());
    }
    EXPECT_EQ(ids.size(), 5);

    const QString a = pasted.at(0).id(), b = pasted.at(1).id();
    EXPECT_EQ(pasted.at(1).dependencies(), (QList<QString>{a, QStringLiteral("outside")}));
    EXPECT_EQ(pasted.at(2).dependencies(), (QList<QString>{b, a}));
    EXPECT_EQ(pasted.at(3).dependencies(), QList<QString>{QStringLiteral("gone")});
    // The order of the copy is kept.
    for (qsizetype i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(pasted.at(i).title(), nodes.at(i).title());
}

TEST(NodeClipboardPaste, TwoCopiedNodesWithOneIdStayTwoAndDependenciesFollowTheFirst)
{
    const QList<NodeModel> nodes = {
        makeNode(QStringLiteral("x"), {0, 0}),
        makeNode(QStringLiteral("x"), {300, 0}),
        makeNode(QStringLiteral("y"), {600, 0}, {QStringLiteral("x")}),
    };
    // With an empty predicate no project id is in the way, yet the two "x" nodes must differ: an
    // id given out earlier in the same paste counts as used.
    const QList<NodeModel> pasted =
        NodeClipboard::paste(NodeClipboard::copy(nodes).json, {0, 0}, kCanvas, {});
    ASSERT_EQ(pasted.size(), 3);
    EXPECT_NE(pasted.at(0).id(), pasted.at(1).id());
    EXPECT_EQ(pasted.at(2).dependencies(), QList<QString>{pasted.at(0).id()});
}

TEST(NodeClipboardPaste, AnythingButAListOfNodesPastesNothing)
{
    // The smallest node a file may hold.
    const std::string node =
        R"({"id":"a","title":"A","body":"","color":1,"position":{"dx":0,"dy":0}})";
    // One bad entry rejects the whole paste: a valid node followed by one with only a title gives
    // nothing, not one node. The 5000 open brackets check that deep nesting ends in an empty
    // result. The literal is split around "\xff" because a raw string would keep the escape as
    // plain text.
    const std::string cases[] = {
        "",
        "Plan\nTitle b",
        "not json",
        "null",
        "[]",
        "42",
        "{}",
        R"({"nodes":null})",
        R"({"nodes":[]})",
        R"({"nodes":{}})",
        R"({"nodes":"a"})",
        R"({"nodes":[1]})",
        R"({"nodes":[{"id":"a"}]})",
        R"({"nodes":[)" + node + R"(,{"title":"no id"}]})",
        R"({"nodes":[)" + node,
        R"({"nodes":[{"id":")"
        "\xff"
        R"(","title":"A","body":"","color":1}]})",
        std::string(5000, '['),
    };
    for (const std::string &json : cases) {
        SCOPED_TRACE(json.substr(0, 80));
        EXPECT_TRUE(NodeClipboard::paste(QByteArrayView(json.data(), qsizetype(json.size())),
                                         {0, 0}, kCanvas, {})
                        .isEmpty());
    }
    // The same smallest node in a properly closed list does paste, so the cases above are not
    // refused merely because it lacks optional fields.
    const std::string one = R"({"nodes":[)" + node + "]}";
    EXPECT_EQ(
        NodeClipboard::paste(QByteArrayView(one.data(), qsizetype(one.size())), {5, 5}, kCanvas, {})
            .size(),
        1);
}

TEST(NodeClipboardPaste, ReadsTheNodesOfAWholeProjectFile)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("P"));
    project.nodes = {makeNode(QStringLiteral("a"), {100, 100}),
                     makeNode(QStringLiteral("b"), {400, 100}, {QStringLiteral("a")})};
    // The file has other keys beside "nodes", which paste has to pass over. The group's corner
    // (100, 100) moves to (0, 0), so x 400 becomes 300.
    const std::string file = ProjectFile::serialize(project);
    const QList<NodeModel> pasted = NodeClipboard::paste(
        QByteArrayView(file.data(), qsizetype(file.size())), {0, 0}, kCanvas, {});
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(positionsOf(pasted), (QList<QPointF>{{0, 0}, {300, 0}}));
    EXPECT_EQ(pasted.at(1).dependencies(), QList<QString>{pasted.at(0).id()});
}

TEST(NodeClipboardDuplicate, OffsetsTheCopiesAndFollowsDependenciesAmongThem)
{
    const QList<NodeModel> nodes = {
        makeNode(QStringLiteral("a"), {100, 200}),
        makeNode(QStringLiteral("b"), {4790, 4845}, {QStringLiteral("a"), QStringLiteral("z")}),
    };
    const QList<NodeModel> copies = NodeClipboard::duplicate(nodes, kCanvas, evenTaken);
    ASSERT_EQ(copies.size(), 2);
    // Copies move by 30 both ways: 4790 + 30 = 4820 and 4845 + 30 = 4875 pass the limits and are
    // pulled back to 4800 and 4850.
    EXPECT_EQ(positionsOf(copies), (QList<QPointF>{{130, 230}, {4800, 4850}}));
    EXPECT_NE(copies.at(0).id(), QStringLiteral("a"));
    EXPECT_NE(copies.at(0).id(), copies.at(1).id());
    EXPECT_FALSE(evenTaken(copies.at(0).id()));
    EXPECT_EQ(copies.at(1).dependencies(),
              (QList<QString>{copies.at(0).id(), QStringLiteral("z")}));
    EXPECT_EQ(copies.at(1).title(), nodes.at(1).title());
    EXPECT_TRUE(NodeClipboard::duplicate({}, kCanvas, {}).isEmpty());
}

} // namespace
