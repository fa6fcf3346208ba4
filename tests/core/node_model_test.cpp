/*
 * Pins the JSON form of a node, its value semantics and the duration and links derived from it.
 * Most JSON tests start from nodeJson(), which yields one complete object and can swap or drop a
 * single key, so a test differs from the good record in one place. That text goes through
 * mustRead() or mustFail(), and writeRecord() turns a record back into text for an exact
 * comparison. The remaining tests build nodes with setters, and the tests that count days fix the
 * time zone first because the result depends on it.
 */
#include "model/comment_box_model.h"
#include "model/link_model.h"
#include "model/node_model.h"
#include "model/project_model.h"

#include "support/json_test_support.h"

#include <QtCore/QSet>

using namespace nodara;
using nodara::test::mustFail;
using nodara::test::mustRead;
using nodara::test::writeRecord;

namespace {

// A node object with every key, in file order; `replace` swaps in other text for one key's
// "KEY":VALUE pair ("" drops the key).
std::string nodeJson(const std::string &key = {}, const std::string &replacement = {})
{
    // The order here is the order the writer is expected to use, since one test compares the
    // written text with this text byte for byte. A new key has to go in at the place where it is
    // written.
    const std::pair<std::string, std::string> pairs[] = {
        {"id", R"("id":"n1")"},
        {"title", R"("title":"Plan")"},
        {"body", R"("body":"Write it \"down\"")"},
        {"position", R"("position":{"dx":100.0,"dy":-20.5})"},
        {"color", R"("color":4284955319)"},
        {"dependencies", R"("dependencies":["n0"])"},
        {"tags", R"("tags":["a","b"])"},
        {"links", R"("links":["https://example.org","C:\\docs\\plan.pdf"])"},
        {"dependsOn", R"("dependsOn":"legacy")"},
        {"completed", R"("completed":true)"},
        {"goal", R"("goal":"Ship")"},
        {"url", R"("url":"https://u.example")"},
        {"startDate", R"("startDate":"2025-03-04T09:05:07.123")"},
        {"endDate", R"("endDate":"2025-03-06T09:05:07.123456")"},
    };
    std::string json = "{";
    for (const auto &[name, pair] : pairs) {
        // With the default empty key no name matches and the complete object comes out. The
        // replacement is inserted as it stands, so it may hold a wrong type or even two pairs.
        const std::string &text = name == key ? replacement : pair;
        if (text.empty())
            continue;
        // Testing the length rather than the position keeps the commas right when the first key is
        // dropped: the text is still just "{" then, and the next pair gets no comma before it.
        if (json.size() > 1)
            json += ',';
        json += text;
    }
    return json + "}";
}

TEST(NodeModelJson, ReadsEveryFieldAndWritesTheSameBytesBack)
{
    const std::string json = nodeJson();
    const NodeModel node = mustRead<NodeModel>(json);
    EXPECT_EQ(node.id(), QStringLiteral("n1"));
    EXPECT_EQ(node.body(), QStringLiteral("Write it \"down\""));
    EXPECT_EQ(node.position(), QPointF(100.0, -20.5));
    EXPECT_EQ(node.color(), 0xFF673AB7u);
    EXPECT_EQ(node.links().at(1), QStringLiteral("C:\\docs\\plan.pdf"));
    EXPECT_EQ(node.dependsOn(), QStringLiteral("legacy"));
    EXPECT_TRUE(node.completed());
    EXPECT_EQ(node.url(), QStringLiteral("https://u.example"));
    ASSERT_TRUE(node.endDate().has_value());
    // Comparing text catches what comparing nodes could miss, such as 100.0 written as 100, a lost
    // escape, or a date that gains or loses fraction digits. The input has one date with three of
    // them and one with six.
    EXPECT_EQ(writeRecord(node), json);
    EXPECT_EQ(mustRead<NodeModel>(writeRecord(node)), node);
}

TEST(NodeModelJson, OptionalKeysTakeTheirDefaults)
{
    for (const char *key : {"dependencies", "tags", "links", "dependsOn", "completed", "goal",
                            "url", "startDate", "endDate"}) {
        // Each key is tried twice, once left out and once present as null, and both must give the
        // same default.
        for (const std::string &replacement :
             {std::string(), "\"" + std::string(key) + "\":null"}) {
            const NodeModel node = mustRead<NodeModel>(nodeJson(key, replacement));
            const NodeModel full = mustRead<NodeModel>(nodeJson());
            // Starts from the complete node and resets just the one field, so the comparison also
            // proves that the other fields were still read.
            NodeModel expected = full;
            const std::string k = key;
            if (k == "dependencies")
                expected.setDependencies({});
            if (k == "tags")
                expected.setTags({});
            if (k == "links")
                expected.setLinks({});
            if (k == "dependsOn")
                expected.setDependsOn(std::nullopt);
            if (k == "completed")
                expected.setCompleted(false);
            if (k == "goal")
                expected.setGoal(std::nullopt);
            if (k == "url")
                expected.setUrl(std::nullopt);
            if (k == "startDate")
                expected.setStartDate(std::nullopt);
            if (k == "endDate")
                expected.setEndDate(std::nullopt);
            EXPECT_EQ(node, expected) << "for " << (replacement.empty() ? "missing " : "") << key;
        }
    }
}

TEST(NodeModelJson, AnUnparseableDateIsDroppedAndTheRestReads)
{
    const NodeModel node =
        mustRead<NodeModel>(nodeJson("startDate", R"("startDate":"not a date")"));
    EXPECT_FALSE(node.startDate().has_value());
    EXPECT_TRUE(node.endDate().has_value());
    EXPECT_EQ(node.title(), QStringLiteral("Plan"));
}

TEST(NodeModelJson, BrokenRulesNameTheKey)
{
    // Each row holds the key, the text that replaces its pair and the exact message. An empty text
    // drops the key. "title" refuses null while "goal" takes it, and 4.0 is refused as a colour
    // although its value is whole. Errors inside a value name the path, as in "tags"[1] or
    // "position": "dy".
    const std::tuple<const char *, std::string, const char *> cases[] = {
        {"id", "", R"("id" is missing)"},
        {"title", "", R"("title" is missing)"},
        {"title", R"("title":null)", R"("title" must be a string, not null)"},
        {"body", R"("body":7)", R"("body" must be a string, not a number)"},
        {"position", "", R"("position" is missing)"},
        {"position", R"("position":[1,2])", R"("position" must be an object, not an array)"},
        {"position", R"("position":{"dx":1})", R"("position": "dy" is missing)"},
        {"position", R"("position":{"dx":"1","dy":2})",
         R"("position": "dx" must be a number, not a string)"},
        {"color", R"("color":4.5)", R"("color" must be an integer, not a number)"},
        {"color", R"("color":4.0)", R"("color" must be an integer, not a number)"},
        {"color", R"("color":"red")", R"("color" must be an integer, not a string)"},
        {"color", "", R"("color" is missing)"},
        {"tags", R"("tags":["a",1])", R"("tags"[1] must be a string, not a number)"},
        {"links", R"("links":"x")", R"("links" must be an array of strings or null, not a string)"},
        {"completed", R"("completed":"yes")",
         R"("completed" must be true, false or null, not a string)"},
        {"goal", R"("goal":false)", R"("goal" must be a string or null, not a boolean)"},
        {"startDate", R"("startDate":20250304)",
         R"("startDate" must be a string or null, not a number)"},
    };
    for (const auto &[key, replacement, message] : cases)
        EXPECT_EQ(mustFail<NodeModel>(nodeJson(key, replacement)), QString::fromUtf8(message))
            << key << " -> " << replacement;
}

TEST(NodeModelJson, ANonObjectIsAnErrorNotACrash)
{
    EXPECT_EQ(mustFail<NodeModel>("[1]"), QStringLiteral("expected an object, not an array"));
    EXPECT_EQ(mustFail<CommentBoxModel>("\"box\""),
              QStringLiteral("expected an object, not a string"));
    EXPECT_EQ(mustFail<ProjectModel>("null"), QStringLiteral("expected an object, not null"));
}

TEST(NodeModelJson, ColourKeepsTheLow32BitsOfLargerIntegers)
{
    // 8589934591 is 0x1FFFFFFFF, so cutting it to 32 bits leaves 0xFFFFFFFF. -1 has all bits set
    // and gives the same. 18446744073709551615 is the largest unsigned 64-bit value and does not
    // fit a signed one, so reading signed integers alone would not be enough.
    EXPECT_EQ(mustRead<NodeModel>(nodeJson("color", R"("color":8589934591)")).color(), 0xFFFFFFFFu);
    EXPECT_EQ(mustRead<NodeModel>(nodeJson("color", R"("color":-1)")).color(), 0xFFFFFFFFu);
    EXPECT_EQ(mustRead<NodeModel>(nodeJson("color", R"("color":18446744073709551615)")).color(),
              0xFFFFFFFFu);
}

TEST(NodeModelJson, DuplicateKeysTakeTheLastValue)
{
    const NodeModel node =
        mustRead<NodeModel>(nodeJson("goal", R"("goal":"first","goal":"second")"));
    EXPECT_EQ(node.goal(), QStringLiteral("second"));
}

TEST(NodeModel, EmptyIsTheGreyUnknownNode)
{
    const NodeModel node = NodeModel::empty();
    EXPECT_EQ(node.id(), QStringLiteral("unknown"));
    EXPECT_EQ(node.title(), QStringLiteral("Unknown"));
    EXPECT_EQ(node.color(), 0xFF9E9E9Eu);
    EXPECT_FALSE(node.goal() || node.url() || node.dependsOn() || node.startDate() ||
                 node.endDate());
    // Absent optionals are written as null instead of being left out, and whole coordinates keep
    // their ".0". The colour 4288585374 is 0xFF9E9E9E in decimal.
    EXPECT_EQ(writeRecord(node),
              R"({"id":"unknown","title":"Unknown","body":"","position":{"dx":0.0,"dy":0.0},)"
              R"("color":4288585374,"dependencies":[],"tags":[],"links":[],"dependsOn":null,)"
              R"("completed":false,"goal":null,"url":null,"startDate":null,"endDate":null})");
}

TEST(NodeModel, EqualityAndHashCoverEveryField)
{
    const NodeModel base = mustRead<NodeModel>(nodeJson());
    QList<NodeModel> variants;
    // Each change is applied to a fresh copy of the base, so a variant differs from it in one
    // field only. A new field of the node needs another call here, or nothing would notice that
    // equality or the hash leaves it out.
    auto vary = [&](auto change) {
        NodeModel node = base;
        change(node);
        variants.append(node);
    };
    vary([](NodeModel &n) { n.setId(n.id() + QLatin1Char('x')); });
    vary([](NodeModel &n) { n.setTitle(QString()); });
    vary([](NodeModel &n) { n.setBody(n.body() + QLatin1Char('x')); });
    // The step is tiny but still representable next to 100.0, so a comparison with a coarser
    // tolerance would call the two equal and fail.
    vary([](NodeModel &n) { n.setPosition(n.position() + QPointF(1e-9, 0)); });
    vary([](NodeModel &n) { n.setColor(n.color() ^ 1); });
    vary([](NodeModel &n) {
        n.setDependencies(n.dependencies() + QList<QString>{QStringLiteral("n9")});
    });
    vary([](NodeModel &n) {
        QList<QString> tags = n.tags();
        // The same tags in another order make a different node, so neither equality nor the hash
        // may treat them as a set.
        tags.swapItemsAt(0, 1);
        n.setTags(tags);
    });
    vary([](NodeModel &n) { n.setLinks(n.links().mid(0, n.links().size() - 1)); });
    vary([](NodeModel &n) { n.setDependsOn(std::nullopt); });
    vary([](NodeModel &n) { n.setCompleted(false); });
    vary([](NodeModel &n) { n.setGoal(QString()); });
    vary([](NodeModel &n) { n.setUrl(std::nullopt); });
    vary([](NodeModel &n) { n.setStartDate(std::nullopt); });
    vary([](NodeModel &n) {
        // The microsecond count stays the same and only the second argument sets the new date
        // apart, so comparing the instants alone would not be enough.
        n.setEndDate(
            DateTime::fromMicrosecondsSinceEpoch(n.endDate()->microsecondsSinceEpoch(), true));
    });
    const NodeModel copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(qHash(copy), qHash(base));
    // The set starts with the base hash and takes one more for each variant. It reaches the
    // expected size only if the variants also differ from one another, not just from the base.
    QSet<size_t> hashes{qHash(base)};
    for (const NodeModel &variant : variants) {
        EXPECT_NE(variant, base) << variant;
        hashes.insert(qHash(variant));
    }
    // A hash that ignored a field would collide with the base.
    EXPECT_EQ(hashes.size(), variants.size() + 1);
}

TEST(NodeModel, TextFormListsFieldsInOrder)
{
    QString text;
    // The temporary QDebug is gone at the end of this statement, so the text is complete when the
    // checks below read it.
    QDebug(&text) << NodeModel::empty();
    EXPECT_TRUE(text.startsWith(QStringLiteral("NodeModel(id: \"unknown\", title: \"Unknown\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("startDate: null, endDate: null)")));
}

// One pair of dates with the expected count and its wording. The unnamed namespace keeps this type
// apart from the different struct of the same name in the list rules test.
struct DurationCase {
    const char *start;
    const char *end;
    std::optional<qint64> days;
    const char *text;
};

TEST(NodeModel, DurationCountsWholeDaysBothEndsIncluded)
{
    const nodara::test::ScopedTimeZone zone("UTC");
    // The count is the whole days between the dates plus one: 08:00 to 20:00 on one day gives 0 +
    // 1, and an end one day before the start gives -1 + 1 = 0. The wording uses months of 30 days
    // and years of 360, so 45 is 1 month and 15 days and 359 is 11 months and 29 days. From a year
    // on single days are no longer shown: 365 reads "1 year".
    const DurationCase cases[] = {
        {"2025-01-10T08:00", "2025-01-10T20:00", 1, "1 day"},
        {"2025-01-10", "2025-01-09", 0, "0 days"},
        {"2025-01-01", "2025-01-29", 29, "29 days"},
        {"2025-01-01", "2025-01-30", 30, "1 month"},
        {"2025-01-01", "2025-02-14", 45, "1 mo, 15 d"},
        {"2025-01-01", "2025-12-25", 359, "11 mo, 29 d"},
        {"2025-01-01", "2025-12-26", 360, "1 year"},
        {"2025-01-01", "2025-12-31", 365, "1 year"},
        {"2025-01-01", "2026-01-25", 390, "1 yr, 1 mo"},
        {"2025-01-01", "2026-12-21", 720, "2 years"},
    };
    for (const DurationCase &c : cases) {
        NodeModel node;
        node.setStartDate(DateTime::parse(std::string_view(c.start)));
        node.setEndDate(DateTime::parse(std::string_view(c.end)));
        EXPECT_EQ(node.totalDays(), c.days) << c.start << " .. " << c.end;
        EXPECT_EQ(node.formattedDuration(), QString::fromUtf8(c.text))
            << c.start << " .. " << c.end;
    }
    // With a start but no end there is nothing to count, and both results are empty rather than
    // zero.
    NodeModel open;
    open.setStartDate(DateTime::currentLocal());
    EXPECT_FALSE(open.totalDays().has_value());
    EXPECT_FALSE(open.formattedDuration().has_value());
}

TEST(NodeModel, ADaylightSavingDayIsShort)
{
    const nodara::test::ScopedTimeZone zone("Europe/Berlin");
    NodeModel node;
    // Local midnights around the spring change of 2025-03-30: 47 hours, so one whole day.
    node.setStartDate(DateTime::parse(std::string_view("2025-03-29")));
    node.setEndDate(DateTime::parse(std::string_view("2025-03-31")));
    // The one whole day plus one for counting both ends gives 2. With the usual 48 hours between
    // these midnights the result would be 3.
    EXPECT_EQ(node.totalDays(), 2);
}

TEST(LinkModel, DerivesLinksInNodeAndDependencyOrder)
{
    auto node = [](const char *id, QList<QString> dependencies) {
        NodeModel n = NodeModel::empty();
        n.setId(QString::fromUtf8(id));
        n.setDependencies(std::move(dependencies));
        return n;
    };
    const QList<NodeModel> nodes = {
        node("a", {}),
        node("b", {QStringLiteral("a"), QStringLiteral("ghost"), QStringLiteral("a")}),
        node("c", {QStringLiteral("b"), QStringLiteral("a")}),
    };
    // A link runs from the dependency to the node that names it. "ghost" is no node in the list
    // and yields nothing, while "a" named twice by b yields two links, so duplicates are not
    // merged. The links of c keep the order b, a of its dependency list.
    const QList<LinkModel> expected = {
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("b"), QStringLiteral("c")},
        {QStringLiteral("a"), QStringLiteral("c")},
    };
    EXPECT_EQ(LinkModel::fromNodes(nodes), expected);
    EXPECT_EQ(writeRecord(expected.first()), R"({"fromNodeId":"a","toNodeId":"b"})");
}

} // namespace
