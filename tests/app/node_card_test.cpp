// The node card: its layout rules, its decoration on rendered pixels, its dependency chips and
// its drag reports.
#include "model/date_time.h"
#include "render/node_card.h"
#include "render/node_card_layout.h"
#include "render/text_measurer.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace nodara {
namespace {

using Kind = NodeCardLayout::LinkKind;

// Colours are 0xAARRGGBB. Tests pass opaque ones, because the expected chip, border and fill
// colours keep the RGB part and put their own alpha in front of it.
NodeModel makeNode(const QString &id, const QString &title, quint32 color = 0xFFE91E63)
{
    NodeModel node;
    node.setId(id);
    node.setTitle(title);
    node.setColor(color);
    return node;
}

// Dependencies are looked up in `others` alone, so with the default empty list any dependency of
// the node comes out as not found. The index is built from the same list that is passed beside it,
// and the two have to stay in step.
NodeCardLayout layoutOf(const NodeModel &node, const QList<NodeModel> &others = {})
{
    return NodeCardLayout::build(
        node, NodeCardLayout::resolveDependencies(node, others, NodeIndex(others)));
}

// One link entry and how the card should show it. When `shown` is false, `kind` and `text` are
// fillers that the test does not read.
struct LinkCase {
    const char *entry;
    bool shown;
    Kind kind;
    const char *text;
};

class LinkDisplayRules : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkDisplayRules, KindAndShownName)
{
    const LinkCase c = GetParam();
    const auto display = NodeCardLayout::linkDisplay(QString::fromUtf8(c.entry));
    // An ASSERT rather than an EXPECT: a wrong answer has to stop the test here, before the empty
    // optional is dereferenced below.
    ASSERT_EQ(display.has_value(), c.shown);
    if (!c.shown)
        return;
    EXPECT_EQ(display->kind, c.kind);
    EXPECT_EQ(display->text, QString::fromUtf8(c.text));
}

// The name is what follows the last backslash, so a path with forward slashes is shown whole, and
// one ending in a backslash gives an empty name. A dot makes an entry a file only when it is in
// the last part: the dot in "C:\v1.2\Makefile" belongs to a parent folder, so that entry counts as
// a folder. A closing slash also means a folder, even after "a.b".
INSTANTIATE_TEST_SUITE_P(
    Entries, LinkDisplayRules,
    ::testing::Values(LinkCase{"C:\\Docs\\report.pdf", true, Kind::file, "report.pdf"},
                      LinkCase{"C:\\Docs\\Archive", true, Kind::folder, "Archive"},
                      LinkCase{"C:/Docs/a.b/", true, Kind::folder, "C:/Docs/a.b/"},
                      LinkCase{"C:\\Docs\\Old\\", true, Kind::folder, ""},
                      LinkCase{"C:\\v1.2\\Makefile", true, Kind::folder, "Makefile"},
                      LinkCase{"/home/me/notes.txt", true, Kind::file, "/home/me/notes.txt"},
                      LinkCase{"https://example.com/a", true, Kind::web, "https://example.com/a"},
                      LinkCase{"http://localhost", true, Kind::web, "http://localhost"},
                      // The scheme in any case makes a web address, as the node editor
                      // takes it.
                      LinkCase{"HTTPS://example.com", true, Kind::web, "HTTPS://example.com"},
                      LinkCase{"   ", false, Kind::file, ""}, LinkCase{"", false, Kind::file, ""}));

TEST(NodeCardLayout, LinkRowsHaveTheirIconsColoursAndDecorations)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Links"));
    node.setLinks({QStringLiteral("https://example.com"), QStringLiteral("  "),
                   QStringLiteral("C:\\Docs\\report.pdf"), QStringLiteral("C:\\Docs\\Archive")});
    // `auto` makes a copy, so the rows outlive the temporary layout. The blank second entry is
    // dropped and the later ones move up: four links give three rows, and rows[1] is the PDF.
    const auto rows = layoutOf(node).linkRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].icon, MaterialIcon::link);
    EXPECT_EQ(rows[0].iconColor, Theme::lightBlue);
    EXPECT_TRUE(rows[0].underlined);
    EXPECT_EQ(rows[1].icon, MaterialIcon::insertDriveFile);
    EXPECT_EQ(rows[1].iconColor, Theme::grey);
    EXPECT_EQ(rows[1].text, QStringLiteral("report.pdf"));
    EXPECT_FALSE(rows[1].underlined);
    EXPECT_EQ(rows[2].icon, MaterialIcon::folder);
    EXPECT_EQ(rows[2].iconColor, Theme::orange);
    for (const auto &row : rows) {
        EXPECT_EQ(row.textColor, Theme::lightBlue);
        EXPECT_FALSE(row.struckOut);
        // Row rectangles are measured from the card box, so the content ends at the left padding
        // plus the content width.
        EXPECT_LE(row.rect.right(), NodeCardLayout::kPadding + NodeCardLayout::kContentWidth);
    }
    EXPECT_LT(rows[0].rect.bottom(), rows[1].rect.top());

    node.setCompleted(true);
    const NodeCardLayout done = layoutOf(node);
    // Completion fades the icon and the text to the same alpha, 0x64 being 100. The strike-out
    // also replaces the underline, so even the web link loses its underline.
    for (const auto &row : done.linkRows()) {
        EXPECT_EQ(row.iconColor.alpha(), 100);
        EXPECT_EQ(row.textColor, QColor::fromRgba(0x6440C4FF));
        EXPECT_TRUE(row.struckOut);
        EXPECT_FALSE(row.underlined);
    }
}

TEST(NodeCardLayout, OnlyBlankLinksShowNoRows)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    // The height without links is the reference. Blank entries must not leave an empty gap in the
    // card, so the two heights are compared exactly.
    const qreal plain = layoutOf(node).cardHeight();
    node.setLinks({QStringLiteral(" "), QStringLiteral("\t")});
    EXPECT_TRUE(layoutOf(node).linkRows().isEmpty());
    EXPECT_EQ(layoutOf(node).cardHeight(), plain);
}

TEST(NodeCardLayout, LongTextEndsInAnEllipsis)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    // The 200 letters have no space between them, so the address cannot be broken at a word and
    // has to be cut to fit its row.
    node.setLinks({QStringLiteral("https://example.com/") + QString(200, QLatin1Char('x'))});
    const QString shown = layoutOf(node).linkRows().at(0).text;
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

TEST(NodeCardLayout, DependencyChipsResolveTheFirstNodeOfEachId)
{
    const NodeModel first = makeNode(QStringLiteral("d"), QStringLiteral("Design"), 0xFF2196F3);
    // Shares the id "d" with the node before it but differs in both title and colour, so picking
    // the wrong one would show in the chip's text as well as in its colours.
    const NodeModel shadowed = makeNode(QStringLiteral("d"), QStringLiteral("Later"), 0xFF000000);
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Build"));
    node.setDependencies({QStringLiteral("d"), QStringLiteral("missing"), QStringLiteral("d")});
    const auto chips = layoutOf(node, {first, shadowed, node}).dependencyChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].text, QStringLiteral("Depends on: Design"));
    EXPECT_TRUE(chips[0].found);
    // The chip takes the RGB of the node it depends on and changes only the alpha: 0x0D (13 of
    // 255) for the fill, 0x4D (77) for the border and full strength for the text.
    EXPECT_EQ(chips[0].fill, QColor::fromRgba(0x0D2196F3));
    EXPECT_EQ(chips[0].border, QColor::fromRgba(0x4D2196F3));
    EXPECT_EQ(chips[0].textColor, QColor::fromRgba(0xFF2196F3));
    EXPECT_FALSE(chips[0].struckOut);
    // A dependency that matches no node keeps its place in the list with a grey placeholder, so
    // chip positions still match the node's dependency entries.
    EXPECT_EQ(chips[1].text, QStringLiteral("Depends on: (unknown)"));
    EXPECT_FALSE(chips[1].found);
    EXPECT_EQ(chips[1].textColor, QColor::fromRgba(0xFF9E9E9E));
    // A duplicate entry shows an identical chip below the others.
    EXPECT_EQ(chips[2].text, chips[0].text);
    EXPECT_EQ(chips[2].rect.size(), chips[0].rect.size());
    EXPECT_GT(chips[2].rect.top(), chips[1].rect.bottom());

    node.setCompleted(true);
    const auto doneChips = layoutOf(node, {first, node}).dependencyChips();
    // On a done card the fill and border share alpha 0x32 (50) and the text drops to 0x64 (100),
    // still in the colour of the dependency.
    EXPECT_EQ(doneChips[0].fill, QColor::fromRgba(0x322196F3));
    EXPECT_EQ(doneChips[0].border, QColor::fromRgba(0x322196F3));
    EXPECT_EQ(doneChips[0].textColor, QColor::fromRgba(0x642196F3));
    EXPECT_TRUE(doneChips[0].struckOut);
}

TEST(NodeCardLayout, BodyIsCutToThreeLinesWithAnEllipsis)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    node.setBody(QStringLiteral("Short body"));
    EXPECT_EQ(layoutOf(node).bodyLines(), QStringList{QStringLiteral("Short body")});

    // Line breaks in the body are kept. The fourth line is dropped, and the ellipsis goes on
    // "three" although that word fits, because it marks the missing text and not a lack of width.
    node.setBody(QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(layoutOf(node).bodyLines(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                                       QStringLiteral("three") + QChar(0x2026)}));

    // Here 400 characters without a line break have to wrap by width. Only the last line kept may
    // carry the ellipsis.
    node.setBody(QStringLiteral("word ").repeated(80));
    const QStringList lines = layoutOf(node).bodyLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(QChar(0x2026)));
    EXPECT_FALSE(lines[0].endsWith(QChar(0x2026)));
}

TEST(NodeCardLayout, GoalIsCutToTwoLines)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    node.setGoal(QStringLiteral("ship it ").repeated(40));
    const QStringList lines = layoutOf(node).goalLines();
    ASSERT_EQ(lines.size(), 2);
    // The prefix is part of the wrapped text, so it takes up room on the first line and is not
    // repeated on the second.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Goal: ")));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // An empty goal must give no lines at all, not a lone "Goal: ".
    node.setGoal(QString());
    EXPECT_TRUE(layoutOf(node).goalLines().isEmpty());
}

TEST(NodeCardLayout, TagChipsWrapInOrderWithinTheContentWidth)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    QList<QString> tags;
    for (int i = 0; i < 12; ++i)
        tags.append(QStringLiteral("tag number %1").arg(i));
    node.setTags(tags);
    const auto chips = layoutOf(node).tagChips();
    ASSERT_EQ(chips.size(), 12);
    const qreal left = NodeCardLayout::kPadding;
    const qreal right = left + NodeCardLayout::kContentWidth;
    // Starts at 1 for the row of the first chip; the loop adds one each time a chip lies lower
    // than the chip before it.
    int rows = 1;
    for (int i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].text, node.tags()[i]);
        EXPECT_GE(chips[i].rect.left(), left);
        EXPECT_LE(chips[i].rect.right(), right);
        // A chip lower than its predecessor opens a new row: it must start at the left edge and
        // not overlap the row above. Otherwise it shares the row and must lie strictly to the
        // right of its neighbour.
        if (i > 0 && chips[i].rect.top() > chips[i - 1].rect.top()) {
            ++rows;
            EXPECT_EQ(chips[i].rect.left(), left);
            EXPECT_GE(chips[i].rect.top(), chips[i - 1].rect.bottom());
        } else if (i > 0) {
            EXPECT_GT(chips[i].rect.left(), chips[i - 1].rect.right());
        }
    }
    // Proves that the tags really wrapped, at least twice; if they all fitted on one row, the
    // new-row checks in the loop would never run.
    EXPECT_GT(rows, 2);
}

TEST(NodeCardLayout, TimelineBadgeNeedsBothDates)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    node.setStartDate(DateTime::parse(std::string_view("2025-03-04")));
    EXPECT_FALSE(layoutOf(node).badgeText().has_value());
    // The end is 18 hours after the start but on the same calendar day. The badge counts both end
    // days, so this is "1 day" and not zero.
    node.setEndDate(DateTime::parse(std::string_view("2025-03-04T18:00")));
    EXPECT_EQ(layoutOf(node).badgeText(), QStringLiteral("1 day"));
}

TEST(NodeCardLayout, DoneNodeHasTheCheckMarkAndAnEqualWidthTitle)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Title"));
    EXPECT_FALSE(layoutOf(node).hasDoneMark());
    node.setCompleted(true);
    EXPECT_TRUE(layoutOf(node).hasDoneMark());
    // The check mark must not cost the title any text: the done node still has its single, uncut
    // line.
    EXPECT_EQ(layoutOf(node).titleLines(), QStringList{QStringLiteral("Title")});
}

TEST(NodeCardLayout, EverySectionAddsHeight)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("T"));
    qreal height = layoutOf(node).cardHeight();
    // The additions pile up on one node, so each step is compared with the card that already has
    // the earlier sections. The dependency "x" is never found, yet its placeholder chip must add
    // height too.
    const QList<std::function<void(NodeModel &)>> additions = {
        [](NodeModel &n) {
            n.setStartDate(DateTime::parse(std::string_view("2025-01-01")));
            n.setEndDate(DateTime::parse(std::string_view("2025-01-10")));
        },
        [](NodeModel &n) { n.setTags({QStringLiteral("a")}); },
        [](NodeModel &n) { n.setLinks({QStringLiteral("https://x.org")}); },
        [](NodeModel &n) { n.setDependencies({QStringLiteral("x")}); },
        [](NodeModel &n) { n.setGoal(QStringLiteral("g")); },
    };
    for (const auto &add : additions) {
        add(node);
        const qreal next = layoutOf(node).cardHeight();
        EXPECT_GT(next, height);
        // Measuring alone gives the same height.
        EXPECT_EQ(
            NodeCardLayout::measureHeight(node, NodeCardLayout::resolveDependencies(node, {}, {})),
            next);
        // The next section has to beat this height, not that of the bare card.
        height = next;
    }
}

// One measurer goes through a whole map: what it remembers of one card (fonts, words, tags)
// must not change another's height, whichever parts each has and whether it is done.
TEST(NodeCardLayout, OneMeasurerForManyCardsGivesEachTheHeightItIsDrawnAt)
{
    TextMeasurer measurer;
    // The different divisors mix the sections from card to card. Card 0 is open, with no body but
    // with tags, links, a goal and a dependency; card 21 is done, with the title text twice, the
    // body text once, tags, links and a dependency but no goal.
    for (int i = 0; i < 64; ++i) {
        NodeModel node =
            makeNode(QString::number(i), QStringLiteral("Plan the release ").repeated(1 + i % 4));
        node.setCompleted(i % 2 == 1);
        node.setBody(
            QStringLiteral("Review the budget with the team before launch. ").repeated(i % 5));
        if (i % 3 == 0)
            node.setTags({QStringLiteral("urgent"), QStringLiteral("a much longer tag name"),
                          QString::fromUtf8("後で")});
        if (i % 4 < 2)
            node.setLinks(
                {QStringLiteral("https://example.com/page"), QStringLiteral("/home/me/notes/")});
        if (i % 5 == 0)
            node.setGoal(QStringLiteral("Ship it to every customer before the end of the week"));
        if (i % 7 == 0)
            node.setDependencies({QStringLiteral("missing")});
        const auto dependencies = NodeCardLayout::resolveDependencies(node, {}, {});
        // The measurer carries over from the earlier cards, while build() is handed none, so its
        // height serves as the reference for the shared one.
        EXPECT_EQ(NodeCardLayout::measureHeight(node, dependencies, measurer),
                  NodeCardLayout::build(node, dependencies).cardHeight())
            << i;
    }
}

TEST(NodeCard, DecorationOfTheFourStates)
{
    const quint32 color = 0xFF112233;
    struct Case {
        bool selected, done;
        quint32 fill, border;
        QPainter::CompositionMode blend;
        std::optional<quint32> shadow;
    };
    // Selection decides the border and the shadow: cyan and no shadow when selected. Completion
    // decides the fill and the blend: the node colour at alpha 10 with Darken, or black at alpha
    // 50 with Multiply. An unselected done card also fades its border to alpha 10 and casts a
    // fainter shadow in its own colour.
    const Case cases[] = {
        {true, false, 0x0A112233, 0xFF00E5FF, QPainter::CompositionMode_Darken, std::nullopt},
        {true, true, 0x32000000, 0xFF00E5FF, QPainter::CompositionMode_Multiply, std::nullopt},
        {false, false, 0x0A112233, 0xFF112233, QPainter::CompositionMode_Darken, 0x149E9E9E},
        {false, true, 0x32000000, 0x0A112233, QPainter::CompositionMode_Multiply, 0x05112233},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " done " << c.done);
        const auto look = NodeCard::decoration(c.selected, c.done, color);
        EXPECT_EQ(look.fill.rgba(), c.fill);
        EXPECT_EQ(look.border.rgba(), c.border);
        EXPECT_EQ(look.blend, c.blend);
        // Validity is checked separately because an invalid QColor still returns a value from
        // rgba(), namely opaque black.
        EXPECT_EQ(look.shadow.isValid(), c.shadow.has_value());
        if (c.shadow) {
            EXPECT_EQ(look.shadow.rgba(), *c.shadow);
        }
    }
}

// Darken and Multiply both depend on what lies beneath, so the canvas is opaque and not pure
// black: its channels, 15, 16 and 19, still leave room to become darker.
const QColor kCanvas = QColor::fromRgba(0xFF0F1013);

// Draws the card on a canvas of 260 by 260 units. The painter is scaled, so a point in card units
// lands on the pixel at that point times `scale`; this is why the tests multiply their probes by
// 2.
QImage renderCard(const NodeCard &card, qreal scale = 2)
{
    QImage image(QSize(260, 260) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(kCanvas);
    QPainter painter(&image);
    painter.scale(scale, scale);
    card.paint(painter);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

// The position leaves room around the card: the box starts 8 units further in, at (24, 24), so the
// probes up to 9 units outside it still fall on the image. Selection is set through update(), as
// the constructor takes only the node and the position.
NodeCard cardOf(const NodeModel &node, bool selected)
{
    NodeCard card(node, {16, 16});
    card.update(node, {node}, NodeIndex({node}), {16, 16}, selected, false);
    return card;
}

TEST(NodeCard, SelectedCardHasACyanBorderDoneOrNot)
{
    for (const bool done : {false, true}) {
        NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("A"), 0xFFFF5722);
        node.setCompleted(done);
        const NodeCard card = cardOf(node, true);
        // With the left edge at 24, the border covers 24 to 27 and its middle, 25.5, is pixel
        // column 51 at scale 2.
        const QRectF box = card.cardBox();
        const QImage image = renderCard(card);
        // The middle of the left border, 3 units wide inside the box.
        const QPoint probe(int((box.left() + 1.5) * 2), int(box.center().y() * 2));
        EXPECT_EQ(image.pixelColor(probe), Theme::cyanAccent) << "done " << done;
        // No shadow: just outside the box the canvas is untouched.
        EXPECT_EQ(image.pixelColor(int((box.left() - 2) * 2), probe.y()), kCanvas);
    }
}

TEST(NodeCard, UnselectedCardHasItsColourForBorderAndCastsAShadow)
{
    const NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("A"), 0xFFFF5722);
    const NodeCard card = cardOf(node, false);
    const QRectF box = card.cardBox();
    const QImage image = renderCard(card);
    const int y = int(box.center().y() * 2);
    EXPECT_EQ(image.pixelColor(int((box.left() + 1.5) * 2), y), QColor::fromRgba(0xFFFF5722));
    // The grey shadow lightens the margin a little; beyond the 8-unit clip nothing is drawn.
    const QColor margin = image.pixelColor(int((box.left() - 2) * 2), y);
    // The shadow's grey is brighter than the canvas, so even at its low alpha it raises the red
    // channel above 15.
    EXPECT_GT(margin.red(), kCanvas.red());
    EXPECT_EQ(image.pixelColor(int((box.left() - 9) * 2), y), kCanvas);
}

TEST(NodeCard, DoneCardMultipliesTheCanvasByItsDarkFill)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("A"), 0xFFFF5722);
    node.setCompleted(true);
    const NodeCard card = cardOf(node, true);
    const QRectF box = card.cardBox();
    const QImage image = renderCard(card);
    // Right of the short title, clear of text and border.
    const QColor fill = image.pixelColor(int((box.right() - 20) * 2), int(box.center().y() * 2));
    // Multiplying by black at alpha 50 leaves 1 - 50/255 of the canvas, about 0.80: red goes from
    // 15 to about 12 and blue from 19 to about 15. The tolerance of 1 covers rounding to whole
    // channel values.
    const double keep = 1.0 - 50.0 / 255.0;
    EXPECT_NEAR(fill.red(), kCanvas.red() * keep, 1);
    EXPECT_NEAR(fill.green(), kCanvas.green() * keep, 1);
    EXPECT_NEAR(fill.blue(), kCanvas.blue() * keep, 1);

    // Not done: the node colour at alpha 10, darkening, leaves this dark canvas nearly as is
    // and never lighter.
    node.setCompleted(false);
    const QImage open = renderCard(cardOf(node, true));
    // Every channel of 0xFF5722 is above that of the canvas, so Darken keeps the canvas value:
    // blue stays near 19, against about 15 on the done card.
    const QColor openFill = open.pixelColor(int((box.right() - 20) * 2), int(box.center().y() * 2));
    EXPECT_LE(openFill.red(), kCanvas.red());
    EXPECT_GT(openFill.blue(), fill.blue());
}

// The shadow is cached at one pixel per unit; scaled up, its faint last row may reach one
// device pixel past a fractional footprint edge.
bool nearCanvas(const QColor &color)
{
    // Allows a difference of 2 in each channel, so red may be 13 to 17. A stronger trace of text,
    // border or shadow still counts as drawn.
    return std::abs(color.red() - kCanvas.red()) <= 2 &&
           std::abs(color.green() - kCanvas.green()) <= 2 &&
           std::abs(color.blue() - kCanvas.blue()) <= 2;
}

TEST(NodeCard, NothingIsDrawnOutsideTheFootprint)
{
    // Struck-out and underlined texts included: their lines follow the card.
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("A done title"), 0xFFFF5722);
    node.setLinks({QStringLiteral("https://example.com"), QStringLiteral("C:\\a\\b.txt")});
    node.setDependencies({QStringLiteral("x")});
    for (const bool done : {false, true}) {
        node.setCompleted(done);
        for (const bool selected : {false, true}) {
            const NodeCard card = cardOf(node, selected);
            const qreal scale = 2;
            const QImage image = renderCard(card, scale);
            // The footprint is converted to pixels and rounded outwards, so a pixel that is only
            // partly covered at its edge counts as inside.
            const QRect inside =
                QRectF(card.footprint().topLeft() * scale, card.footprint().size() * scale)
                    .toAlignedRect();
            // Stray pixels are counted and checked once per state; an expectation for each of the
            // 520 by 520 pixels could flood the log.
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!inside.contains(x, y) && !nearCanvas(image.pixelColor(x, y)))
                        ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "done " << done << " selected " << selected;
        }
    }
}

TEST(NodeCard, BelowTheDetailScaleNoTextIsDrawn)
{
    // The black node colour keeps the fill and the border dark, so a bright pixel in the title
    // area can only come from a letter.
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("WWWWWWWWWWWW"), 0xFF000000);
    node.setBody(QStringLiteral("WWWWWWWWWWWWWWWW WWWWWWWWWWWWWW"));
    NodeCard card = cardOf(node, false);
    const qreal scale = 0.25;
    const QImage image = renderCard(card, scale);
    // Where the title's letters would be, the canvas shows only the card's dark fill.
    const QPointF title = card.cardBox().topLeft() + QPointF(30, 20);
    // The title point is (54, 44) in units, which rounds to pixel (14, 11) at this scale. The
    // limit of 40 is well above the canvas red of 15 and well below the brightness of text.
    EXPECT_LT(image.pixelColor((title * scale).toPoint()).red(), 40);
    // The counterpart at full scale: somewhere along 100 pixels of the same row a letter must
    // show, which proves that the sampled row really crosses the title. One bright pixel is
    // enough, as the gaps between strokes stay dark.
    const QImage detailed = renderCard(card, 1);
    bool anyBright = false;
    for (int x = 0; x < 100; ++x)
        anyBright = anyBright || detailed.pixelColor((title + QPointF(x, 0)).toPoint()).red() > 128;
    EXPECT_TRUE(anyBright);
}

TEST(NodeCard, DependencyChipHitTestsAndDoubleClicks)
{
    const NodeModel design = makeNode(QStringLiteral("d"), QStringLiteral("Design"));
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Build"));
    node.setDependencies({QStringLiteral("d"), QStringLiteral("missing")});
    NodeCard card(node, {100, 50});
    card.update(node, {design, node}, NodeIndex({design, node}), {100, 50}, false, false);
    QStringList located;
    auto callbacks = std::make_shared<NodeCard::Callbacks>();
    // Records the ids the card asks to locate. The list is captured by reference, so it must still
    // exist whenever the card calls back.
    callbacks->locate = [&](const QString &id) { located.append(id); };
    card.setCallbacks(callbacks);

    const auto chips = card.layout().dependencyChips();
    ASSERT_EQ(chips.size(), 2);
    const QPointF origin = card.cardBox().topLeft();
    // The box lies 8 units inside the card's position on both axes. Chip rectangles are relative
    // to the box, while hit tests take points in the same space as the position, so `origin` is
    // added to each of them.
    EXPECT_EQ(origin, QPointF(108, 58));
    EXPECT_EQ(card.dependencyChipAt(origin + chips[0].rect.center()), 0);
    EXPECT_EQ(card.dependencyChipAt(origin + chips[1].rect.center()), 1);
    // The corner of the box holds no chip, and -1 says so; 0 is already the index of the first
    // chip.
    EXPECT_EQ(card.dependencyChipAt(origin + QPointF(2, 2)), -1);

    EXPECT_TRUE(card.handleDoubleClick(origin + chips[0].rect.center()));
    // A double click on the chip of a missing dependency counts as handled but locates nothing, as
    // there is no node to go to. That is why the list at the end holds only "d", from the first
    // click.
    EXPECT_TRUE(card.handleDoubleClick(origin + chips[1].rect.center()));
    EXPECT_FALSE(card.handleDoubleClick(origin + QPointF(2, 2)));
    EXPECT_EQ(located, QStringList{QStringLiteral("d")});
}

TEST(NodeCard, LayoutIsKeptUntilTheNodeOrADependencyChanges)
{
    NodeModel design = makeNode(QStringLiteral("d"), QStringLiteral("Design"));
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Build"));
    node.setDependencies({QStringLiteral("d")});
    NodeCard card(node, {0, 0});
    card.update(node, {design}, NodeIndex({design}), {0, 0}, false, false);
    // The address stands for the identity of the cached layout. It is only compared, never read
    // through, after the next update.
    const NodeCardLayout *measured = &card.layout();

    // A new position and both flags change while the node and its dependency stay the same, so the
    // text must not be measured again.
    card.update(node, {design}, NodeIndex({design}), {10, 10}, true, true);
    EXPECT_EQ(&card.layout(), measured);

    design.setTitle(QStringLiteral("Design v2"));
    // The node itself is unchanged here; only the title of its dependency differs, and the chip
    // shows that title. From here on the test compares content and not addresses, since a rebuilt
    // layout may well occupy the same place in memory.
    card.update(node, {design}, NodeIndex({design}), {10, 10}, true, true);
    EXPECT_EQ(card.layout().dependencyChips().at(0).text, QStringLiteral("Depends on: Design v2"));

    node.setTitle(QStringLiteral("Build it"));
    card.update(node, {design}, NodeIndex({design}), {10, 10}, true, true);
    EXPECT_EQ(card.layout().titleLines(), QStringList{QStringLiteral("Build it")});
}

} // namespace
} // namespace nodara
