/*
 * Checks the OPML that OpmlExporter makes of a project by parsing it again. readOpml flattens the
 * document into a list of outlines in document order, each with its parent's text, and the tests
 * compare that list with the nodes they exported. They cover nesting under prerequisites, the
 * critical path added after the nodes, notes and statuses, characters XML forbids or treats as
 * markup, and very deep chains. One test also hands the file to xmllint, when it is installed, as
 * a second opinion.
 */
#include "formats/opml_exporter.h"

#include "formats/node_text_fields.h"
#include "support/export_fixture.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

using namespace nodara;
using namespace std::literals;

namespace {

// One outline element without its children. An attribute that is missing reads as an empty string,
// just like one that is empty.
struct Outline {
    QString text;
    QString note;
    QString category;
    // The text of the enclosing outline; empty at the top level.
    QString parent;
    QString status;
};

// What one parse gave. When error is not empty, outlines holds only what came before the fault, so
// check error before trusting the list.
struct ReadBack {
    QString title;
    QList<Outline> outlines;
    QString error;
};

// Walks the XML once, token by token, and keeps the enclosing outlines on a stack to find each
// parent.
ReadBack readOpml(const QByteArray &opml)
{
    ReadBack out;
    QXmlStreamReader xml(opml);
    // Texts of the outlines not yet closed, innermost last. With Plan and Build open, Test gets
    // Build as its parent.
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("title")) {
            // Reads on past the title's end tag, so the loop goes on with what follows it.
            out.title = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("outline")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            out.outlines.append({attributes.value(QLatin1String("text")).toString(),
                                 attributes.value(QLatin1String("_note")).toString(),
                                 attributes.value(QLatin1String("category")).toString(),
                                 open.isEmpty() ? QString() : open.last(),
                                 attributes.value(QLatin1String("_status")).toString()});
            // Pushed only after the entry has taken its parent from the stack; the other way
            // round, each outline would be its own parent.
            open.append(out.outlines.last().text);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("outline")) {
            // The reader reports an end for a self-closed outline too, and turns an unmatched end
            // tag into an error, so there is an entry to remove here.
            open.removeLast();
        }
    }
    if (xml.hasError())
        out.error = xml.errorString();
    return out;
}

} // namespace

TEST(OpmlExporter, NestsEachNodeUnderItsFirstPrerequisiteOnce)
{
    const ProjectModel project = test::exportFixture();
    const ReadBack read = readOpml(OpmlExporter::toOpml(project));
    ASSERT_TRUE(read.error.isEmpty()) << qPrintable(read.error);
    EXPECT_EQ(read.title, project.name);
    const QString plan = QStringLiteral("Plan *launch* [v2] #1 — 計画");
    struct Expected {
        QString text;
        QString parent;
    };
    // Document order. Test is listed before Review to break their cycle, so it stays under
    // Build; Review sits under Test. The control character of "Solo" is dropped. Last, the
    // critical path: the plan alone (Build is done; Test and Review wait on each other).
    const NodeModel &planNode = project.nodes[0];
    // The heading's day count comes from the fixture's first node, so that node must have a total.
    const QString critical = QStringLiteral("Critical path (%1 days)").arg(*planNode.totalDays());
    const QList<Expected> expected = {
        {plan, QString()},
        {QStringLiteral("Build"), plan},
        {QStringLiteral("Test"), QStringLiteral("Build")},
        {QStringLiteral("Review"), QStringLiteral("Test")},
        {QStringLiteral("Solo note"), QString()},
        {critical, QString()},
        {plan, critical},
    };
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(read.outlines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(read.outlines[i].text, expected[i].text);
        EXPECT_EQ(read.outlines[i].parent, expected[i].parent);
    }
    // A note is the body, a blank line, the labelled field lines and then the status line.
    EXPECT_EQ(read.outlines[0].note, planNode.body() + QLatin1String("\n\n") +
                                         NodeTextFields::lines(planNode).join(u'\n') +
                                         QLatin1String("\nStatus: ready"));
    // The backslash stays single here, unlike in the card text, which doubles it.
    EXPECT_EQ(read.outlines[0].category, QStringLiteral("launch,q1, urgent,a\\b"));
    // Without a body the note starts at the first field, with no blank line before it. The goal is
    // set but empty, so its label is still written.
    EXPECT_EQ(read.outlines[1].note, QStringLiteral("Goal: \nDone: yes\nStatus: done"));
    EXPECT_TRUE(
        read.outlines[2].note.endsWith(QStringLiteral("\n\nStatus: blocked — waiting for Review")))
        << qPrintable(read.outlines[2].note);
    QStringList statuses;
    // Only the five nodes; the last two outlines belong to the critical path.
    for (qsizetype i = 0; i < 5; ++i)
        statuses.append(read.outlines[i].status);
    EXPECT_EQ(statuses, QStringList({QStringLiteral("ready"), QStringLiteral("done"),
                                     QStringLiteral("blocked"), QStringLiteral("blocked"),
                                     QStringLiteral("ready")}));
}

TEST(OpmlExporter, BrokenCycleNodeWaitingOnlyForLaterNodesStaysAtTopLevel)
{
    // a <-> b: a is listed first, before its only prerequisite.
    ProjectModel project = ProjectModel::create(QStringLiteral("Cycle"));
    NodeModel a, b;
    a.setId(QStringLiteral("a"));
    a.setTitle(QStringLiteral("A"));
    a.setDependencies({QStringLiteral("b")});
    b.setId(QStringLiteral("b"));
    b.setTitle(QStringLiteral("B"));
    b.setDependencies({QStringLiteral("a")});
    project.nodes = {a, b};
    const ReadBack read = readOpml(OpmlExporter::toOpml(project));
    // A loop leaves no open chain: no critical path.
    ASSERT_EQ(read.outlines.size(), 2);
    EXPECT_EQ(read.outlines[0].text, QStringLiteral("A"));
    // B, the only prerequisite of A, is not written yet when A's turn comes, so A has nothing to
    // go under. B then finds A already there.
    EXPECT_EQ(read.outlines[0].parent, QString());
    EXPECT_EQ(read.outlines[1].parent, QStringLiteral("A"));
}

TEST(OpmlExporter, DropsWhatXmlForbids)
{
    struct Case {
        // A u16string, whose literal suffix keeps the full length, so the text can hold a NUL and
        // half a surrogate pair.
        std::u16string in;
        std::u16string out;
    };
    // The emoji is a surrogate pair and must survive, though either half alone is dropped. The
    // space after each hex escape ends it; a letter such as b or e there would be read as one more
    // digit.
    const Case cases[] = {
        {u"tab\tnew\nline\rok"s, u"tab\tnew\nline\rok"s},
        {u"nul\x0000 bell\x0007 esc\x001b"s, u"nul bell esc"s},
        {u"\xFFFE\xFFFF end"s, u" end"s},
        {u"emoji \U0001F600 kept"s, u"emoji \U0001F600 kept"s},
        {u"lone "s + char16_t(0xD800) + u"high "s + char16_t(0xDC00) + u"low"s, u"lone high low"s},
    };
    for (const Case &c : cases) {
        // The view is given its size, so the NUL does not cut the text short.
        EXPECT_EQ(OpmlExporter::xmlSafe(QStringView(c.in.data(), qsizetype(c.in.size()))),
                  QString::fromStdU16String(c.out));
    }
}

// Markup characters, quotes and white space in every field read back as they were written.
TEST(OpmlExporter, ReadsBackMarkupAndWhiteSpaceUnchanged)
{
    ProjectModel project;
    project.name = QStringLiteral("R&D <plans> \"2025\"");
    NodeModel node;
    node.setId(QStringLiteral("n1"));
    node.setTitle(QStringLiteral("a & b < c > \"d\" 'e'"));
    // XML parsers turn a raw tab or line break in an attribute into a space, so these come back
    // only if written as character references. The ampersand of "&amp;" must be escaped again, or
    // the reader would return a bare "&".
    node.setBody(QStringLiteral("line\r\nnext\tcolumn\n  indented &amp; not an entity"));
    node.setTags({QStringLiteral("<tag>"), QStringLiteral("\"q\"")});
    project.nodes = {node};

    const ReadBack read = readOpml(OpmlExporter::toOpml(project));
    ASSERT_TRUE(read.error.isEmpty()) << qPrintable(read.error);
    EXPECT_EQ(read.title, project.name);
    // The node, then the critical path it makes alone.
    ASSERT_EQ(read.outlines.size(), 3);
    EXPECT_EQ(read.outlines[0].text, node.title());
    // Outline 1 is the critical path's heading and outline 2 is the node listed again under it;
    // the node has no dates, hence 0 days.
    EXPECT_EQ(read.outlines[2].text, node.title());
    EXPECT_EQ(read.outlines[2].parent, QStringLiteral("Critical path (0 days)"));
    EXPECT_EQ(read.outlines[0].note, node.body() + QLatin1String("\n\n") +
                                         NodeTextFields::lines(node).join(u'\n') +
                                         QLatin1String("\nStatus: ready"));
    EXPECT_EQ(read.outlines[0].category, QStringLiteral("<tag>,\"q\""));
}

// A chain of prerequisites nests as deep as it is long, but its lines stay short.
TEST(OpmlExporter, ALongChainNestsWithoutEndlessIndentation)
{
    ProjectModel project;
    project.name = QStringLiteral("Chain");
    constexpr int kLength = 2000;
    for (int i = 0; i < kLength; ++i) {
        NodeModel node;
        node.setId(QString::number(i));
        node.setTitle(QStringLiteral("Step %1").arg(i));
        // Step 0 names nothing and each later step names the one before, so step 1999 lies 1999
        // levels below step 0.
        if (i > 0)
            node.setDependencies({QString::number(i - 1)});
        project.nodes.append(node);
    }
    const QByteArray opml = OpmlExporter::toOpml(project);
    const ReadBack read = readOpml(opml);
    ASSERT_TRUE(read.error.isEmpty()) << qPrintable(read.error);
    // The chain, then the critical path: the same steps, side by side under one outline.
    ASSERT_EQ(read.outlines.size(), 2 * kLength + 1);
    EXPECT_EQ(read.outlines[kLength - 1].parent, QStringLiteral("Step %1").arg(kLength - 2));
    EXPECT_EQ(read.outlines.last().parent, QStringLiteral("Critical path (0 days)"));
    // Even one space of indent per level would give the deepest lines nearly 2000 characters, far
    // over the limit below.
    qsizetype longestLine = 0;
    for (const QByteArray &line : opml.split('\n'))
        longestLine = std::max(longestLine, line.size());
    // Each line: a capped indent, the title and the status naming the step before.
    EXPECT_LT(longestLine, 160);
}

TEST(OpmlExporter, XmllintFindsItWellFormed)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed (scripts/setup installs libxml2-utils)";
    ProjectModel project = test::exportFixture();
    // Everything XML forbids, in the places text goes.
    const QString hostile = QChar(0) + QString(QChar(8)) + QChar(0xFFFF) + QChar(0xD801) +
                            QStringLiteral("]]> \" ' & <");
    // The same text goes to three places: the title element through the project name, a note
    // attribute through the body, and a category attribute through the tag.
    project.name += hostile;
    project.nodes[0].setBody(project.nodes[0].body() + hostile);
    project.nodes[1].setTags({hostile});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("map.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Kept in a variable so that xmllint and readOpml judge the same bytes.
    const QByteArray opml = OpmlExporter::toOpml(project);
    file.write(opml);
    // Closing flushes the buffer; xmllint could otherwise read a file that is still incomplete.
    file.close();
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    // Also false when xmllint could not be started, so the exit code below belongs to a run that
    // ended.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    EXPECT_TRUE(readOpml(opml).error.isEmpty());
    // The declaration must be the very first bytes; XML allows not even white space before it.
    EXPECT_TRUE(opml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}
