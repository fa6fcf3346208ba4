/*
 * Checks how a node list is filtered and put in title order, using nodes built in memory. The
 * helpers load the nodes into NodeSearchTexts, hand the rules a vector of indices and turn the
 * indices that come back into titles, so an expectation reads as a list of titles in order. The
 * texts must be set from the same list the indices point into, and before a rule runs.
 * Parameterised cases pin the edges of the duration ranges and the order of number-like titles;
 * plain tests combine filters and sort titles that have no consistent order.
 */
#include "rules/node_list_rules.h"

#include "rules/node_search_texts.h"

#include "support/node_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace nodara;
using namespace Qt::StringLiterals;

namespace {

NodeModel node(const QString &title, const QString &body = {})
{
    return test::titledNode(title, body);
}

NodeModel spanning(const QString &title, qint64 days)
{
    return test::nodeSpanning(title, days);
}

// Gives the indices 0 to count - 1, so that no node is left out before a rule runs. A count of 3
// gives 0, 1, 2 and a count of 0 gives an empty vector.
std::vector<int> everyIndex(qsizetype count)
{
    std::vector<int> all(static_cast<size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

QStringList titlesOf(const QList<NodeModel> &nodes, const std::vector<int> &indices)
{
    QStringList titles;
    for (const int index : indices)
        titles.append(nodes.at(index).title());
    return titles;
}

// Offers every node to the filter in list order and returns the titles of those that pass.
// Comparing the result with a list therefore checks the order as well as the choice.
QStringList filtered(const QList<NodeModel> &nodes, const NodeListFilter &filter)
{
    NodeSearchTexts texts;
    texts.setNodes(nodes);
    return titlesOf(nodes, filterNodes(texts, everyIndex(nodes.size()), filter));
}

// ---- Duration

struct DurationCase {
    std::optional<qint64> days;
    // The one range that keeps the node besides "all".
    DurationFilter range;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure.
// The empty case needs its own branch because an empty optional must not be dereferenced.
void PrintTo(const DurationCase &c, std::ostream *out)
{
    if (c.days)
        *out << *c.days << " days";
    else
        *out << "no range";
}

class DurationFilterTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationFilterTest, EachSpanFallsInExactlyOneRange)
{
    const DurationCase c = GetParam();
    EXPECT_TRUE(passesDurationFilter(c.days, DurationFilter::all));
    // Each range is tried, not just the expected one, so overlapping ranges fail as well as gaps.
    // For 30 days only oneToSixMonths may answer true; underOneMonth answering true as well would
    // fail.
    for (const DurationFilter range :
         {DurationFilter::underOneMonth, DurationFilter::oneToSixMonths,
          DurationFilter::sixToTwelveMonths, DurationFilter::overOneYear, DurationFilter::none})
        EXPECT_EQ(passesDurationFilter(c.days, range), range == c.range) << int(range);
}

// Both sides of each limit are listed: 29 and 30, 180 and 181, 365 and 366. The ranges are thus 0
// to 29, 30 to 180, 181 to 365 and 366 upwards, while a missing day count belongs to none.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, DurationFilterTest,
    ::testing::Values(DurationCase{std::nullopt, DurationFilter::none},
                      DurationCase{0, DurationFilter::underOneMonth},
                      DurationCase{1, DurationFilter::underOneMonth},
                      DurationCase{29, DurationFilter::underOneMonth},
                      DurationCase{30, DurationFilter::oneToSixMonths},
                      DurationCase{180, DurationFilter::oneToSixMonths},
                      DurationCase{181, DurationFilter::sixToTwelveMonths},
                      DurationCase{365, DurationFilter::sixToTwelveMonths},
                      DurationCase{366, DurationFilter::overOneYear},
                      DurationCase{100000, DurationFilter::overOneYear}));

TEST(NodeListFilterTest, ANodeWithoutAnEndDateHasNoRange)
{
    NodeModel open = spanning(u"open"_s, 10);
    // Both nodes start out with the same 10 days, so the removed end date is the only thing that
    // can move this one from underOneMonth to none.
    open.setEndDate(std::nullopt);
    const QList<NodeModel> nodes{open, spanning(u"ten"_s, 10)};
    EXPECT_EQ(filtered(nodes, {{}, StatusFilter::all, DurationFilter::none}),
              QStringList{u"open"_s});
    EXPECT_EQ(filtered(nodes, {{}, StatusFilter::all, DurationFilter::underOneMonth}),
              QStringList{u"ten"_s});
}

// ---- Search and status

TEST(NodeListFilterTest, SearchIgnoresCaseInTitlesAndBodies)
{
    const QList<NodeModel> nodes{node(u"Project plan"_s), node(u"Groceries"_s, u"for planning"_s),
                                 node(u"Pla n"_s, u"Nothing here"_s), node(u"Plane"_s)};
    EXPECT_EQ(filtered(nodes, {u"PLAN"_s}),
              (QStringList{u"Project plan"_s, u"Groceries"_s, u"Plane"_s}));
    // The query is not trimmed. "Project plan" ends right after the word and "for planning" goes
    // on with an "n", so neither holds "plan" followed by a space.
    EXPECT_EQ(filtered(nodes, {u"plan "_s}), QStringList());
    EXPECT_EQ(filtered(nodes, {}).size(), nodes.size()) << "an empty query keeps every node";
}

struct StatusCase {
    StatusFilter filter;
    QStringList expected;
};

class StatusFilterTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusFilterTest, KeepsTheNodesOfTheStatusInStoreOrder)
{
    NodeModel done1 = node(u"done 1"_s);
    done1.setCompleted(true);
    NodeModel done2 = node(u"done 2"_s);
    done2.setCompleted(true);
    // Completed and open nodes alternate, so a filter that grouped them by status instead of
    // keeping the list order would fail the case for all.
    const QList<NodeModel> nodes{done1, node(u"open 1"_s), done2, node(u"open 2"_s)};
    EXPECT_EQ(filtered(nodes, {{}, GetParam().filter}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusFilterTest,
    ::testing::Values(
        StatusCase{StatusFilter::all, {u"done 1"_s, u"open 1"_s, u"done 2"_s, u"open 2"_s}},
        StatusCase{StatusFilter::active, {u"open 1"_s, u"open 2"_s}},
        StatusCase{StatusFilter::completed, {u"done 1"_s, u"done 2"_s}}));

TEST(NodeListFilterTest, AllThreeTestsMustPassAndTheCandidatesKeepTheirOrder)
{
    NodeModel longDone = spanning(u"plan long done"_s, 40);
    longDone.setCompleted(true);
    const QList<NodeModel> nodes{spanning(u"plan long"_s, 40), longDone,
                                 spanning(u"plan short"_s, 3), spanning(u"other long"_s, 40),
                                 spanning(u"plan long 2"_s, 90)};
    NodeSearchTexts texts;
    texts.setNodes(nodes);
    const NodeListFilter filter{u"plan"_s, StatusFilter::active, DurationFilter::oneToSixMonths};
    // The candidates are given backwards and the result has to follow them. Index 3 fails the
    // search, 2 has only 3 days and 1 is completed, which leaves 4 and then 0.
    EXPECT_EQ(titlesOf(nodes, filterNodes(texts, {4, 3, 2, 1, 0}, filter)),
              (QStringList{u"plan long 2"_s, u"plan long"_s}));
}

// ---- Title order

struct CompareCase {
    const char *name;
    QString a;
    QString b;
    int expected; // the sign
};

void PrintTo(const CompareCase &c, std::ostream *out)
{
    *out << c.name;
}

class CompareTitlesTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTitlesTest, ComparesNumbersAsNumbersAndTextByCodeUnits)
{
    const CompareCase c = GetParam();
    // Only the sign of the comparison is fixed, so any negative or positive number is reduced to
    // -1 or 1 before it is checked.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(compareNodeTitles(c.a, c.b)), c.expected);
    EXPECT_EQ(sign(compareNodeTitles(c.b, c.a)), -c.expected) << "the order is antisymmetric";
}

// Many pairs are chosen so that the wrong reading gives another answer. As text "10" would come
// before "9", and "+3" before "-5" because "+" is the lower code unit. The two 30-digit numbers
// differ only in their last digit, which a double could not tell apart. In the other direction "
// 10" comes before "9" only because a space sorts below a digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTitlesTest,
    ::testing::Values(
        CompareCase{"numbers by value", u"9"_s, u"10"_s, -1},
        CompareCase{"a number before a word by its text", u"10"_s, u"apple"_s, -1},
        CompareCase{"case is ignored", u"A"_s, u"b"_s, -1},
        CompareCase{"case alone makes titles equal", u"Apple"_s, u"aPPLE"_s, 0},
        CompareCase{"negative numbers", u"-100"_s, u"-99"_s, -1},
        CompareCase{"a sign", u"-5"_s, u"+3"_s, -1},
        CompareCase{"a plus sign is the number", u"+7"_s, u"7"_s, 0},
        CompareCase{"leading zeros", u"007"_s, u"7"_s, 0},
        CompareCase{"minus zero is zero", u"-0"_s, u"0"_s, 0},
        CompareCase{"beyond 64 bits", u"123456789012345678901234567890"_s,
                    u"123456789012345678901234567891"_s, -1},
        CompareCase{"more digits are more", u"99"_s, u"100000000000000000000000"_s, -1},
        CompareCase{"large negatives", u"-100000000000000000000000"_s, u"-99"_s, -1},
        // Not integers: compared as text, where a numeric reading would say otherwise.
        CompareCase{"white space is text", u" 10"_s, u"9"_s, -1},
        CompareCase{"a hexadecimal prefix is text", u"0x10"_s, u"9"_s, -1},
        CompareCase{"a sign alone is text", u"-"_s, u"5"_s, -1},
        CompareCase{"a decimal point is text", u"1.5"_s, u"1"_s, 1},
        CompareCase{"non-ASCII digits are text", u"\u0661"_s, u"2"_s, 1},
        // U+1F600 is stored as D83D DE00, below U+FF5E in code units but not in code points.
        CompareCase{"UTF-16 code units", u"\U0001F600"_s, u"\uFF5E"_s, -1}));

struct SortCase {
    const char *name;
    QStringList titles;
    QStringList expected;
};

void PrintTo(const SortCase &c, std::ostream *out)
{
    *out << c.name;
}

class SortByTitleTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortByTitleTest, SortsStably)
{
    const SortCase c = GetParam();
    QList<NodeModel> nodes;
    for (const QString &title : c.titles)
        nodes.append(node(title));
    NodeSearchTexts texts;
    texts.setNodes(nodes);
    std::vector<int> order = everyIndex(nodes.size());
    sortByTitle(order, texts);
    EXPECT_EQ(titlesOf(nodes, order), c.expected);
}

// In the last case "01" and "1" are equal as numbers and "a" and "A" are equal without case, so
// their order in the result can only come from their order in the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortByTitleTest,
    ::testing::Values(
        SortCase{"numbers then words", {u"10"_s, u"9"_s, u"apple"_s}, {u"9"_s, u"10"_s, u"apple"_s}},
        SortCase{"case ignored", {u"b"_s, u"A"_s, u"c"_s}, {u"A"_s, u"b"_s, u"c"_s}},
        SortCase{"equal titles keep their order",
                 {u"b"_s, u"a"_s, u"B"_s, u"A"_s, u"01"_s, u"1"_s},
                 {u"01"_s, u"1"_s, u"a"_s, u"A"_s, u"b"_s, u"B"_s}}));

TEST(SortByTitleTest, TitlesThatCompareInACycleAreAllKept)
{
    // 2 < 10 as numbers, "10" < "1a" and "1a" < "2" as text.
    QList<NodeModel> nodes;
    for (const QString &title : {u"2"_s, u"10"_s, u"1a"_s, u"10"_s, u"2"_s, u"1a"_s, u"b"_s})
        nodes.append(node(title));
    NodeSearchTexts texts;
    texts.setNodes(nodes);
    std::vector<int> order = everyIndex(nodes.size());
    sortByTitle(order, texts);
    // No order of the cycle is right, so the test sorts a copy of the indices and asks only that
    // each one is still there once. "b" comes after all the others by text, so its place at the
    // end can be demanded.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, everyIndex(nodes.size())) << "every node once";
    EXPECT_EQ(nodes.at(order.back()).title(), u"b"_s);
}

} // namespace
