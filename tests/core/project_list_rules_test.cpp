/*
 * Checks how a list of projects is searched, sorted and counted, and how a status text maps to a
 * colour. Small helpers build projects in memory and reduce results to lists of names, so one
 * comparison covers both which projects came back and in what order. Search and colour lookup
 * ignore letter case while counting needs the exact status text, and the last tests hold that
 * difference in place. Tests share no state: each builds its own library.
 */
#include "rules/project_list_rules.h"

#include "support/json_test_support.h"

#include <gtest/gtest.h>

using namespace nodara;
using namespace Qt::StringLiterals;

namespace nodara {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of ProjectStatistics rather than in the unnamed one below. It makes a failed comparison show the
// three counts by name.
void PrintTo(const ProjectStatistics &s, std::ostream *os)
{
    *os << "{total " << s.total << ", active " << s.active << ", completed " << s.completed << "}";
}
} // namespace nodara

namespace {

// The id is a copy of the name, so projects with equal names also share an id. By default each
// project is active and modified at the epoch. The time is in microseconds, and utc sets only how
// the moment is flagged, not which moment it is.
ProjectModel project(const QString &name, const QString &status = kStatusActive,
                     qint64 modifiedUs = 0, bool utc = false)
{
    ProjectModel result;
    result.id = name;
    result.name = name;
    result.status = status;
    result.lastModified = DateTime::fromMicrosecondsSinceEpoch(modifiedUs, utc);
    return result;
}

// Status and modification time are the same for each entry, so the names alone decide how these
// projects are filtered or sorted.
QList<ProjectModel> projects(const QStringList &names)
{
    QList<ProjectModel> result;
    for (const QString &name : names)
        result.append(project(name));
    return result;
}

QStringList namesOf(const QList<ProjectModel> &list)
{
    QStringList names;
    for (const ProjectModel &p : list)
        names.append(p.name);
    return names;
}

// The query is a pointer to a UTF-16 literal, which lives as long as the program, so copying a
// case into the test parameter is harmless.
struct FilterCase {
    const char16_t *query;
    QStringList expected;
};

class FilterProjects : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterProjects, KeepsLowerCaseSubstringMatchesInStoreOrder)
{
    const QList<ProjectModel> library =
        projects({QStringLiteral("Project plan"), QStringLiteral("Plan"), QStringLiteral("My plan"),
                  QStringLiteral("Ärger"), QStringLiteral("Budget")});
    const FilterCase &c = GetParam();
    EXPECT_EQ(namesOf(filterProjects(library, QString::fromUtf16(c.query))), c.expected)
        << QString::fromUtf16(c.query).toStdString();
}

// An empty query keeps the whole list. "plan " finds nothing because "plan" is the end of each
// name that has it, with no space after it. "äRG" finds "Ärger", so lower-casing has to cover
// letters beyond ASCII, and "get" shows that a match may start inside a word.
INSTANTIATE_TEST_SUITE_P(
    Queries, FilterProjects,
    ::testing::Values(
        FilterCase{u"", {u"Project plan"_s, u"Plan"_s, u"My plan"_s, u"Ärger"_s, u"Budget"_s}},
        FilterCase{u"PLAN", {u"Project plan"_s, u"Plan"_s, u"My plan"_s}},
        // The query is not trimmed: a leading space needs a word before "plan".
        FilterCase{u" plan", {u"Project plan"_s, u"My plan"_s}}, FilterCase{u"plan ", {}},
        FilterCase{u"äRG", {u"Ärger"_s}}, FilterCase{u"get", {u"Budget"_s}},
        FilterCase{u"nothing", {}}));

// "Beta" lands between "apple" and "gamma" only because names are lower-cased before they are
// compared. With raw codes "B" (0x42) and "Z" (0x5A) would both come before "_" (0x5F). The
// returned names keep their own capitals.
TEST(FilterAndSortProjects, AlphabeticalComparesLowerCasedNamesByCharacterCode)
{
    const QList<ProjectModel> library =
        projects({QStringLiteral("gamma"), QStringLiteral("Beta"), QStringLiteral("Zed"),
                  QStringLiteral("alpha"), QStringLiteral("apple"), QStringLiteral("2nd"),
                  QStringLiteral("_draft"), QStringLiteral("10th")});
    // "10th" before "2nd": characters, not numbers; "_" (0x5F) sorts between digits and the
    // lower-cased letters.
    EXPECT_EQ(namesOf(filterAndSortProjects(library, QString(), SortStyle::alphabetical)),
              QStringList({u"10th"_s, u"2nd"_s, u"_draft"_s, u"alpha"_s, u"apple"_s, u"Beta"_s,
                           u"gamma"_s, u"Zed"_s}));
}

TEST(FilterAndSortProjects, LastModifiedIsNewestFirstByInstant)
{
    // A UTC-flagged time compares by its instant, like a local one.
    const QList<ProjectModel> library = {
        project(QStringLiteral("old"), kStatusActive, 1'000),
        project(QStringLiteral("newest"), kStatusActive, 3'000, true),
        project(QStringLiteral("middle"), kStatusActive, 2'000),
        project(QStringLiteral("ancient"), kStatusActive, -5'000)};
    // The instants sort as 3000, 2000, 1000, -5000. The negative one lies before the epoch and
    // must come last, so the comparison has to be signed.
    EXPECT_EQ(namesOf(filterAndSortProjects(library, QString(), SortStyle::lastModified)),
              QStringList({u"newest"_s, u"middle"_s, u"old"_s, u"ancient"_s}));
}

TEST(FilterAndSortProjects, EqualKeysKeepStoreOrder)
{
    // Three of the names become "same" when lower-cased, so they tie and must stay in the order
    // Same, same, SAME. Only "a" moves, from third place to the front.
    const QList<ProjectModel> sameName = {project(QStringLiteral("Same"), kStatusActive, 1),
                                          project(QStringLiteral("same"), kStatusActive, 2),
                                          project(QStringLiteral("a"), kStatusActive, 3),
                                          project(QStringLiteral("SAME"), kStatusActive, 4)};
    EXPECT_EQ(namesOf(filterAndSortProjects(sameName, QString(), SortStyle::alphabetical)),
              QStringList({u"a"_s, u"Same"_s, u"same"_s, u"SAME"_s}));

    // Three projects tie at 7 behind the one at 9. Newest-first must still keep ties in store
    // order: reversing a stable ascending sort would give newer, third, second, first.
    const QList<ProjectModel> sameTime = {project(QStringLiteral("first"), kStatusActive, 7),
                                          project(QStringLiteral("newer"), kStatusActive, 9),
                                          project(QStringLiteral("second"), kStatusActive, 7),
                                          project(QStringLiteral("third"), kStatusActive, 7)};
    EXPECT_EQ(namesOf(filterAndSortProjects(sameTime, QString(), SortStyle::lastModified)),
              QStringList({u"newer"_s, u"first"_s, u"second"_s, u"third"_s}));
}

TEST(FilterAndSortProjects, SortsOnlyWhatTheSearchKeeps)
{
    // "Budget" has the latest time, 5, so it would lead the date order if the search were skipped.
    // Of the two matches, "plan A" comes first both by name and by time (2 against 1).
    const QList<ProjectModel> library = {project(QStringLiteral("Plan B"), kStatusActive, 1),
                                         project(QStringLiteral("Budget"), kStatusActive, 5),
                                         project(QStringLiteral("plan A"), kStatusActive, 2)};
    EXPECT_EQ(
        namesOf(filterAndSortProjects(library, QStringLiteral("plan"), SortStyle::alphabetical)),
        QStringList({u"plan A"_s, u"Plan B"_s}));
    EXPECT_EQ(
        namesOf(filterAndSortProjects(library, QStringLiteral("plan"), SortStyle::lastModified)),
        QStringList({u"plan A"_s, u"Plan B"_s}));
    EXPECT_TRUE(
        filterAndSortProjects(library, QStringLiteral("x"), SortStyle::lastModified).isEmpty());
}

// The three numbers in each expected value are total, active and completed. The total counts each
// search match whatever its status, so it can exceed the sum of the other two.
TEST(ProjectStatistics, CountsExactStatusTextsAmongSearchMatches)
{
    const QList<ProjectModel> library = {
        project(QStringLiteral("Alpha"), QStringLiteral("Active")),
        project(QStringLiteral("Beta"), QStringLiteral("active")),
        project(QStringLiteral("Gamma"), QStringLiteral("Completed")),
        project(QStringLiteral("Delta"), QStringLiteral("COMPLETED")),
        project(QStringLiteral("Alpine"), QStringLiteral("On Hold")),
        project(QStringLiteral("Epsilon"), QStringLiteral("Archived"))};

    // Six projects match, but only "Active" and "Completed" in exactly that spelling are counted.
    // "On Hold" and "Archived" add to the total alone.
    EXPECT_EQ(projectStatistics(library, QString()), (ProjectStatistics{6, 1, 1}));
    // "ALP" matches Alpha and Alpine, since the search ignores case. Alpha is active and Alpine is
    // on hold, which gives 2, 1, 0.
    EXPECT_EQ(projectStatistics(library, QStringLiteral("ALP")), (ProjectStatistics{2, 1, 0}));
    EXPECT_EQ(projectStatistics(library, QStringLiteral("ga")), (ProjectStatistics{1, 0, 1}));
    // "Beta" is "active" and "Delta" "COMPLETED": matched, but neither counts.
    EXPECT_EQ(projectStatistics(library, QStringLiteral("ta")), (ProjectStatistics{2, 0, 0}));
    EXPECT_EQ(projectStatistics(library, QStringLiteral("none")), (ProjectStatistics{0, 0, 0}));
    EXPECT_EQ(projectStatistics({}, QString()), (ProjectStatistics{0, 0, 0}));
}

struct ColorCase {
    const char16_t *status;
    quint32 color;
};

class StatusColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(StatusColor, IgnoresCaseButNothingElse)
{
    const ColorCase &c = GetParam();
    EXPECT_EQ(statusColor(QString::fromUtf16(c.status)), c.color)
        << QString::fromUtf16(c.status).toStdString();
}

// Colours are compared as whole 32-bit values, so the leading FF byte has to match too.
constexpr quint32 kGreen = 0xFF4CAF50;
constexpr quint32 kOrange = 0xFFFF9800;
constexpr quint32 kPurple = 0xFF9C27B0;
constexpr quint32 kGrey = 0xFF9E9E9E;

// Case is the one difference the lookup forgives. A leading space, a missing space or a doubled
// space each lead to grey, the same result as for an empty or unknown status.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusColor,
    ::testing::Values(ColorCase{u"Active", kGreen}, ColorCase{u"active", kGreen},
                      ColorCase{u"ACTIVE", kGreen}, ColorCase{u"On Hold", kOrange},
                      ColorCase{u"on hold", kOrange}, ColorCase{u"ON HOLD", kOrange},
                      ColorCase{u"Completed", kPurple}, ColorCase{u"completed", kPurple},
                      ColorCase{u"", kGrey}, ColorCase{u" Active", kGrey},
                      ColorCase{u"OnHold", kGrey}, ColorCase{u"on  hold", kGrey},
                      ColorCase{u"Archived", kGrey}));

// Ties the two rules together on one project: "active" gets the colour of kStatusActive, yet the
// active count stays 0. Sharing one comparison between colour and count would break this.
TEST(StatusColor, LowerCaseActiveIsGreenButNotCountedAsActive)
{
    const ProjectModel lower = project(QStringLiteral("x"), QStringLiteral("active"));
    EXPECT_EQ(statusColor(lower.status), statusColor(kStatusActive));
    EXPECT_EQ(projectStatistics({lower}, QString()).active, 0);
}

TEST(ProjectStatusChoices, AreOfferedInDashboardOrder)
{
    // List equality is ordered, so moving a choice fails this test just as adding or removing one
    // does.
    EXPECT_EQ(projectStatusChoices(), QList<QString>({u"Active"_s, u"On Hold"_s, u"Completed"_s}));
}

} // namespace
