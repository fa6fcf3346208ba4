/*
 * Checks three rules for project names: trimming and rejecting blank input, deciding whether an
 * edit is really a rename, and turning a name into a file name. Each rule has a table of UTF-16
 * literals and one test body that runs for each row. Where a rule may give no result, a null
 * pointer in the table stands for the empty optional.
 */
#include "rules/project_naming.h"

#include "support/json_test_support.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

struct NameCase {
    const char16_t *text;
    const char16_t *name; // nullptr: no name
};

class ValidateProjectName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidateProjectName, TrimsAndRejectsBlankNames)
{
    const NameCase &c = GetParam();
    const std::optional<QString> name = validateProjectName(QString::fromUtf16(c.text));
    // The pointer has to be tested before it is converted: fromUtf16 turns null into an empty
    // string, which would blur "no name" with an empty name.
    if (!c.name) {
        EXPECT_FALSE(name.has_value()) << name.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, QString::fromUtf16(c.name));
}

// Trimming covers tabs, line breaks and the no-break space U+00A0, but only at the ends; doubled
// spaces inside a name stay.
INSTANTIATE_TEST_SUITE_P(Names, ValidateProjectName,
                         ::testing::Values(NameCase{u"My Neural Network", u"My Neural Network"},
                                           NameCase{u"  padded  ", u"padded"},
                                           NameCase{u"\tTabbed\n", u"Tabbed"},
                                           NameCase{u"two  inner  spaces", u"two  inner  spaces"},
                                           NameCase{u"\u00A0nbsp\u00A0", u"nbsp"},
                                           NameCase{u"", nullptr}, NameCase{u"   ", nullptr},
                                           NameCase{u"\t\r\n ", nullptr}));

struct RenameCase {
    const char16_t *text;
    const char16_t *current;
    const char16_t *renamed; // nullptr: the rename changes nothing
};

class RenamedProjectName : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenamedProjectName, OnlyANewNonBlankNameRenames)
{
    const RenameCase &c = GetParam();
    const std::optional<QString> name =
        renamedProjectName(QString::fromUtf16(c.text), QString::fromUtf16(c.current));
    if (!c.renamed) {
        EXPECT_FALSE(name.has_value()) << name.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, QString::fromUtf16(c.renamed));
}

// The text is trimmed before it is compared, so " Old\t" counts as unchanged. The comparison is
// case-sensitive, so "old" does rename "Old".
INSTANTIATE_TEST_SUITE_P(
    Renames, RenamedProjectName,
    ::testing::Values(RenameCase{u"New", u"Old", u"New"}, RenameCase{u"  New ", u"Old", u"New"},
                      RenameCase{u"old", u"Old", u"old"}, RenameCase{u"Old", u"Old", nullptr},
                      RenameCase{u" Old\t", u"Old", nullptr}, RenameCase{u"", u"Old", nullptr},
                      RenameCase{u"   ", u"Old", nullptr}));

struct FileNameCase {
    const char16_t *name;
    const char16_t *fileName;
};

class SuggestedFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(SuggestedFileName, ReplacesSpacesAndUnsafeCharacters)
{
    const FileNameCase &c = GetParam();
    EXPECT_EQ(suggestedFileName(QString::fromUtf16(c.name)), QString::fromUtf16(c.fileName));
}

// Each unsafe character or space becomes one underscore, and runs are not merged: the ": " in
// "Q3/Q4: plans?" gives two. Leading and trailing spaces are replaced, not trimmed. Dots, hyphens
// and letters beyond ASCII stay, while control characters, U+007F included, are replaced.
INSTANTIATE_TEST_SUITE_P(
    FileNames, SuggestedFileName,
    ::testing::Values(FileNameCase{u"My Neural Network", u"My_Neural_Network.nodx"},
                      FileNameCase{u"a  b", u"a__b.nodx"},
                      FileNameCase{u" lead and trail ", u"_lead_and_trail_.nodx"},
                      FileNameCase{u"Plan", u"Plan.nodx"}, FileNameCase{u"v1.2", u"v1.2.nodx"},
                      FileNameCase{u"Q3/Q4: plans?", u"Q3_Q4__plans_.nodx"},
                      FileNameCase{u"a\\b*c\"d<e>f|g", u"a_b_c_d_e_f_g.nodx"},
                      FileNameCase{u"tab\there\nnew\u007F", u"tab_here_new_.nodx"},
                      FileNameCase{u"Café 日本", u"Café_日本.nodx"},
                      FileNameCase{u"dash-and_underscore", u"dash-and_underscore.nodx"}));

} // namespace
