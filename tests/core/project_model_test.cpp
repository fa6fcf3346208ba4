/*
 * Checks how projects and comment boxes are read from JSON and written back, which defaults fill
 * absent or null keys, and the exact message for input that breaks a rule. The sample texts are
 * kept in the very form the writer produces, so a round trip can be compared byte for byte. Error
 * cases compare whole messages, which makes their wording and the path to the faulty key part of
 * what is tested. The last tests turn to newly created projects, the debug text, equality and
 * hashing.
 */
#include "model/project_model.h"

#include "support/json_test_support.h"

#include <QtCore/QUuid>

using namespace nodara;
using nodara::test::mustFail;
using nodara::test::mustRead;
using nodara::test::writeRecord;

namespace {

// The colour 4288585374 is above 2147483647, the largest signed 32-bit value, so it has to be read
// and written as an unsigned or wider number. Key order and the ".0" in the position matter as
// well, because this text is compared after being written again.
constexpr std::string_view kNode =
    R"({"id":"n1","title":"T","body":"","position":{"dx":1.0,"dy":2.0},"color":4288585374,)"
    R"("dependencies":[],"tags":[],"links":[],"dependsOn":null,"completed":false,"goal":null,)"
    R"("url":null,"startDate":null,"endDate":null})";

// The canonical text of a project with one node and one comment box.
std::string projectJson()
{
    // The details are chosen to be easy to lose: letters beyond ASCII stay unescaped while quotes
    // are escaped, createdAt has no "Z" but lastModified does, and 6000.0 must keep its fraction.
    return std::string(R"({"id":"6c1f3a52-8d2b-4a8e-9f0e-2b7f5d9c1a00","name":"Ünïcode \"map\"",)"
                       R"("createdAt":"2025-03-04T09:05:07.123","nodes":[)") +
           std::string(kNode) +
           R"(],"filePath":"/home/me/maps/a.nodx","status":"On Hold",)"
           R"("lastModified":"2025-03-05T10:00:00.000Z","tags":["x","y"],"canvasWidth":6000.0,)"
           R"("canvasHeight":4500.5,"commentBoxes":[{"id":"1712345678901","text":"note",)"
           R"("position":{"x":10.0,"y":20.0},"size":{"width":300.0,"height":150.0}}]})";
}

// A minimal project object with extra text spliced in before the closing brace.
std::string minimalProject(const std::string &extra = {})
{
    // The object is left open after createdAt, so extra text must begin with a comma. Without any,
    // the result holds just the three keys that a project cannot do without.
    return R"({"id":"p","name":"n","createdAt":"2025-01-01T00:00:00.000")" + extra + "}";
}

TEST(ProjectModelJson, RoundTripsFieldsAndBytes)
{
    const std::string json = projectJson();
    const ProjectModel project = mustRead<ProjectModel>(json);
    EXPECT_EQ(project.name, QStringLiteral("Ünïcode \"map\""));
    EXPECT_EQ(project.nodes.size(), 1);
    EXPECT_EQ(project.status, QStringLiteral("On Hold"));
    // The trailing "Z" in the text has to survive as a UTC flag; otherwise the written time would
    // lose it and the byte comparison below would fail.
    EXPECT_TRUE(project.lastModified.isUtc());
    EXPECT_EQ(project.canvasHeight, 4500.5);
    ASSERT_EQ(project.commentBoxes.size(), 1);
    EXPECT_EQ(project.commentBoxes.first().size, QSizeF(300, 150));
    // Fails on any change of key order, spacing, escaping or number format in the writer, even
    // when the values themselves are right.
    EXPECT_EQ(writeRecord(project), json);
    EXPECT_EQ(mustRead<ProjectModel>(writeRecord(project)), project);
}

TEST(ProjectModelJson, AbsentKeysTakeTheirDefaults)
{
    // A missing lastModified becomes the time of reading, which cannot be known exactly. The clock
    // is therefore read first and serves as a lower bound.
    const qint64 before = DateTime::currentLocal().microsecondsSinceEpoch();
    const ProjectModel project = mustRead<ProjectModel>(minimalProject());
    EXPECT_TRUE(project.nodes.isEmpty());
    EXPECT_FALSE(project.filePath.has_value());
    EXPECT_EQ(project.status, QStringLiteral("Active"));
    EXPECT_FALSE(project.lastModified.isUtc());
    EXPECT_GE(project.lastModified.microsecondsSinceEpoch(), before);
    EXPECT_EQ(project.canvasWidth, 5000.0);
    EXPECT_EQ(project.canvasHeight, 5000.0);
    EXPECT_TRUE(project.tags.isEmpty());
    EXPECT_TRUE(project.commentBoxes.isEmpty());

    // An explicit null has to act like an absent key for each optional field, so reading must
    // succeed and give the same defaults.
    const ProjectModel nulls = mustRead<ProjectModel>(minimalProject(
        R"(,"nodes":null,"filePath":null,"status":null,"lastModified":null,"tags":null,)"
        R"("canvasWidth":null,"canvasHeight":null,"commentBoxes":null)"));
    EXPECT_EQ(nulls.status, QStringLiteral("Active"));
    EXPECT_EQ(nulls.canvasWidth, 5000.0);
}

TEST(ProjectModelJson, KeepsAnyStatusTextAndReadsTagsAsText)
{
    // Tags that are not strings turn into their JSON text instead of failing: 3.0 keeps its ".0",
    // null becomes the word "null", and an object becomes compact JSON. The unknown status
    // "Archived" is kept as it stands.
    const ProjectModel project = mustRead<ProjectModel>(
        minimalProject(R"(,"status":"Archived","tags":[1,"x",2.5,3.0,true,null,{"a":1}])"));
    EXPECT_EQ(project.status, QStringLiteral("Archived"));
    const QList<QString> expected = {QStringLiteral("1"),        QStringLiteral("x"),
                                     QStringLiteral("2.5"),      QStringLiteral("3.0"),
                                     QStringLiteral("true"),     QStringLiteral("null"),
                                     QStringLiteral("{\"a\":1}")};
    EXPECT_EQ(project.tags, expected);
}

TEST(ProjectModelJson, AcceptsAnyNumberForTheCanvasSize)
{
    // The integer 7000 and the exponent form 1e4 must both be read as floating-point values, the
    // second as 10000.
    const ProjectModel project =
        mustRead<ProjectModel>(minimalProject(R"(,"canvasWidth":7000,"canvasHeight":1e4)"));
    EXPECT_EQ(project.canvasWidth, 7000.0);
    EXPECT_EQ(project.canvasHeight, 10000.0);
}

TEST(ProjectModelJson, BrokenRulesNameTheKeyAndTheIndex)
{
    // Each pair holds an input and its complete message. Messages say "or null" only for optional
    // keys. In the node cases a valid node comes first, so the faulty one must be reported as
    // index 1, not 0. Nested faults build a path from the outside in, as in commentBoxes[0], then
    // "size", then "width".
    const std::pair<std::string, const char *> cases[] = {
        {R"({"name":"n","createdAt":"2025-01-01"})", R"("id" is missing)"},
        {R"({"id":1,"name":"n","createdAt":"2025-01-01"})",
         R"("id" must be a string, not a number)"},
        {R"({"id":"p","createdAt":"2025-01-01"})", R"("name" is missing)"},
        {R"({"id":"p","name":"n"})", R"("createdAt" is missing)"},
        {R"({"id":"p","name":"n","createdAt":"yesterday"})",
         R"("createdAt" is not a date-time: "yesterday")"},
        {minimalProject(R"(,"lastModified":"soon")"),
         R"("lastModified" is not a date-time: "soon")"},
        {minimalProject(R"(,"nodes":{})"),
         R"("nodes" must be an array of objects or null, not an object)"},
        {minimalProject(R"(,"nodes":[)" + std::string(kNode) + R"(,7])"),
         "nodes[1] must be an object, not a number"},
        {minimalProject(R"(,"nodes":[)" + std::string(kNode) + R"(,{"id":"n2"}])"),
         R"(nodes[1]: "title" is missing)"},
        {minimalProject(R"(,"status":false)"),
         R"("status" must be a string or null, not a boolean)"},
        {minimalProject(R"(,"tags":"a")"), R"("tags" must be an array or null, not a string)"},
        {minimalProject(R"(,"canvasWidth":"wide")"),
         R"("canvasWidth" must be a number or null, not a string)"},
        {minimalProject(R"(,"commentBoxes":[{"text":"x"}])"),
         R"(commentBoxes[0]: "id" is missing)"},
        {minimalProject(R"(,"commentBoxes":[{"id":"c","position":[0,0]}])"),
         R"(commentBoxes[0]: "position" must be an object or null, not an array)"},
        {minimalProject(R"(,"commentBoxes":[{"id":"c","size":{"width":"9"}}])"),
         R"(commentBoxes[0]: "size": "width" must be a number or null, not a string)"},
    };
    for (const auto &[json, message] : cases)
        EXPECT_EQ(mustFail<ProjectModel>(json), QString::fromUtf8(message)) << json;
}

TEST(CommentBoxModelJson, MissingGeometryTakesTheDefaults)
{
    // Defaults apply to each coordinate on its own. A position with only x 5 becomes (5, 0), and a
    // size with only height 50 becomes 200 by 50. Null or missing geometry gives (0, 0) and 200 by
    // 100.
    const std::pair<const char *, CommentBoxModel> cases[] = {
        {R"({"id":"c"})", {QStringLiteral("c"), QString(), {0, 0}, {200, 100}}},
        {R"({"id":"c","text":null,"position":null,"size":null})",
         {QStringLiteral("c"), QString(), {0, 0}, {200, 100}}},
        {R"({"id":"c","text":"t","position":{"x":5},"size":{"height":50}})",
         {QStringLiteral("c"), QStringLiteral("t"), {5, 0}, {200, 50}}},
    };
    for (const auto &[json, expected] : cases)
        EXPECT_EQ(mustRead<CommentBoxModel>(json), expected) << json;
}

TEST(ProjectModel, CreateMakesAFreshActiveProject)
{
    const ProjectModel project = ProjectModel::create(QStringLiteral("Roadmap"));
    // QUuid::fromString returns a null id for text it cannot parse, so the next check proves that
    // the id is a well-formed UUID.
    const QUuid id = QUuid::fromString(project.id);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
    // 36 characters are 32 hex digits and 4 hyphens. fromString would also accept the form in
    // braces, which has 38, so the length has to be checked separately.
    EXPECT_EQ(project.id.size(), 36);
    EXPECT_EQ(project.name, QStringLiteral("Roadmap"));
    // Both times must come out equal; two separate readings of the clock could differ by some
    // microseconds.
    EXPECT_EQ(project.createdAt, project.lastModified);
    EXPECT_FALSE(project.createdAt.isUtc());
    EXPECT_EQ(project.status, QStringLiteral("Active"));
    EXPECT_EQ(project.canvasWidth, 5000.0);
    EXPECT_FALSE(project.filePath.has_value());
    EXPECT_NE(ProjectModel::create(QStringLiteral("Roadmap")).id, project.id);
}

TEST(ProjectModel, TextFormCountsNodesAndBoxes)
{
    QString text;
    // The temporary QDebug ends with this statement, so its output is complete in text before the
    // checks below read it.
    QDebug(&text) << mustRead<ProjectModel>(projectJson());
    EXPECT_TRUE(text.contains(QStringLiteral("nodes: 1, filePath: \"/home/me/maps/a.nodx\"")))
        << text.toStdString();
    // QDebug may add a space after each item, depending on its spacing state, so both endings are
    // accepted.
    EXPECT_TRUE(text.endsWith(QStringLiteral("commentBoxes: 1) ")) ||
                text.endsWith(QStringLiteral("commentBoxes: 1)")))
        << text.toStdString();
}

TEST(ProjectModel, EqualityFollowsFieldsAndHashFollowsEquality)
{
    const ProjectModel a = mustRead<ProjectModel>(projectJson());
    ProjectModel b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Changes a value deep inside the copy. The Qt list detaches on this write, so the project it
    // was copied from stays as it was.
    b.nodes.first().setCompleted(true);
    EXPECT_NE(a, b);
    // Different values may share a hash in general. This check works because the inputs are fixed,
    // and it shows that a node's content feeds the hash, not just the number of nodes.
    EXPECT_NE(qHash(a), qHash(b));
    // Starts again from an equal copy, so that the comment box text is the single difference in
    // the checks that follow.
    b = a;
    b.commentBoxes.first().text = QStringLiteral("changed");
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

} // namespace
