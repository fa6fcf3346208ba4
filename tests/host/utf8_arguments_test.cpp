#include "common/utf8_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nodara::host::CommandLineArgumentsUtf8;
using nodara::host::ToUtf8;

namespace {

struct Utf8Case {
    const char *name;
    std::u16string text;
    std::string expected;
};

// ctest names each case after it.
void PrintTo(const Utf8Case &c, std::ostream *out)
{
    *out << c.name;
}

class HostToUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(HostToUtf8, ConvertsOrGivesAnEmptyText)
{
    EXPECT_EQ(ToUtf8(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostToUtf8,
    ::testing::Values(
        Utf8Case{"Empty", u"", ""}, Utf8Case{"Ascii", u"--file=a.nodx", "--file=a.nodx"},
        // One, two, three and four bytes per character, at the edges of each length.
        Utf8Case{"TwoBytes", u"\u00e9\u0080\u07ff", "\xc3\xa9\xc2\x80\xdf\xbf"},
        Utf8Case{"ThreeBytes", u"\u0800\u20ac\uffff", "\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbf"},
        Utf8Case{"SurrogatePair", u"\U0001F600", "\xf0\x9f\x98\x80"},
        Utf8Case{"HighestCodePoint", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        Utf8Case{"LowestPair", u"\U00010000", "\xf0\x90\x80\x80"},
        Utf8Case{"MixedScripts", u"Caf\u00e9 \u6f22\U0001F4DD.nodx",
                 "Caf\xc3\xa9 \xe6\xbc\xa2\xf0\x9f\x93\x9d.nodx"},
        // Around, not inside, the surrogate range.
        Utf8Case{"BesideSurrogates", u"\ud7ff\ue000", "\xed\x9f\xbf\xee\x80\x80"},
        // An unpaired surrogate anywhere empties the whole text.
        Utf8Case{"LoneHighAtEnd", std::u16string(u"name") + char16_t(0xD83D), ""},
        Utf8Case{"LoneHighBeforeLetter", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
        Utf8Case{"LoneLow", std::u16string(u"a") + char16_t(0xDE00) + u"b", ""},
        Utf8Case{"SwappedPair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, ""},
        Utf8Case{"TwoHighs", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
                 ""},
        // A NUL inside the text is kept; the platforms never pass one, but it is no reason to
        // lose the rest.
        Utf8Case{"EmbeddedNul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)}));

TEST(HostCommandLineArguments, DropsTheProgramNameAndConvertsEachArgumentAlone)
{
    const std::vector<std::u16string> arguments{u"C:\\Nodara\\Nodara.exe",
                                                u"--verbose",
                                                u"Caf\u00e9.nodx",
                                                std::u16string(u"bad") + char16_t(0xDC00),
                                                u"",
                                                u"\U0001F600"};
    const std::vector<std::string> expected{"--verbose", "Caf\xc3\xa9.nodx", "", "",
                                            "\xf0\x9f\x98\x80"};
    EXPECT_EQ(CommandLineArgumentsUtf8(arguments), expected);
}

TEST(HostCommandLineArguments, ProgramNameAloneOrNothingGivesNoArguments)
{
    EXPECT_TRUE(CommandLineArgumentsUtf8({u"Nodara"}).empty());
    EXPECT_TRUE(CommandLineArgumentsUtf8({}).empty());
}

} // namespace
