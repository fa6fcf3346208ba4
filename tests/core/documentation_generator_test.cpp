#include "rules/documentation_generator.h"

#include "model/link_model.h"
#include "rules/canvas_geometry.h"

#include "support/json_test_support.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using namespace nodara;

namespace {

const QStringList kTitles = {
    QStringLiteral("Yo!"),
    QStringLiteral("Welcome to Nodara"),
    QStringLiteral("What are Nodes?"),
    QStringLiteral("Node Anatomy"),
    QStringLiteral("The Canvas"),
    QStringLiteral("Creating Nodes"),
    QStringLiteral("Node Details Dialog"),
    QStringLiteral("Editing Nodes"),
    QStringLiteral("Deleting Nodes"),
    QStringLiteral("Node Connections"),
    QStringLiteral("Creating Connections"),
    QStringLiteral("Navigation Basics"),
    QStringLiteral("Sidebar Navigation"),
    QStringLiteral("Using Tags"),
    QStringLiteral("Color Coding"),
    QStringLiteral("File and URL Links"),
    QStringLiteral("Project Management"),
    QStringLiteral("Saving Projects"),
    QStringLiteral("Import and Export"),
    QStringLiteral("Completion Tracking"),
    QStringLiteral("Goals Feature"),
    QStringLiteral("Canvas Customization"),
    QStringLiteral("Mini-Map Navigation"),
    QStringLiteral("Troubleshooting Guide"),
    QStringLiteral("Tips and Tricks"),
    QStringLiteral("Workflow Optimization"),
    QStringLiteral("Mind Mapping Techniques"),
    QStringLiteral("Project Planning"),
    QStringLiteral("Knowledge Management"),
    QStringLiteral("Collaboration Features"),
    QStringLiteral("Advanced Features"),
};

// Every arrow of the tutorial, prerequisite first, in the order the links are built.
const QList<std::pair<QString, QString>> kArrows = {
    {QStringLiteral("Welcome to Nodara"), QStringLiteral("What are Nodes?")},
    {QStringLiteral("What are Nodes?"), QStringLiteral("Node Anatomy")},
    {QStringLiteral("Welcome to Nodara"), QStringLiteral("The Canvas")},
    {QStringLiteral("The Canvas"), QStringLiteral("Creating Nodes")},
    {QStringLiteral("Creating Nodes"), QStringLiteral("Node Details Dialog")},
    {QStringLiteral("Creating Nodes"), QStringLiteral("Editing Nodes")},
    {QStringLiteral("Editing Nodes"), QStringLiteral("Deleting Nodes")},
    {QStringLiteral("Node Anatomy"), QStringLiteral("Node Connections")},
    {QStringLiteral("Node Connections"), QStringLiteral("Creating Connections")},
    {QStringLiteral("The Canvas"), QStringLiteral("Navigation Basics")},
    {QStringLiteral("Navigation Basics"), QStringLiteral("Sidebar Navigation")},
    {QStringLiteral("Node Details Dialog"), QStringLiteral("Using Tags")},
    {QStringLiteral("Node Details Dialog"), QStringLiteral("Color Coding")},
    {QStringLiteral("Node Details Dialog"), QStringLiteral("File and URL Links")},
    {QStringLiteral("Project Management"), QStringLiteral("Saving Projects")},
    {QStringLiteral("Saving Projects"), QStringLiteral("Import and Export")},
    {QStringLiteral("Navigation Basics"), QStringLiteral("Mini-Map Navigation")},
    {QStringLiteral("Tips and Tricks"), QStringLiteral("Workflow Optimization")},
    {QStringLiteral("Welcome to Nodara"), QStringLiteral("Mind Mapping Techniques")},
    {QStringLiteral("Project Management"), QStringLiteral("Project Planning")},
    {QStringLiteral("Using Tags"), QStringLiteral("Knowledge Management")},
    {QStringLiteral("Import and Export"), QStringLiteral("Collaboration Features")},
    {QStringLiteral("Tips and Tricks"), QStringLiteral("Advanced Features")},
};

QStringList titlesOf(const QList<NodeModel> &nodes)
{
    QStringList titles;
    for (const NodeModel &node : nodes)
        titles.append(node.title());
    return titles;
}

TEST(DocumentationGenerator, GivesTheThirtyOneNodesInOrder)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes();
    ASSERT_EQ(nodes.size(), DocumentationGenerator::kNodeCount);
    EXPECT_EQ(titlesOf(nodes), kTitles);
}

TEST(DocumentationGenerator, LaysTheExplanatoryNodesOnAThreeColumnGrid)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes();
    ASSERT_EQ(nodes.size(), 31);
    EXPECT_EQ(nodes[0].position(), QPointF(1200, 600));
    for (qsizetype i = 1; i < nodes.size(); ++i) {
        const qsizetype cell = i - 1;
        EXPECT_EQ(nodes[i].position(), QPointF(100 + 300 * (cell % 3), 100 + 200 * (cell / 3)))
            << nodes[i].title().toStdString();
    }
}

// Whether any two cards of the given heights overlap, each as wide as a node box.
bool anyCardsOverlap(const QList<NodeModel> &nodes, const QList<double> &heights)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QRectF a(nodes[i].position(), QSizeF(kNodeWidth, heights[i]));
        for (qsizetype j = i + 1; j < nodes.size(); ++j) {
            if (a.intersects(QRectF(nodes[j].position(), QSizeF(kNodeWidth, heights[j]))))
                return true;
        }
    }
    return false;
}

TEST(DocumentationGenerator, RowsMakeRoomForTheirTallestCard)
{
    // Heights that vary within each row, some below the nominal box; the third row is tallest
    // in its last column.
    auto heightOf = [](qsizetype i) { return i == 9 ? 420.0 : 100.0 + 37.0 * double(i % 5); };
    QList<NodeModel> measured;
    const QList<NodeModel> nodes =
        DocumentationGenerator::documentationNodes([&](const QList<NodeModel> &given) {
            measured = given;
            QList<double> heights;
            for (qsizetype i = 0; i < given.size(); ++i)
                heights.append(heightOf(i));
            return heights;
        });
    ASSERT_EQ(nodes.size(), 31);
    // The cards were measured complete: titles in order and prerequisites named by id.
    ASSERT_EQ(titlesOf(measured), kTitles);
    EXPECT_EQ(measured[2].dependencies(), QList<QString>{measured[1].id()});

    QList<double> heights;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        heights.append(heightOf(i));
    EXPECT_FALSE(anyCardsOverlap(nodes, heights));
    // The same heights on the table's 200-unit pitch do overlap.
    EXPECT_TRUE(anyCardsOverlap(DocumentationGenerator::documentationNodes(), heights));

    EXPECT_EQ(nodes[0].position(), QPointF(1200, 600)) << "the note apart stays put";
    double rowTop = 100;
    for (qsizetype row = 1; row < nodes.size(); row += 3) {
        double tallest = kNodeHeight;
        for (qsizetype i = row; i < row + 3; ++i) {
            SCOPED_TRACE(nodes[i].title().toStdString());
            EXPECT_EQ(nodes[i].position(), QPointF(100 + 300 * ((i - 1) % 3), rowTop));
            tallest = std::max(tallest, heights[i]);
        }
        rowTop += tallest + DocumentationGenerator::kRowGap;
    }
    EXPECT_EQ(nodes[10].position().y() - nodes[7].position().y(), 420 + 50);
}

TEST(DocumentationGenerator, CardsNoTallerThanTheNodeBoxKeepTheTablesGrid)
{
    for (const double height : {150.0, 60.0}) {
        SCOPED_TRACE(height);
        const QList<NodeModel> table = DocumentationGenerator::documentationNodes();
        const QList<NodeModel> laidOut =
            DocumentationGenerator::documentationNodes([height](const QList<NodeModel> &given) {
                return QList<double>(given.size(), height);
            });
        ASSERT_EQ(laidOut.size(), table.size());
        for (qsizetype i = 0; i < table.size(); ++i)
            EXPECT_EQ(laidOut[i].position(), table[i].position()) << i;
    }
}

TEST(DocumentationGenerator, FillsTheRecordFieldsOfEveryNode)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes();
    ASSERT_FALSE(nodes.isEmpty());
    const NodeModel &first = nodes.first();
    EXPECT_EQ(first.color(), 0xFF536DFEu);
    EXPECT_EQ(first.tags(),
              QList<QString>({QStringLiteral("To-Do"), QStringLiteral("Final Touches")}));
    EXPECT_EQ(first.goal(), QStringLiteral("Launch the MVP"));
    EXPECT_EQ(nodes[21].color(), 0xFFE91E63u);
    EXPECT_EQ(nodes[21].tags(),
              QList<QString>({QStringLiteral("customization"), QStringLiteral("ui")}));
    EXPECT_EQ(nodes[21].goal(), QStringLiteral("Make the workspace suit your preferences"));

    for (const NodeModel &node : nodes) {
        SCOPED_TRACE(node.title().toStdString());
        EXPECT_EQ(node.color() >> 24, 0xFFu) << "opaque colour";
        EXPECT_EQ(node.tags().size(), 2);
        ASSERT_TRUE(node.goal().has_value());
        EXPECT_FALSE(node.goal()->isEmpty());
        EXPECT_FALSE(node.body().isEmpty());
        EXPECT_TRUE(node.links().isEmpty());
        EXPECT_FALSE(node.completed());
        EXPECT_FALSE(node.dependsOn().has_value());
        EXPECT_FALSE(node.url().has_value());
        EXPECT_FALSE(node.startDate().has_value());
        EXPECT_FALSE(node.endDate().has_value());
        EXPECT_LE(node.dependencies().size(), 1);
    }
}

TEST(DocumentationGenerator, GivesFreshUuidsOnEveryCall)
{
    const QList<NodeModel> first = DocumentationGenerator::documentationNodes();
    const QList<NodeModel> second = DocumentationGenerator::documentationNodes();
    QSet<QString> ids;
    for (const QList<NodeModel> *run : {&first, &second}) {
        for (const NodeModel &node : *run) {
            const QUuid uuid = QUuid::fromString(node.id());
            EXPECT_EQ(uuid.version(), QUuid::Random) << node.id().toStdString();
            EXPECT_EQ(uuid.variant(), QUuid::DCE) << node.id().toStdString();
            // The canonical text: 36 characters, lower case, no braces.
            EXPECT_EQ(node.id(), uuid.toString(QUuid::WithoutBraces));
            ids.insert(node.id());
        }
    }
    EXPECT_EQ(ids.size(), 62) << "ids repeat within a run or across two runs";
}

TEST(DocumentationGenerator, DependenciesResolveToTwentyThreeArrows)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes();
    QHash<QString, QString> titleById;
    for (const NodeModel &node : nodes)
        titleById.insert(node.id(), node.title());
    for (const NodeModel &node : nodes) {
        for (const QString &id : node.dependencies())
            EXPECT_TRUE(titleById.contains(id))
                << node.title().toStdString() << " -> " << id.toStdString();
    }

    const QList<LinkModel> links = LinkModel::fromNodes(nodes);
    ASSERT_EQ(links.size(), 23);
    QList<std::pair<QString, QString>> arrows;
    for (const LinkModel &link : links)
        arrows.append({titleById.value(link.fromNodeId), titleById.value(link.toNodeId)});
    EXPECT_EQ(arrows, kArrows);
}

// The body's text shape: an introductory line, a blank line, then a list or three numbered
// sections of indented bullets, and perhaps a closing line.
void expectBodyShape(const QString &body, qsizetype expectedItems)
{
    const QStringList blocks = body.split(QStringLiteral("\n\n"));
    ASSERT_GE(blocks.size(), 2) << "no list after the introduction";
    EXPECT_FALSE(blocks[0].contains(u'\n')) << "the introduction is one line";
    EXPECT_TRUE(blocks[0].endsWith(u':')) << "the introduction announces the list";

    static const QRegularExpression heading(QStringLiteral("^([1-3])\\. [A-Z][A-Z0-9 ()/+&-]*:$"));
    static const QRegularExpression numbered(QStringLiteral("^[1-9]\\. \\S"));
    const QStringList firstLines = blocks[1].split(u'\n');
    qsizetype next = 2;
    if (heading.match(firstLines[0]).hasMatch()) {
        for (int section = 1; section <= 3; ++section) {
            ASSERT_LT(section, blocks.size()) << "missing section " << section;
            const QStringList lines = blocks[section].split(u'\n');
            const QRegularExpressionMatch match = heading.match(lines[0]);
            ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
            EXPECT_EQ(match.captured(1).toInt(), section);
            EXPECT_GE(lines.size(), 3) << "a section has at least two bullets";
            for (qsizetype i = 1; i < lines.size(); ++i)
                EXPECT_TRUE(lines[i].startsWith(QStringLiteral("   • "))) << lines[i].toStdString();
        }
        next = 4;
    } else {
        for (const QString &line : firstLines) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("• ")) || numbered.match(line).hasMatch())
                << line.toStdString();
        }
        if (expectedItems > 0) {
            EXPECT_EQ(firstLines.size(), expectedItems);
        }
    }
    ASSERT_LE(blocks.size(), next + 1) << "more than one closing line";
    if (blocks.size() == next + 1) {
        EXPECT_FALSE(blocks[next].contains(u'\n'));
        EXPECT_FALSE(blocks[next].startsWith(QStringLiteral("•")));
    }
}

TEST(DocumentationGenerator, BodiesFollowTheTutorialShape)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes();
    ASSERT_EQ(nodes.size(), 31);
    // The first note is one sentence; the welcome two paragraphs.
    EXPECT_FALSE(nodes[0].body().contains(u'\n'));
    EXPECT_EQ(nodes[1].body().split(QStringLiteral("\n\n")).size(), 2);
    EXPECT_FALSE(nodes[1].body().contains(QStringLiteral("\n\n\n")));

    // Lists whose length is fixed; every other body has three sections.
    const QHash<qsizetype, qsizetype> listLengths = {{2, 5}, {3, 7}, {4, 6}, {6, 9}, {9, 6}};
    for (qsizetype i = 2; i < nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i].title().toStdString());
        expectBodyShape(nodes[i].body(), listLengths.value(i, 0));
        static const QRegularExpression firstHeading(QStringLiteral("\n\n1\\. [A-Z][^a-z\n]*:\n"));
        const bool sectioned = firstHeading.match(nodes[i].body()).hasMatch();
        EXPECT_EQ(sectioned, !listLengths.contains(i));
    }
}

} // namespace
