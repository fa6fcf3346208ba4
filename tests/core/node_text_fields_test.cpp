/*
 * Pins the plain-text form of a node that NodeTextFields writes and reads. One test compares the
 * text of a filled node with an exact string, one feeds hand-written texts to readCardText, and
 * the last sends awkward values through cardText into a second node. The text is a title line, the
 * body, then a closing paragraph of labelled lines, so many cases probe where the body ends and
 * the labels begin.
 */
#include "formats/node_text_fields.h"

#include <gtest/gtest.h>

using namespace nodara;

// The form other tools and people read: changing it breaks files already written.
TEST(NodeTextFields, WritesTheFixedLabelledForm)
{
    NodeModel node;
    node.setTitle(QStringLiteral("Title"));
    node.setBody(QStringLiteral("Body"));
    // A field must stay on one line, so the line break is expected back as a backslash and an n,
    // and the backslash itself doubled.
    node.setGoal(QStringLiteral("two\nlines \\ here"));
    // Start has no zone and End has a Z; the written text must keep that difference.
    node.setStartDate(DateTime::parse(std::string_view("2025-03-04T09:05:00")));
    node.setEndDate(DateTime::parse(std::string_view("2025-03-10T00:00:00Z")));
    // The comma inside the second tag is escaped in the text, since a bare comma separates tags.
    node.setTags({QStringLiteral("a"), QStringLiteral("b, c")});
    node.setLinks({QStringLiteral("https://x.org"), QStringLiteral("/tmp/f.md")});
    node.setCompleted(true);
    EXPECT_EQ(NodeTextFields::cardText(node), QStringLiteral("# Title\nBody\n\n"
                                                             "Goal: two\\nlines \\\\ here\n"
                                                             "Start: 2025-03-04T09:05:00.000\n"
                                                             "End: 2025-03-10T00:00:00.000Z\n"
                                                             "Tags: a, b\\, c\n"
                                                             "Done: yes\n"
                                                             "Link: https://x.org\n"
                                                             "Link: /tmp/f.md"));
}

TEST(NodeTextFields, ReadsCardTextsBack)
{
    struct Case {
        const char *name;
        const char *text;
        const char *title;
        const char *body;
        // No value means no Goal line was read; an empty string means the line was there with
        // nothing after it.
        std::optional<QString> goal;
        QList<QString> tags;
        QList<QString> links;
        bool dates;
    };
    // The last paragraph counts as fields only if all its lines parse: "Goal: g" followed by "not
    // a label" stays in the body whole, and so does a Start that is no date.
    const Case cases[] = {
        {"title only", "# Just a title", "Just a title", "", {}, {}, {}, false},
        {"any number of # and spaces", "###   Deep\nbody", "Deep", "body", {}, {}, {}, false},
        {"no heading mark",
         "Plain first line\nmore",
         "Plain first line",
         "more",
         {},
         {},
         {},
         false},
        {"windows line end", "# T\r\nbody", "T", "body", {}, {}, {}, false},
        {"empty body with fields",
         "# T\n\n\nGoal: g\nTags: x",
         "T",
         "",
         QStringLiteral("g"),
         {QStringLiteral("x")},
         {},
         false},
        {"fields right after the title's blank line",
         "# T\n\nGoal: g",
         "T",
         "",
         QStringLiteral("g"),
         {},
         {},
         false},
        {"empty goal", "# T\nb\n\nGoal: ", "T", "b", QString(), {}, {}, false},
        {"body paragraphs stay body",
         "# T\none\n\ntwo\n\nLink: l",
         "T",
         "one\n\ntwo",
         {},
         {},
         {QStringLiteral("l")},
         false},
        {"a last paragraph with other lines is body",
         "# T\none\n\nGoal: g\nnot a label",
         "T",
         "one\n\nGoal: g\nnot a label",
         {},
         {},
         {},
         false},
        {"a bad date makes the paragraph body",
         "# T\nb\n\nStart: soon",
         "T",
         "b\n\nStart: soon",
         {},
         {},
         {},
         false},
        {"dates", "# T\n\nStart: 2025-01-02\nEnd: 2025-01-05", "T", "", {}, {}, {}, true},
        {"empty text", "", "", "", {}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case, so no field is left over from the case before.
        NodeModel node;
        NodeTextFields::readCardText(QString::fromUtf8(c.text), node);
        EXPECT_EQ(node.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(node.body(), QString::fromUtf8(c.body));
        EXPECT_EQ(node.goal(), c.goal);
        EXPECT_EQ(node.tags(), c.tags);
        EXPECT_EQ(node.links(), c.links);
        EXPECT_EQ(node.startDate().has_value(), c.dates);
        EXPECT_EQ(node.endDate().has_value(), c.dates);
    }
}

TEST(NodeTextFields, EveryFieldComesBackExactly)
{
    NodeModel node;
    node.setTitle(QStringLiteral("Ünïcødé — 計画 #1"));
    // The body ends in a line break, so three breaks stand before the first label; the reader must
    // give one back to the body and take two as the separator.
    node.setBody(QStringLiteral("line\n\nTags: looks like a label\nbut is not\n"));
    // Holds both a backslash followed by the letter n and a real line break; unescaping must not
    // mix them up.
    node.setGoal(QStringLiteral("a\\nb, \\ \n"));
    node.setStartDate(DateTime::parse(std::string_view("2025-03-04T09:05:07.123456")));
    node.setEndDate(DateTime::parse(std::string_view("2025-03-04T10:00:00Z")));
    // An empty tag, bare commas, a lone backslash and a leading space each collide with the
    // separator or the escape, yet four tags must come back.
    node.setTags(
        {QStringLiteral(""), QStringLiteral(",,"), QStringLiteral("\\"), QStringLiteral(" lead")});
    // The first link begins with its own label; the second is null and must still come back as an
    // entry, where null and empty compare equal.
    node.setLinks({QStringLiteral("Link: nested"), QString()});
    node.setCompleted(true);
    NodeModel read;
    NodeTextFields::readCardText(NodeTextFields::cardText(node), read);
    EXPECT_EQ(read.title(), node.title());
    EXPECT_EQ(read.body(), node.body());
    EXPECT_EQ(read.goal(), node.goal());
    EXPECT_EQ(read.startDate(), node.startDate());
    EXPECT_EQ(read.endDate(), node.endDate());
    EXPECT_EQ(read.tags(), node.tags());
    EXPECT_EQ(read.links(), node.links());
    EXPECT_TRUE(read.completed());
}
