// A comment box's measuring, hit tests and painting.
#include "render/comment_box_view.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace nodara;

namespace {

const QRgb kCanvas = 0xFF0F1013;
const QRgb kFill = 0xFF1C1F26;

CommentBoxModel makeBox(QPointF position, QSizeF size, const QString &text = {})
{
    CommentBoxModel box;
    box.id = QStringLiteral("c");
    box.position = position;
    box.size = size;
    box.text = text;
    return box;
}

// --- the required height -------------------------------------------------------------------------

struct HeightCase {
    const char *name;
    QString text;
    double width;
    double expected;
};

void PrintTo(const HeightCase &c, std::ostream *out)
{
    *out << c.name;
}

class RequiredHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(RequiredHeight, IsTheTextAreaAndTheFooter)
{
    const HeightCase &c = GetParam();
    EXPECT_NEAR(CommentBoxView::requiredHeight(c.text, c.width), c.expected, 1e-9);
}

constexpr double kLine = CommentBoxView::kLineHeight;

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredHeight,
    ::testing::Values(
        // An empty or short text needs 100: the text area's least 60 and the footer's 40.
        HeightCase{"empty", QString(), 200, 100},
        HeightCase{"short", QStringLiteral("Buy milk"), 200, 100},
        // Two lines (33.8 + 32) already pass the least text area.
        HeightCase{"twoLines", QStringLiteral("a\nb"), 200, 2 * kLine + 72},
        HeightCase{"threeLines", QStringLiteral("a\nb\nc"), 200, 3 * kLine + 72},
        HeightCase{"fiveLines", QStringLiteral("1\n2\n3\n4\n5"), 200, 5 * kLine + 72},
        // Empty lines count, a trailing one too.
        HeightCase{"emptyLines", QStringLiteral("a\n\n\n\n"), 200, 5 * kLine + 72}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommentBoxViewHeight, ALongTextWrapsWithinTheWidthLessThePadding)
{
    const QString text = QStringLiteral("word ").repeated(60).trimmed();
    const double narrow = CommentBoxView::requiredHeight(text, 150);
    const double wide = CommentBoxView::requiredHeight(text, 600);
    EXPECT_GT(narrow, wide);
    EXPECT_GT(wide, 100);
    // Whole lines only.
    const double lines = (narrow - 72) / kLine;
    EXPECT_NEAR(lines, std::round(lines), 1e-9);
}

// --- hit tests
// -------------------------------------------------------------------------------------

struct PartCase {
    const char *name;
    QPointF point;
    CommentBoxView::Part expected;
};

void PrintTo(const PartCase &c, std::ostream *out)
{
    *out << c.name;
}

class PartAt : public ::testing::TestWithParam<PartCase> {};

// The box at (100, 100), 200 × 100: the text area is its top 60, the controls stand in a column
// at its right edge, the handle 10 above the bottom and the close button over it.
TEST_P(PartAt, FindsTheControlsOverTheBody)
{
    const PartCase &c = GetParam();
    EXPECT_EQ(CommentBoxView::partAt(makeBox({100, 100}, {200, 100}), c.point), c.expected);
}

using Part = CommentBoxView::Part;

INSTANTIATE_TEST_SUITE_P(Cases, PartAt,
                         ::testing::Values(PartCase{"text", {150, 120}, Part::text},
                                           PartCase{"textCorner", {100, 100}, Part::text},
                                           PartCase{"footer", {150, 185}, Part::footer},
                                           PartCase{"bottomGap", {150, 199}, Part::footer},
                                           PartCase{"handle", {290, 180}, Part::handle},
                                           PartCase{"handleEdge", {280, 189.9}, Part::handle},
                                           PartCase{"belowHandle", {290, 191}, Part::footer},
                                           PartCase{"close", {290, 163}, Part::close},
                                           PartCase{"leftOfClose", {282, 163}, Part::footer},
                                           PartCase{"outsideLeft", {99.5, 120}, Part::none},
                                           // Half-open, as the node boxes.
                                           PartCase{"rightEdge", {300, 150}, Part::none},
                                           PartCase{"bottomEdge", {150, 200}, Part::none}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommentBoxViewParts, TheTextAreaFollowsTheText)
{
    const CommentBoxModel box = makeBox({0, 0}, {200, 300}, QStringLiteral("1\n2\n3\n4\n5"));
    EXPECT_NEAR(CommentBoxView::textAreaRect(box).height(), 5 * kLine + 32, 1e-9);
    EXPECT_EQ(CommentBoxView::partAt(box, {50, 110}), Part::text);
    EXPECT_EQ(CommentBoxView::partAt(box, {50, 130}), Part::footer);
    // A box shorter than its text: the text area takes what the box has.
    const CommentBoxModel shorter = makeBox({0, 0}, {200, 80}, box.text);
    EXPECT_EQ(CommentBoxView::textAreaRect(shorter).height(), 76);
}

// --- painting
// --------------------------------------------------------------------------------------

bool bright(QRgb pixel)
{
    return qRed(pixel) > 120 && qGreen(pixel) > 120 && qBlue(pixel) > 120;
}

int brightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += bright(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

QImage painted(const CommentBoxModel &box, double scale,
               CommentBoxView::Show show = CommentBoxView::Show::everything)
{
    QImage image(QSize(400, 300), QImage::Format_RGB32);
    image.fill(kCanvas);
    QPainter painter(&image);
    painter.scale(scale, scale);
    CommentBoxView view(box);
    view.paint(painter, show);
    return image;
}

// The box at (20, 20), 200 × 100, at scale 1: text area (20, 20)–(220, 80), footer below to 116.
class CommentBoxPaint : public ::testing::Test {
protected:
    const QRect m_textLine{36, 36, 150, 17};
};

TEST_F(CommentBoxPaint, AnEmptyBoxShowsThePlaceholder)
{
    const QImage image = painted(makeBox({20, 20}, {200, 100}), 1);
    // Fill inside the text area, away from the text; the footer is transparent.
    EXPECT_EQ(image.pixel(150, 70), kFill);
    EXPECT_EQ(image.pixel(120, 100), kCanvas);
    EXPECT_GT(brightPixels(image, m_textLine), 20);
    // Nothing of the box outside it.
    EXPECT_EQ(image.pixel(10, 10), kCanvas);
    EXPECT_EQ(image.pixel(230, 60), kCanvas);
}

TEST_F(CommentBoxPaint, TheBordersAreGreyHairlines)
{
    const QImage image = painted(makeBox({20, 20}, {200, 100}), 1);
    // The text area's top border, halfway through a pixel: grey over the fill, darker than the
    // full grey, lighter than the fill.
    const QRgb top = image.pixel(120, 20);
    EXPECT_GT(qRed(top), qRed(kFill) + 20);
    EXPECT_LT(qRed(top), 0xBD);
    // The footer's side border, over the canvas.
    const QRgb side = image.pixel(20, 100);
    EXPECT_GT(qRed(side), qRed(kCanvas) + 20);
    // A rounded corner leaves the very corner pixel to the canvas.
    EXPECT_EQ(image.pixel(20, 20), kCanvas);
}

TEST_F(CommentBoxPaint, TextReplacesThePlaceholderAndAnEditorHidesIt)
{
    const QImage placeholder = painted(makeBox({20, 20}, {200, 100}), 1);
    const QImage text = painted(makeBox({20, 20}, {200, 100}, QStringLiteral("Milk")), 1);
    // "Milk" is shorter than "Write something...": less ink, and in white.
    EXPECT_GT(brightPixels(text, m_textLine), 10);
    EXPECT_LT(brightPixels(text, m_textLine), brightPixels(placeholder, m_textLine));
    const QImage hidden = painted(makeBox({20, 20}, {200, 100}, QStringLiteral("Milk")), 1,
                                  CommentBoxView::Show::controlsOnly);
    EXPECT_EQ(brightPixels(hidden, m_textLine), 0);
    EXPECT_EQ(hidden.pixel(150, 70), kFill);
}

TEST_F(CommentBoxPaint, TheControlsShowFaintly)
{
    const QImage image = painted(makeBox({20, 20}, {200, 100}), 1);
    // White at 24 % over the footer's transparent ground: lighter than the canvas, far from
    // white.
    const auto faint = [&](const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int red = qRed(image.pixel(x, y));
                count += red > qRed(kCanvas) + 15 && red < 0x60 ? 1 : 0;
            }
        }
        return count;
    };
    const CommentBoxModel box = makeBox({20, 20}, {200, 100});
    EXPECT_GT(faint(CommentBoxView::handleRect(box).toRect().adjusted(1, 1, -1, -1)), 5);
    EXPECT_GT(faint(CommentBoxView::closeRect(box).toRect().adjusted(1, 1, -1, -1)), 5);
}

TEST_F(CommentBoxPaint, SmallScalesDrawTheBoxWithoutText)
{
    // At 0.25 the box covers (5, 5)–(55, 34): filled, no text or icons.
    const QImage image = painted(makeBox({20, 20}, {200, 100}), 0.25);
    EXPECT_EQ(image.pixel(30, 12), kFill);
    EXPECT_EQ(brightPixels(image, QRect(5, 5, 50, 30)), 0);
    EXPECT_EQ(image.pixel(70, 40), kCanvas);
}

} // namespace
