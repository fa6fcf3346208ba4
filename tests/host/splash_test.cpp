#include "common/splash.h"

#include <gtest/gtest.h>

#include <string>

using nodara::host::Point;
using nodara::host::Size;
using nodara::host::splashBitmapPath;
using nodara::host::splashOrigin;
using nodara::host::SplashPathStyle;

namespace {

// Readable failure messages for UTF-16 paths (the tests use ASCII only).
std::string narrow(const std::u16string &text)
{
    return std::string(text.begin(), text.end());
}

struct PlacementCase {
    const char *name;
    Size screen;
    Point expected;
};

// ctest names each case after it.
void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostSplashPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(HostSplashPlacement, CentresTheSplashInWholeNumbers)
{
    const PlacementCase &c = GetParam();
    const Point origin = splashOrigin(c.screen);
    EXPECT_EQ(origin.x, c.expected.x) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(origin.y, c.expected.y) << c.screen.width << "x" << c.screen.height;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HostSplashPlacement,
    ::testing::Values(PlacementCase{"FullHd", {1920, 1080}, {760, 390}},
                      PlacementCase{"Hd", {1280, 720}, {440, 210}},
                      PlacementCase{"Qhd", {2560, 1440}, {1080, 570}},
                      // Odd remainders are dropped: 1367 - 400 = 967, 769 - 300 = 469.
                      PlacementCase{"OddRemainders", {1367, 769}, {483, 234}},
                      // Exactly the splash's size, and smaller than it.
                      PlacementCase{"ExactlySplashSize", {400, 300}, {0, 0}},
                      PlacementCase{"SmallerThanSplash", {300, 200}, {-50, -50}}));

struct PathCase {
    const char *name;
    std::u16string executable;
    SplashPathStyle style;
    std::optional<std::u16string> expected;
};

// ctest names each case after it.
void PrintTo(const PathCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostSplashPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostSplashPath, FindsTheBitmapTwoLevelsAboveTheExecutable)
{
    const PathCase &c = GetParam();
    const std::optional<std::u16string> path = splashBitmapPath(c.executable, c.style);
    ASSERT_EQ(path.has_value(), c.expected.has_value())
        << narrow(c.executable) << " -> " << (path ? narrow(*path) : "none");
    if (path) {
        EXPECT_EQ(narrow(*path), narrow(*c.expected));
    }
}

// The executable's folder with its trailing backslash, padded to `length` characters.
std::u16string windowsFolderOfLength(std::size_t length)
{
    std::u16string folder = u"C:\\";
    folder += std::u16string(length - folder.size() - 1, u'a');
    folder += u'\\';
    return folder;
}

const std::u16string kWindowsRelative = u"..\\..\\assets\\images\\logo_white_big.bmp";

INSTANTIATE_TEST_SUITE_P(
    Paths, HostSplashPath,
    ::testing::Values(
        PathCase{"Linux", u"/opt/nodara/lib/nodara/app/bin/Nodara", SplashPathStyle::posix(),
                 u"/opt/nodara/lib/nodara/app/bin/../../assets/images/logo_white_big.bmp"},
        PathCase{"Windows", u"C:\\Program Files\\Nodara\\Nodara.exe", SplashPathStyle::windows(),
                 u"C:\\Program Files\\Nodara\\..\\..\\assets\\images\\logo_white_big.bmp"},
        // The last separator counts, not the first.
        PathCase{"LinuxRootFolder", u"/Nodara", SplashPathStyle::posix(),
                 u"/../../assets/images/logo_white_big.bmp"},
        // The other platform's separator is an ordinary character.
        PathCase{"BackslashOnLinuxIsAName", u"a\\b/c\\Nodara", SplashPathStyle::posix(),
                 u"a\\b/../../assets/images/logo_white_big.bmp"},
        PathCase{"SlashOnWindowsIsNoSeparator", u"C:/x/Nodara.exe", SplashPathStyle::windows(),
                 std::nullopt},
        PathCase{"NoSeparator", u"Nodara", SplashPathStyle::posix(), std::nullopt},
        PathCase{"Empty", u"", SplashPathStyle::windows(), std::nullopt},
        PathCase{"TrailingSeparatorKeepsTheWholeFolder", u"/opt/bin/", SplashPathStyle::posix(),
                 u"/opt/bin/../../assets/images/logo_white_big.bmp"},
        // Paths beyond 260 characters are fine where the platform has no such limit.
        PathCase{"LongLinuxPath", u"/" + std::u16string(300, u'a') + u"/Nodara",
                 SplashPathStyle::posix(),
                 u"/" + std::u16string(300, u'a') + u"/../../assets/images/logo_white_big.bmp"},
        // 221 + 38 = 259 characters plus the terminating zero fill the 260-character buffer.
        PathCase{"WindowsFolderJustFits", windowsFolderOfLength(221) + u"Nodara.exe",
                 SplashPathStyle::windows(), windowsFolderOfLength(221) + kWindowsRelative},
        PathCase{"WindowsResultOneTooLong", windowsFolderOfLength(222) + u"Nodara.exe",
                 SplashPathStyle::windows(), std::nullopt},
        // A name longer than the relative path: the folder fits but the executable's own path
        // does not, so the platform has already cut it.
        PathCase{"WindowsExecutablePathTooLong",
                 windowsFolderOfLength(200) + std::u16string(60, u'n') + u".exe",
                 SplashPathStyle::windows(), std::nullopt}));

} // namespace
