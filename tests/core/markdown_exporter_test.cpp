/*
 * Checks the Markdown that MarkdownExporter builds from a project: the order of headings, the
 * fields under a node, the escaping of titles and the closing critical path. Two helpers cut the
 * exported text at its heading lines, so a test can look into one node without matching the whole
 * document. The tests on the shared fixture take expected dates and day counts from the model,
 * while the others build a small project or pass plain strings and compare with literal text.
 */
#include "formats/markdown_exporter.h"

#include "rules/date_text.h"
#include "support/export_fixture.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// The text of every heading line, level marks and all.
QStringList headings(const QString &markdown)
{
    QStringList out;
    for (const QString &line : markdown.split(u'\n')) {
        // Looks at the first character alone: a line starting with an escaped \# begins with a
        // backslash and is left out.
        if (line.startsWith(u'#'))
            out.append(line);
    }
    return out;
}

// The lines of the section under the heading `heading`, up to the next heading.
QString section(const QString &markdown, const QString &heading)
{
    // The newlines on both sides force a match on a whole line, so "## Test" is not found inside
    // "## Test plan". The document's first line has no newline before it and cannot be found this
    // way.
    const qsizetype start = markdown.indexOf(u'\n' + heading + u'\n');
    if (start < 0)
        return QString();
    // Steps over both newlines of the match: "## Build" has 8 characters, so its body starts 10
    // after `start`.
    const qsizetype body = start + heading.size() + 2;
    // The last section has no heading after it; the length of -1 then makes mid() run to the end
    // of the text.
    const qsizetype end = markdown.indexOf(QLatin1String("\n#"), body);
    return markdown.mid(body, end < 0 ? -1 : end - body);
}

} // namespace

// Test and Review depend on each other, so no order can satisfy both, and the exporter has to pick
// one and say so.
TEST(MarkdownExporter, HeadingsInDependencyOrderWithTheCycleBreakStated)
{
    const QString markdown = MarkdownExporter::toMarkdown(test::exportFixture());
    // Comparing the whole list catches missing, extra and misplaced headings at once.
    EXPECT_EQ(headings(markdown),
              (QStringList{QStringLiteral("# Roadmap \\<Q1\\> & ünïcødé"),
                           QStringLiteral("## Plan \\*launch\\* \\[v2\\] \\#1 — 計画"),
                           QStringLiteral("## Build"), QString::fromUtf16(u"## Solo\x0001 note"),
                           QStringLiteral("## Test"), QStringLiteral("## Review"),
                           QStringLiteral("## Critical path (%1 days)")
                               .arg(*test::exportFixture().nodes[0].totalDays())}));
    // One plain line, before the nodes.
    const QStringList lines = markdown.split(u'\n');
    const QStringList breakLines = lines.filter(QStringLiteral("cycle"));
    // Must stop the test on failure, because breakLines[0] is read next.
    ASSERT_EQ(breakLines.size(), 1);
    EXPECT_EQ(breakLines[0],
              QStringLiteral("Dependency cycle broken at Test: listed before Review."));
    // indexOf() on the list compares whole lines. A missing Build heading gives -1 and fails here
    // too.
    EXPECT_LT(lines.indexOf(breakLines[0]), lines.indexOf(QStringLiteral("## Build")));
}

TEST(MarkdownExporter, EachNodeCarriesItsFields)
{
    const ProjectModel project = test::exportFixture();
    const QString markdown = MarkdownExporter::toMarkdown(project);
    const NodeModel &plan = project.nodes[0];
    // Both lists are searched in the node's own section, so a field printed under another node
    // does not count.
    struct Case {
        const char *heading;
        QStringList contains;
        QStringList lacks;
    };
    // In links the visible text is escaped, while the target between angle brackets stays as it
    // was. Plan has both dates and a duration; Review shows its start date alone, after "from".
    const Case cases[] = {
        {"## Plan \\*launch\\* \\[v2\\] \\#1 — 計画",
         {QStringLiteral("First line\n\nSecond paragraph with \\ and <b>"),
          QStringLiteral("**Goal:** Ship it, well"),
          QStringLiteral("**Dates:** %1 – %2 (%3)")
              .arg(dateText(*plan.startDate()), dateText(*plan.endDate()),
                   *plan.formattedDuration()),
          QStringLiteral("**Tags:** launch, q1, urgent, a\\\\b"),
          QStringLiteral("**Status:** ready"),
          QStringLiteral("**Links:** [https://example\\.com/a b?x=\\(1\\)]"
                         "(<https://example.com/a b?x=(1)>), "
                         "[file:///tmp/notes\\.md](<file:///tmp/notes.md>)")},
         {QStringLiteral("Depends on"), QStringLiteral("done")}},
        // An empty goal says nothing.
        {"## Build",
         {QStringLiteral("**Status:** done"),
          QStringLiteral("**Depends on:** Plan \\*launch\\* \\[v2\\] \\#1 — 計画")},
         {QStringLiteral("Goal")}},
        // Build is done: only Review holds Test up.
        {"## Test",
         {QStringLiteral("Goal: not a field, only body text"),
          QStringLiteral("**Status:** blocked — waiting for Review"),
          QStringLiteral("**Depends on:** Build, Review")},
         {}},
        {"## Review",
         {QStringLiteral("**Dates:** from %1").arg(dateText(*project.nodes[3].startDate())),
          QStringLiteral("**Depends on:** Test")},
         {}},
        // A dependency on a missing node names nothing, and holds nothing up.
        {"## Solo\x01 note",
         {QStringLiteral("**Status:** ready")},
         {QStringLiteral("Depends on"), QStringLiteral("ghost")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        // The headings hold non-ASCII text as UTF-8 bytes, which a Latin-1 conversion would
        // garble.
        const QString heading = QString::fromUtf8(c.heading);
        // section() returns an empty string for an unknown heading, and every `lacks` check would
        // then pass without proving a thing.
        ASSERT_TRUE(markdown.contains(u'\n' + heading + u'\n'));
        const QString text = section(markdown, heading);
        for (const QString &expected : c.contains)
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\nin\n"
                                                 << qPrintable(text);
        for (const QString &unexpected : c.lacks)
            EXPECT_FALSE(text.contains(unexpected)) << qPrintable(unexpected);
    }
}

TEST(MarkdownExporter, EscapesMarkupAndKeepsTitlesOnOneLine)
{
    struct Case {
        const char16_t *title;
        const char16_t *escaped;
    };
    // Marks that matter only at the start of a line, such as "-" or the dot in "1.", are escaped
    // as well. A line break becomes a space, since a heading ends at the first newline.
    const Case cases[] = {
        {u"plain words", u"plain words"},
        {u"# not a heading", u"\\# not a heading"},
        {u"- not a list", u"\\- not a list"},
        {u"1. not a list", u"1\\. not a list"},
        {u"**bold** _em_ `code`", u"\\*\\*bold\\*\\* \\_em\\_ \\`code\\`"},
        {u"[link](x) ![img](y)", u"\\[link\\]\\(x\\) \\!\\[img\\]\\(y\\)"},
        {u"a | b <tag> ~~s~~ \\", u"a \\| b \\<tag\\> \\~\\~s\\~\\~ \\\\"},
        {u"two\nlines", u"two lines"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        EXPECT_EQ(MarkdownExporter::escaped(QString::fromUtf16(c.title)),
                  QString::fromUtf16(c.escaped));
    }
}

// The exact comparison also rules out stray blank lines and a critical path heading without nodes.
TEST(MarkdownExporter, EmptyProjectIsItsNameAlone)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Empty"));
    EXPECT_EQ(MarkdownExporter::toMarkdown(project), QStringLiteral("# Empty\n"));
}

// The critical path closes the outline, its nodes numbered in chain order; a map without open
// work has none.
TEST(MarkdownExporter, TheCriticalPathClosesTheOutline)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Chain"));
    // The title is derived from the id, so the numbered lines expected below can be read as ids.
    const auto add = [&](const char *id, QList<QString> dependencies, const char *start,
                         const char *end) {
        NodeModel node;
        node.setId(QString::fromLatin1(id));
        node.setTitle(QStringLiteral("Step ") + QString::fromLatin1(id));
        node.setDependencies(dependencies);
        node.setStartDate(DateTime::parse(std::string_view(start)));
        node.setEndDate(DateTime::parse(std::string_view(end)));
        project.nodes.append(node);
    };
    // c after b after a; d beside, shorter.
    add("c", {QStringLiteral("b")}, "2027-03-10", "2027-03-11");
    // Nodes are added as c, a, d, b, so printing them in stored order could not give the expected
    // chain.
    add("a", {}, "2027-03-01", "2027-03-03");
    add("d", {}, "2027-03-01", "2027-03-02");
    add("b", {QStringLiteral("a")}, "2027-03-04", "2027-03-09");
    const QString markdown = MarkdownExporter::toMarkdown(project);
    // Both end dates count: a takes 3 days, b 6 and c 2, which makes 11. The 2 days of d lose
    // against that, so d is not listed.
    EXPECT_TRUE(markdown.endsWith(
        QStringLiteral("\n## Critical path (11 days)\n\n1. Step a\n2. Step b\n3. Step c\n")))
        << qPrintable(markdown);

    for (NodeModel &node : project.nodes)
        node.setCompleted(true);
    EXPECT_FALSE(MarkdownExporter::toMarkdown(project).contains(QStringLiteral("Critical path")));
}
