/*
 * Drives the JSON Canvas exporter and importer from outside and checks what passes between them. A
 * project becomes JSON text through the exporter, and that text is either inspected as plain JSON
 * or fed to the importer and compared with the project it came from. Other tests hand the importer
 * hand-written JSON, to pin down what it maps, what it drops and counts, and what it refuses. The
 * helpers turn a result of the wrong kind into a test failure or a marker text, so a test body can
 * work on the value directly. Card sizes come from a callback, because a node itself does not
 * supply the size it is drawn at.
 */
#include "formats/canvas_colors.h"
#include "formats/canvas_exporter.h"
#include "formats/canvas_importer.h"

#include "model/project_file.h"
#include "rules/canvas_geometry.h"
#include "support/export_fixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace nodara;

namespace {

// Cards drawn at a size that depends on the node, as the canvas's layout does.
QSizeF cardSize(const NodeModel &node)
{
    // The .4 makes each height fractional, so a test can tell whether the exporter rounds: three
    // tags give 120.4 + 30 = 150.4, written as 150. The height also varies with the tags, which
    // shows that the callback is asked for the node in question and not once for the whole map.
    return QSizeF(200, 120.4 + 10 * node.tags().size());
}

// Exports with cardSize and parses the text again with Qt's own parser. A parse error is recorded
// but does not stop the test; the caller then works on an empty object.
QJsonObject exported(const ProjectModel &project)
{
    const std::string text = CanvasExporter::toCanvas(project, cardSize);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// For input that should import. On a refusal it records the importer's message as a failure and
// returns an empty result, so a caller keeps running and should assert list sizes before it
// indexes into them.
CanvasImporter::Result imported(const QByteArray &json)
{
    CanvasImporter::ImportResult result = CanvasImporter::import(json, QStringLiteral("In"));
    if (const QString *error = std::get_if<QString>(&result)) {
        ADD_FAILURE() << error->toStdString();
        return {};
    }
    return std::get<CanvasImporter::Result>(result);
}

// For input that should be refused. If the import succeeds, the marker text is returned instead;
// it matches none of the expected messages, so the caller's comparison fails and prints it.
QString importError(const QByteArray &json)
{
    CanvasImporter::ImportResult result = CanvasImporter::import(json, QStringLiteral("In"));
    if (const QString *error = std::get_if<QString>(&result))
        return *error;
    return QStringLiteral("(imported)");
}

// Gives the first node with this id, or null. The pointer goes into the project's own node list,
// so it holds only as long as that list lives unchanged.
const NodeModel *nodeWithId(const ProjectModel &project, const QString &id)
{
    for (const NodeModel &node : project.nodes) {
        if (node.id() == id)
            return &node;
    }
    return nullptr;
}

} // namespace

TEST(CanvasExporter, FollowsJsonCanvasRules)
{
    const ProjectModel project = test::exportFixture();
    const QJsonObject canvas = exported(project);
    const QJsonArray nodes = canvas.value(QLatin1String("nodes")).toArray();
    const QJsonArray edges = canvas.value(QLatin1String("edges")).toArray();
    // One canvas node for each card and one for each comment box, which is exported as a group.
    ASSERT_EQ(nodes.size(), project.nodes.size() + project.commentBoxes.size());

    const QRegularExpression colour(QStringLiteral("^#[0-9A-F]{6}$"));
    QSet<QString> ids;
    for (const QJsonValue &value : nodes) {
        const QJsonObject node = value.toObject();
        const QString id = node.value(QLatin1String("id")).toString();
        SCOPED_TRACE(id.toStdString());
        // The set is filled across cards and groups alike, because they share one id space in the
        // canvas. It is used again below, where an edge's id must not equal a node's.
        EXPECT_FALSE(ids.contains(id));
        ids.insert(id);
        for (const char *key : {"x", "y", "width", "height"}) {
            const QJsonValue number = node.value(QLatin1String(key));
            // Without this check a missing key would read as 0, which is a whole number and would
            // pass the next line.
            ASSERT_TRUE(number.isDouble()) << key;
            EXPECT_EQ(number.toDouble(), std::round(number.toDouble())) << key;
        }
        const QString type = node.value(QLatin1String("type")).toString();
        if (type == QLatin1String("group")) {
            // The expected values belong to the fixture's first comment box, so this branch
            // assumes that the fixture has only that one. It ends with continue because the checks
            // below look up a card by its id, and a group has none.
            const CommentBoxModel &box = project.commentBoxes[0];
            EXPECT_EQ(id, box.id);
            EXPECT_EQ(node.value(QLatin1String("label")).toString(), box.text);
            EXPECT_EQ(node.value(QLatin1String("x")).toInt(), 51);
            EXPECT_EQ(node.value(QLatin1String("y")).toInt(), 550);
            EXPECT_EQ(node.value(QLatin1String("width")).toInt(), 320);
            EXPECT_EQ(node.value(QLatin1String("height")).toInt(), 140);
            continue;
        }
        ASSERT_EQ(type, QLatin1String("text"));
        const NodeModel *source = nodeWithId(project, id);
        // Stops the test here, since source is dereferenced below.
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(colour.match(node.value(QLatin1String("color")).toString()).hasMatch());
        // The title must be the whole first line: either a line break follows it or the text ends
        // there. A plain prefix check would also accept a longer title that merely begins the same
        // way.
        EXPECT_TRUE(node.value(QLatin1String("text"))
                        .toString()
                        .startsWith(QLatin1String("# ") + source->title() + u'\n') ||
                    node.value(QLatin1String("text")).toString() ==
                        QLatin1String("# ") + source->title());
        EXPECT_EQ(node.value(QLatin1String("height")).toInt(),
                  std::lround(cardSize(*source).height()));
    }
    const QJsonObject plan = nodes[1].toObject();
    EXPECT_EQ(plan.value(QLatin1String("x")).toInt(), 100);
    EXPECT_EQ(plan.value(QLatin1String("y")).toInt(), 201);
    // 120.4 plus 10 for each of three tags is 150.4, rounded to 150.
    EXPECT_EQ(plan.value(QLatin1String("height")).toInt(), 150);
    // 0x80FF5722: the alpha is dropped.
    EXPECT_EQ(plan.value(QLatin1String("color")).toString(), QStringLiteral("#FF5722"));

    // Every dependency between existing nodes, once, prerequisite to dependent; none to "ghost".
    QStringList pairs;
    for (const QJsonValue &value : edges) {
        const QJsonObject edge = value.toObject();
        EXPECT_FALSE(ids.contains(edge.value(QLatin1String("id")).toString()));
        EXPECT_EQ(edge.value(QLatin1String("toEnd")).toString(), QStringLiteral("arrow"));
        pairs.append(edge.value(QLatin1String("fromNode")).toString() + QLatin1String(">") +
                     edge.value(QLatin1String("toNode")).toString());
    }
    // The lists are compared in order, so this also fixes the order of the edges: they are grouped
    // by dependent, and within "test" the prerequisites keep their order. "test" and "review"
    // depend on each other, and both directions are written; a cycle is not broken up.
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("plan>build"), QStringLiteral("build>test"),
                                  QStringLiteral("review>test"), QStringLiteral("test>review")}));
}

// A card and two comment boxes all carry the id "same". A taken id gets "-box" appended until it
// is free, so the second clash ends as "same-box-box". The ids are sorted before the comparison,
// so the test does not depend on the order in which the nodes are written.
TEST(CanvasExporter, EveryCanvasNodeIdIsUnique)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Ids"));
    NodeModel node;
    node.setId(QStringLiteral("same"));
    project.nodes = {node};
    CommentBoxModel box;
    box.id = QStringLiteral("same");
    project.commentBoxes = {box, box};
    const QJsonArray nodes = exported(project).value(QLatin1String("nodes")).toArray();
    QStringList ids;
    for (const QJsonValue &value : nodes)
        ids.append(value.toObject().value(QLatin1String("id")).toString());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("same"), QStringLiteral("same-box"),
                                QStringLiteral("same-box-box")}));
    // The importer drops a node whose id was already used, so both boxes come back only if the
    // exported ids really differ.
    EXPECT_EQ(imported(QJsonDocument(exported(project)).toJson()).project.commentBoxes.size(), 2);
}

// The top byte of the ARGB value is cut off whatever it holds, and leading zeros stay: 0x800A0B0C
// becomes #0A0B0C, six digits and not five.
TEST(CanvasExporter, ColourTextDropsAlpha)
{
    const std::pair<quint32, const char *> cases[] = {
        {0xFF000000, "#000000"}, {0x00FFFFFF, "#FFFFFF"}, {0x800A0B0C, "#0A0B0C"}};
    for (const auto &[argb, text] : cases)
        EXPECT_EQ(CanvasExporter::colorText(argb), QString::fromLatin1(text));
}

// One node of each type, each with the fields that go with it. A count of 0 skipped shows that the
// importer knows all of these fields, including "subpath" and an edge's "toEnd".
TEST(CanvasImporter, MapsEveryNodeType)
{
    const CanvasImporter::Result result = imported(R"({"nodes":[
        {"id":"t","type":"text","x":10,"y":20,"width":250,"height":60,"text":"## Hello\nworld","color":"3"},
        {"id":"f","type":"file","x":300,"y":20,"width":250,"height":60,"file":"notes/plan.md","subpath":"#Goals"},
        {"id":"l","type":"link","x":600,"y":20,"width":250,"height":60,"url":"https://example.com/x","color":"#00ff7F"},
        {"id":"g","type":"group","x":0,"y":0,"width":900,"height":300,"label":"Area"}],
      "edges":[{"id":"e","fromNode":"t","toNode":"l"},{"id":"e2","fromNode":"f","toNode":"l","toEnd":"arrow"}]})");
    EXPECT_EQ(result.skipped, 0);
    const ProjectModel &project = result.project;
    EXPECT_EQ(project.name, QStringLiteral("In"));
    ASSERT_EQ(project.nodes.size(), 3);
    const NodeModel &text = project.nodes[0];
    // The first line gives the title, without its heading marks, and the rest becomes the body.
    EXPECT_EQ(text.title(), QStringLiteral("Hello"));
    EXPECT_EQ(text.body(), QStringLiteral("world"));
    // Preset colours are numbered from 1 in the file and from 0 in the table, so "3" is entry 2.
    EXPECT_EQ(text.color(), kCanvasPresetColors[2]);
    EXPECT_EQ(text.position(), QPointF(10, 20));
    const NodeModel &file = project.nodes[1];
    // The title is the last part of the path, while the link keeps the full path with the subpath
    // appended.
    EXPECT_EQ(file.title(), QStringLiteral("plan.md"));
    EXPECT_EQ(file.links(), QList<QString>{QStringLiteral("notes/plan.md#Goals")});
    EXPECT_EQ(file.color(), kDefaultNodeColor);
    const NodeModel &link = project.nodes[2];
    EXPECT_EQ(link.links(), QList<QString>{QStringLiteral("https://example.com/x")});
    // Hex digits are read in either case, and the colour is made opaque by setting the alpha to
    // FF.
    EXPECT_EQ(link.color(), 0xFF00FF7Fu);
    // An edge is stored at its toNode as a dependency on its fromNode, in the order of the edges.
    // The first edge names no "toEnd" and still counts as prerequisite to dependent.
    EXPECT_EQ(link.dependencies(), (QList<QString>{QStringLiteral("t"), QStringLiteral("f")}));
    ASSERT_EQ(project.commentBoxes.size(), 1);
    EXPECT_EQ(project.commentBoxes[0].text, QStringLiteral("Area"));
    EXPECT_EQ(project.commentBoxes[0].size, QSizeF(900, 300));
    // The content reaches only to 900, so the canvas keeps its default size.
    EXPECT_EQ(project.canvasWidth, kDefaultCanvasSize);
}

// Dropping something is not an error: the import goes on and adds one for each node, edge or field
// it left out. In the last edge case the label and the repeated edge make 2, while the first edge
// still gives its one dependency. The nodes column counts cards only, so the group cases give 0
// and 1. A missing width, height or text is not counted.
TEST(CanvasImporter, SkipsAndCountsWhatItCannotKeep)
{
    struct Case {
        const char *name;
        const char *json;
        int skipped;
        qsizetype nodes;
        qsizetype dependencies;
    };
    const Case cases[] = {
        {"unknown node type", R"({"nodes":[{"id":"a","type":"sticker","x":0,"y":0}]})", 1, 0, 0},
        {"unknown node field",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0,"text":"a","mood":1}]})", 1, 1, 0},
        {"a field another type uses",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0,"url":"u"}]})", 1, 1, 0},
        {"group background",
         R"({"nodes":[{"id":"g","type":"group","x":0,"y":0,"width":9,"height":9,"background":"b.png"}]})",
         1, 0, 0},
        {"unknown top-level field", R"({"nodes":[],"edges":[],"meta":{}})", 1, 0, 0},
        {"bad colour", R"({"nodes":[{"id":"a","type":"text","x":0,"y":0,"color":"7"}]})", 1, 1, 0},
        {"duplicate node id",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0},{"id":"a","type":"text","x":5,"y":0}]})",
         1, 1, 0},
        {"edge to a missing node",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0}],"edges":[{"id":"e","fromNode":"a","toNode":"zz"}]})",
         1, 1, 0},
        {"edge to a group",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0},{"id":"g","type":"group","x":0,"y":0,"width":9,"height":9}],"edges":[{"id":"e","fromNode":"g","toNode":"a"}]})",
         1, 1, 0},
        {"edge label and a repeated edge",
         R"({"nodes":[{"id":"a","type":"text","x":0,"y":0},{"id":"b","type":"text","x":0,"y":0}],"edges":[{"id":"e","fromNode":"a","toNode":"b","label":"why"},{"id":"f","fromNode":"a","toNode":"b"}]})",
         2, 2, 1},
        {"an empty canvas", "{}", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasImporter::Result result = imported(c.json);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.project.nodes.size(), c.nodes);
        qsizetype dependencies = 0;
        for (const NodeModel &node : result.project.nodes)
            dependencies += node.dependencies().size();
        EXPECT_EQ(dependencies, c.dependencies);
    }
}

// Input of the wrong shape stops the whole import, unlike the unknown extras that are merely
// counted. An object with other members but neither "nodes" nor "edges" is refused, although the
// bare {} imports as an empty canvas. Messages are matched with contains, so the importer may put
// more text around them.
TEST(CanvasImporter, RefusesWhatIsNotJsonCanvas)
{
    struct Case {
        const char *name;
        QByteArray json;
        const char *error;
    };
    const Case cases[] = {
        {"not JSON", "nodes: []", "not a JSON Canvas file: not JSON"},
        {"not an object", "[1, 2]", "not a JSON Canvas file: the text is not a JSON object"},
        {"neither nodes nor edges", R"({"id":"p","name":"x"})",
         "not a JSON Canvas file: it has no \"nodes\" and no \"edges\""},
        {"nodes not a list", R"({"nodes":{}})", "\"nodes\" must be an array"},
        {"a project file's node has no type",
         R"({"id":"p","nodes":[{"id":"a","title":"t","position":{"dx":0,"dy":0}}]})",
         "nodes[0]: \"type\" is missing"},
        {"a node without coordinates", R"({"nodes":[{"id":"a","type":"text"}]})",
         "nodes[0]: \"x\" is missing"},
        {"an edge without its ends", R"({"edges":[{"id":"e"}]})",
         "edges[0]: \"fromNode\" is missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = importError(c.json);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(CanvasImporter, ShiftsNegativeCoordinatesAndGrowsTheCanvas)
{
    // The least x is -500, from a, and the least y is -20, from b: the two axes are taken
    // separately, and the whole map moves by (500, 20). The group moves along with the cards.
    const CanvasImporter::Result result = imported(R"({"nodes":[
        {"id":"a","type":"text","x":-500,"y":100,"width":200,"height":100,"text":"A"},
        {"id":"b","type":"text","x":7000,"y":-20,"width":300,"height":100,"text":"B"},
        {"id":"g","type":"group","x":0,"y":6000,"width":100,"height":100,"label":""}]})");
    const ProjectModel &project = result.project;
    ASSERT_EQ(project.nodes.size(), 2);
    // Just onto the canvas: the least x and the least y land on its edges.
    EXPECT_EQ(result.shift, QPointF(500, 20));
    EXPECT_EQ(project.nodes[0].position(), QPointF(0, 120));
    EXPECT_EQ(project.nodes[1].position(), QPointF(7500, 0));
    EXPECT_EQ(project.commentBoxes[0].position, QPointF(500, 6020));
    // The right edge of b (7500 + 300) and the bottom of the box (6120), with the margin.
    EXPECT_EQ(project.canvasWidth, 7840);
    // The margin is 40 on both axes: 7800 + 40 and 6120 + 40.
    EXPECT_EQ(project.canvasHeight, 6160);
}

// Exported and imported again: a map inside the canvas comes back within the export's rounding
// (0.5); a map reaching out is moved, all of it by one amount, no further than onto the canvas.
TEST(CanvasFormat, RoundTripMovesTheMapOnlyAsFarAsItMust)
{
    struct Case {
        const char *name;
        QList<QPointF> nodes;
        QPointF box;
        QPointF shift; // what the import reports, after the export's rounding
    };
    const Case cases[] = {
        {"inside the canvas", {{10, 50.5}, {300.25, 1000}}, {40, 20.5}, {0, 0}},
        {"on the edge", {{0, 0}, {300, 1000}}, {0, 700}, {0, 0}},
        // -20.5 is written as -21.
        {"partly negative", {{10, 50.5}, {300, 1000}}, {40, -20.5}, {0, 21}},
        {"far out", {{-5000, -3000.4}, {-4000, 2000}}, {-4500, 0}, {5000, 3000}},
    };
    // Each map has its cards and one comment box, because the box counts towards the shift as
    // well: in "partly negative" it is the box alone that reaches out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectModel original = ProjectModel::create(QStringLiteral("Trip"));
        for (qsizetype i = 0; i < c.nodes.size(); ++i) {
            NodeModel node;
            node.setId(QString::number(i));
            node.setTitle(QStringLiteral("Node ") + QString::number(i));
            node.setPosition(c.nodes[i]);
            original.nodes.append(node);
        }
        CommentBoxModel box;
        box.id = QStringLiteral("box");
        box.text = QStringLiteral("Note");
        box.position = c.box;
        box.size = {200, 100};
        original.commentBoxes = {box};

        const CanvasImporter::Result result =
            imported(QByteArray::fromStdString(CanvasExporter::toCanvas(original, cardSize)));
        // The export writes whole numbers, so the shift is whole too. For "far out", -3000.4 is
        // written as -3000 and the shift is 3000.
        EXPECT_EQ(result.shift, c.shift);
        ASSERT_EQ(result.project.nodes.size(), c.nodes.size());
        for (qsizetype i = 0; i < c.nodes.size(); ++i) {
            // With the one expected shift taken off, only the rounding may remain. For -20.5 in
            // the box, the file holds -21, the import gives 0, and 0 - 21 differs by exactly 0.5.
            const QPointF moved = result.project.nodes[i].position() - c.shift;
            EXPECT_LE(std::abs(moved.x() - c.nodes[i].x()), 0.5) << i;
            EXPECT_LE(std::abs(moved.y() - c.nodes[i].y()), 0.5) << i;
        }
        ASSERT_EQ(result.project.commentBoxes.size(), 1);
        const QPointF boxMoved = result.project.commentBoxes[0].position - c.shift;
        EXPECT_LE(std::abs(boxMoved.x() - c.box.x()), 0.5);
        EXPECT_LE(std::abs(boxMoved.y() - c.box.y()), 0.5);
    }
}

// An axis that did not move is left out of the sentence, and with no movement there is no
// sentence. Exactly 1 takes the singular. The import only shifts towards larger coordinates, so
// "right" and "down" are the directions tested.
TEST(CanvasImporter, ShiftTextSaysHowFarTheMapMoved)
{
    EXPECT_EQ(CanvasImporter::shiftText({0, 0}), QString());
    EXPECT_EQ(CanvasImporter::shiftText({0, 21}),
              QStringLiteral("Moved the map 21 units down to fit the canvas."));
    EXPECT_EQ(CanvasImporter::shiftText({1, 0}),
              QStringLiteral("Moved the map 1 unit right to fit the canvas."));
    EXPECT_EQ(
        CanvasImporter::shiftText({500, 20.5}),
        QStringLiteral("Moved the map 500 units right and 20.5 units down to fit the canvas."));
}

// The limit applies after the shift. With -100 the far card lands on 999100 and still fits with
// its width and margin; with -1000 it lands on 1000000, already the largest side, and its own
// width takes it over.
TEST(CanvasImporter, RefusesAMapLargerThanTheLargestCanvas)
{
    const QByteArray fits = QByteArrayLiteral(
        R"({"nodes":[{"id":"a","type":"text","x":-100,"y":0},{"id":"b","type":"text","x":999000,"y":0}]})");
    EXPECT_LE(imported(fits).project.canvasWidth, kMaxCanvasSide);
    const QByteArray tooWide = QByteArrayLiteral(
        R"({"nodes":[{"id":"a","type":"text","x":-1000,"y":0},{"id":"b","type":"text","x":999000,"y":0}]})");
    EXPECT_TRUE(importError(tooWide).startsWith(QLatin1String("the map is too large")))
        << importError(tooWide).toStdString();
    // x plus width exceeds the range of a double and becomes infinite; that must end in the same
    // refusal.
    const QByteArray huge = QByteArrayLiteral(
        R"({"nodes":[{"id":"a","type":"text","x":1e308,"y":1e308,"width":1e308,"height":1}]})");
    EXPECT_TRUE(importError(huge).startsWith(QLatin1String("the map is too large")));
}

// Compares the fixture with itself after export, import, saving and reading back. No skipped items
// means that the exporter wrote nothing the importer does not know.
TEST(CanvasFormat, RoundTripKeepsNodesAndCommentBoxes)
{
    const ProjectModel original = test::exportFixture();
    const std::string text = CanvasExporter::toCanvas(original, cardSize);
    const CanvasImporter::Result result = imported(QByteArray::fromStdString(text));
    EXPECT_EQ(result.skipped, 0);

    // The imported project saves and reads back as a project file.
    const ProjectFile::ReadResult reread =
        ProjectFile::parse(QByteArray::fromStdString(ProjectFile::serialize(result.project)));
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold a QString; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(reread))
        << std::get<QString>(reread).toStdString();
    const ProjectModel &project = std::get<ProjectModel>(reread);
    EXPECT_EQ(project, result.project);

    ASSERT_EQ(project.nodes.size(), original.nodes.size());
    for (qsizetype i = 0; i < original.nodes.size(); ++i) {
        const NodeModel &before = original.nodes[i];
        const NodeModel &after = project.nodes[i];
        SCOPED_TRACE(before.id().toStdString());
        EXPECT_EQ(after.id(), before.id());
        EXPECT_EQ(after.title(), before.title());
        // JSON Canvas has no fields of its own for goal, dates, tags or completion, so these
        // survive only if the exporter writes them where the importer reads them back.
        EXPECT_EQ(after.body(), before.body());
        EXPECT_EQ(after.goal(), before.goal());
        EXPECT_EQ(after.startDate(), before.startDate());
        EXPECT_EQ(after.endDate(), before.endDate());
        // The alpha does not survive the export, so a half-transparent 0x80FF5722 is expected back
        // as 0xFFFF5722.
        EXPECT_EQ(after.color(), before.color() | 0xFF000000u);
        EXPECT_EQ(after.links(), before.links());
        EXPECT_EQ(after.tags(), before.tags());
        EXPECT_EQ(after.completed(), before.completed());
        // Dependencies on ids that no node has get no edge, so they are taken out of the expected
        // list; the rest must keep its order.
        QList<QString> dependencies;
        for (const QString &id : before.dependencies()) {
            if (nodeWithId(original, id))
                dependencies.append(id);
        }
        EXPECT_EQ(after.dependencies(), dependencies);
        // No shift is taken off here, so this holds only while the fixture lies within the canvas.
        EXPECT_LE(std::abs(after.position().x() - before.position().x()), 0.5);
        EXPECT_LE(std::abs(after.position().y() - before.position().y()), 0.5);
    }
    ASSERT_EQ(project.commentBoxes.size(), 1);
    const CommentBoxModel &before = original.commentBoxes[0];
    const CommentBoxModel &after = project.commentBoxes[0];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.text, before.text);
    EXPECT_LE(std::abs(after.position.x() - before.position.x()), 0.5);
    EXPECT_LE(std::abs(after.position.y() - before.position.y()), 0.5);
    EXPECT_LE(std::abs(after.size.width() - before.size.width()), 0.5);
    EXPECT_LE(std::abs(after.size.height() - before.size.height()), 0.5);
}
