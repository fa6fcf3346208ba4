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
        if (line.startsWith(u'#'))
            out.append(line);
    }
    return out;
}

// The lines of the section under the heading `heading`, up to the next heading.
QString section(const QString &markdown, const QString &heading)
{
    const qsizetype start = markdown.indexOf(u'\n' + heading + u'\n');
    if (start < 0)
        return QString();
    const qsizetype body = start + heading.size() + 2;
    const qsizetype end = markdown.indexOf(QLatin1String("\n#"), body);
    return markdown.mid(body, end < 0 ? -1 : end - body);
}

} // namespace

TEST(MarkdownExporter, HeadingsInDependencyOrderWithTheCycleBreakStated)
{
    const QString markdown = MarkdownExporter::toMarkdown(test::exportFixture());
    EXPECT_EQ(headings(markdown),
              (QStringList{QStringLiteral("# Roadmap \\<Q1\\> & ünïcødé"),
                           QStringLiteral("## Plan \\*launch\\* \\[v2\\] \\#1 — 計画"),
                           QStringLiteral("## Build"), QString::fromUtf16(u"## Solo\x0001 note"),
                           QStringLiteral("## Test"), QStringLiteral("## Review")}));
    // One plain line, before the nodes.
    const QStringList lines = markdown.split(u'\n');
    const QStringList breakLines = lines.filter(QStringLiteral("cycle"));
    ASSERT_EQ(breakLines.size(), 1);
    EXPECT_EQ(breakLines[0],
              QStringLiteral("Dependency cycle broken at Test: listed before Review."));
    EXPECT_LT(lines.indexOf(breakLines[0]), lines.indexOf(QStringLiteral("## Build")));
}

TEST(MarkdownExporter, EachNodeCarriesItsFields)
{
    const ProjectModel project = test::exportFixture();
    const QString markdown = MarkdownExporter::toMarkdown(project);
    const NodeModel &plan = project.nodes[0];
    struct Case {
        const char *heading;
        QStringList contains;
        QStringList lacks;
    };
    const Case cases[] = {
        {"## Plan \\*launch\\* \\[v2\\] \\#1 — 計画",
         {QStringLiteral("First line\n\nSecond paragraph with \\ and <b>"),
          QStringLiteral("**Goal:** Ship it, well"),
          QStringLiteral("**Dates:** %1 – %2 (%3)")
              .arg(dateText(*plan.startDate()), dateText(*plan.endDate()),
                   *plan.formattedDuration()),
          QStringLiteral("**Tags:** launch, q1, urgent, a\\\\b"),
          QStringLiteral("**Links:** [https://example\\.com/a b?x=\\(1\\)]"
                         "(<https://example.com/a b?x=(1)>), "
                         "[file:///tmp/notes\\.md](<file:///tmp/notes.md>)")},
         {QStringLiteral("Depends on"), QStringLiteral("Done")}},
        // An empty goal says nothing.
        {"## Build",
         {QStringLiteral("**Done:** yes"),
          QStringLiteral("**Depends on:** Plan \\*launch\\* \\[v2\\] \\#1 — 計画")},
         {QStringLiteral("Goal")}},
        {"## Test",
         {QStringLiteral("Goal: not a field, only body text"),
          QStringLiteral("**Depends on:** Build, Review")},
         {}},
        {"## Review",
         {QStringLiteral("**Dates:** from %1").arg(dateText(*project.nodes[3].startDate())),
          QStringLiteral("**Depends on:** Test")},
         {}},
        // A dependency on a missing node names nothing.
        {"## Solo\x01 note", {}, {QStringLiteral("Depends on"), QStringLiteral("ghost")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        const QString heading = QString::fromUtf8(c.heading);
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

TEST(MarkdownExporter, EmptyProjectIsItsNameAlone)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Empty"));
    EXPECT_EQ(MarkdownExporter::toMarkdown(project), QStringLiteral("# Empty\n"));
}
