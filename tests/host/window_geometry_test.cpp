#include "common/window_geometry.h"

#include <gtest/gtest.h>

#include <string>

using nodara::host::Point;
using nodara::host::scaleForDpi;
using nodara::host::Size;
using nodara::host::WindowRect;

namespace {

struct DpiCase {
    const char *name;
    unsigned dpi;
    Point origin;
    Size size;
    WindowRect expected;
};

// ctest names each case after it.
void PrintTo(const DpiCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostWindowGeometry : public ::testing::TestWithParam<DpiCase> {};

TEST_P(HostWindowGeometry, ScalesOriginAndSizeTruncatingTowardZero)
{
    const DpiCase &c = GetParam();
    const WindowRect rect = scaleForDpi(c.origin, c.size, c.dpi);
    EXPECT_EQ(rect.origin.x, c.expected.origin.x) << "dpi " << c.dpi;
    EXPECT_EQ(rect.origin.y, c.expected.origin.y) << "dpi " << c.dpi;
    EXPECT_EQ(rect.size.width, c.expected.size.width) << "dpi " << c.dpi;
    EXPECT_EQ(rect.size.height, c.expected.size.height) << "dpi " << c.dpi;
}

constexpr Point kOrigin = nodara::host::kMainWindowOrigin;
constexpr Size kSize = nodara::host::kMainWindowSize;

INSTANTIATE_TEST_SUITE_P(
    MainWindow, HostWindowGeometry,
    ::testing::Values(DpiCase{"Dpi96", 96, kOrigin, kSize, {{10, 10}, {1280, 720}}},
                      // 12.5 becomes 12.
                      DpiCase{"Dpi120", 120, kOrigin, kSize, {{12, 12}, {1600, 900}}},
                      DpiCase{"Dpi144", 144, kOrigin, kSize, {{15, 15}, {1920, 1080}}},
                      DpiCase{"Dpi192", 192, kOrigin, kSize, {{20, 20}, {2560, 1440}}},
                      // 175 %: 17.5 becomes 17.
                      DpiCase{"Dpi168", 168, kOrigin, kSize, {{17, 17}, {2240, 1260}}},
                      // Below 100 %: 7.5 becomes 7.
                      DpiCase{"Dpi72", 72, kOrigin, kSize, {{7, 7}, {960, 540}}},
                      // A failed monitor query reports 0: treated as 100 %.
                      DpiCase{"UnknownDpi", 0, kOrigin, kSize, {{10, 10}, {1280, 720}}}));

INSTANTIATE_TEST_SUITE_P(
    EdgeValues, HostWindowGeometry,
    ::testing::Values(
        // Left of and above the primary monitor: -12.5 truncates toward zero to -12, not -13.
        DpiCase{"NegativeOrigin", 120, {-10, -3}, {1, 3}, {{-12, -3}, {1, 3}}},
        // Whole results that a floating scale factor (98 / 96.0) lands just below: 245, 980.
        DpiCase{"NoFloatingDrift", 98, {0, 240}, {960, 96}, {{0, 245}, {980, 98}}},
        // Products beyond 32 bits do not overflow.
        DpiCase{"NoOverflow", 480, {0, 0}, {100000000, 1}, {{0, 0}, {500000000, 5}}}));

} // namespace
