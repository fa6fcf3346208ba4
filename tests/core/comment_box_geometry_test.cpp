/*
 * Pins down the limits that clampCommentBoxPosition and clampCommentBoxSize put on a comment box,
 * with one parameterized test and one table of cases for each. In both, the lower limit beats the
 * upper one when the canvas leaves too little room: a position falls back to 0, a size to its
 * minimum.
 */
#include "rules/comment_box_geometry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>

using namespace nodara;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct MoveCase {
    const char *name;
    QPointF position;
    QSizeF box;
    QSizeF canvas;
    QPointF expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MoveCase; failures then show the case name instead of raw bytes.
void PrintTo(const MoveCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClampCommentBoxPosition : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ClampCommentBoxPosition, KeepsTheBoxInsideTheConfiguredCanvas)
{
    const MoveCase &c = GetParam();
    const QPointF actual = clampCommentBoxPosition(c.position, c.box, c.canvas);
    // Exact equality also rejects a NaN result, since NaN equals nothing, so the not-a-number case
    // needs a real 0.
    EXPECT_EQ(actual.x(), c.expected.x());
    EXPECT_EQ(actual.y(), c.expected.y());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampCommentBoxPosition,
    ::testing::Values(
        MoveCase{"inside", {250, 300}, {200, 100}, {5000, 5000}, {250, 300}},
        MoveCase{"past the top left", {-40, -1}, {200, 100}, {5000, 5000}, {0, 0}},
        // The configured size limits, not a fixed 5000: a larger canvas lets the box further...
        MoveCase{"large canvas", {7900, 7950}, {200, 100}, {8000, 8000}, {7800, 7900}},
        // ...and a smaller one keeps it in sight.
        MoveCase{"small canvas", {4800, 4800}, {200, 100}, {3000, 3000}, {2800, 2900}},
        // Wider or taller than the canvas: the lower limit wins, the corner stays on it.
        MoveCase{"larger than the canvas", {50, 60}, {600, 700}, {500, 500}, {0, 0}},
        MoveCase{"not a number", {kNaN, 10}, {200, 100}, {5000, 5000}, {0, 10}}),
    [](const auto &info) {
        // GoogleTest wants unique names of letters, digits and underscores: "past the top left"
        // becomes "past_the_top_left". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name = info.param.name;
        for (char &ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// minHeight is the height floor passed in per call; the width floor of 120 shows only in the
// expected values.
struct ResizeCase {
    const char *name;
    QSizeF size;
    double minHeight;
    QPointF position;
    QSizeF canvas;
    QSizeF expected;
};

void PrintTo(const ResizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClampCommentBoxSize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ClampCommentBoxSize, KeepsTheLimits)
{
    const ResizeCase &c = GetParam();
    const QSizeF actual = clampCommentBoxSize(c.size, c.minHeight, c.position, c.canvas);
    EXPECT_EQ(actual.width(), c.expected.width());
    EXPECT_EQ(actual.height(), c.expected.height());
}

// With x = 4950 on a 5000-wide canvas only 50 is left, less than 120, so the width becomes 120 and
// the box overhangs the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampCommentBoxSize,
    ::testing::Values(
        ResizeCase{"free", {300, 180}, 100, {10, 10}, {5000, 5000}, {300, 180}},
        ResizeCase{"too small", {50, 20}, 100, {10, 10}, {5000, 5000}, {120, 100}},
        ResizeCase{"text needs more", {200, 120}, 156.5, {10, 10}, {5000, 5000}, {200, 156.5}},
        // A box at x = 4000 on a 5000-wide canvas stops at width 1000.
        ResizeCase{"at the right edge", {1400, 100}, 100, {4000, 10}, {5000, 5000}, {1000, 100}},
        ResizeCase{"at the bottom edge", {200, 900}, 100, {10, 4500}, {5000, 5000}, {200, 500}},
        // Less room than the minimum: the minimum wins, never an inverted range.
        ResizeCase{"no room sideways", {300, 100}, 100, {4950, 10}, {5000, 5000}, {120, 100}},
        ResizeCase{"no room below", {200, 300}, 156.5, {10, 4900}, {5000, 5000}, {200, 156.5}}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

} // namespace
