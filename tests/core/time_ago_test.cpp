/*
 * Checks the text timeAgo gives for a moment as seen from now: a clock time within a day either
 * way, then days, weeks, months and years for the past, and a date for a day or more ahead. Two
 * tables of cases feed the parameterised tests, and single tests cover local dates, the default
 * now and very long spans. Texts with clock times or dates depend on the time zone, so those tests
 * hold a ScopedTimeZone while they run.
 */
#include "rules/time_ago.h"

#include "support/json_test_support.h"

#include <gtest/gtest.h>

using namespace nodara;
using nodara::test::ScopedTimeZone;

namespace {

// In microseconds, the unit of microsecondsSinceEpoch. kDay is a fixed 24 hours, not a calendar
// day.
constexpr qint64 kHour = 3'600'000'000;
constexpr qint64 kDay = 24 * kHour;

// Bad text is recorded as a failure and a default DateTime is returned, so the test goes on.
// ADD_FAILURE is used since ASSERT macros cannot return from a function with a result.
DateTime at(const char *text)
{
    const std::optional<DateTime> parsed = DateTime::parse(std::string_view(text));
    if (!parsed)
        ADD_FAILURE() << "bad date-time in test: " << text;
    return parsed.value_or(DateTime());
}

// Shifts by elapsed time and keeps the UTC flag, so a local moment stays local.
DateTime shifted(const DateTime &moment, qint64 microseconds)
{
    return DateTime::fromMicrosecondsSinceEpoch(moment.microsecondsSinceEpoch() + microseconds,
                                                moment.isUtc());
}

struct AgoCase {
    // Positive for the past, negative for moments ahead of now.
    qint64 age; // now − moment, in microseconds
    const char *expected;
};

class TimeAgo : public ::testing::TestWithParam<AgoCase> {};

TEST_P(TimeAgo, NamesWholeDaysOfTruncatedMicroseconds)
{
    // Set before now is parsed, because a text without Z is read as local time.
    const ScopedTimeZone zone("America/New_York");
    const DateTime now = at("2025-03-05T15:00:00");
    const AgoCase &c = GetParam();
    EXPECT_EQ(timeAgo(shifted(now, -c.age), now).toStdString(), c.expected)
        << "age " << c.age << " us";
}

// Ages are divided and truncated: 27 days / 7 gives 3 weeks, 359 / 30 gives 11 months, 800 / 365
// gives 2 years. Months take over at 30 days and years at 365, so 360 to 364 days read "12 months
// ago". A single day, week or month has its own wording, a single year does not. One microsecond
// short of a day ahead is 2:59:59.999999 PM, and the clock drops the seconds.
INSTANTIATE_TEST_SUITE_P(
    Ages, TimeAgo,
    ::testing::Values(AgoCase{0, "Today, 3:00 PM"}, AgoCase{kHour, "Today, 2:00 PM"},
                      // 23 hours ago is the previous calendar day, still "Today, ".
                      AgoCase{23 * kHour, "Today, 4:00 PM"}, AgoCase{kDay - 1, "Today, 3:00 PM"},
                      AgoCase{kDay, "Yesterday"}, AgoCase{36 * kHour, "Yesterday"},
                      AgoCase{2 * kDay - 1, "Yesterday"}, AgoCase{2 * kDay, "2 days ago"},
                      AgoCase{6 * kDay, "6 days ago"}, AgoCase{7 * kDay - 1, "6 days ago"},
                      AgoCase{7 * kDay, "Last week"}, AgoCase{10 * kDay, "Last week"},
                      AgoCase{13 * kDay, "Last week"}, AgoCase{14 * kDay, "2 weeks ago"},
                      AgoCase{27 * kDay, "3 weeks ago"}, AgoCase{28 * kDay, "4 weeks ago"},
                      AgoCase{29 * kDay, "4 weeks ago"}, AgoCase{30 * kDay, "Last month"},
                      AgoCase{45 * kDay, "Last month"}, AgoCase{59 * kDay, "Last month"},
                      AgoCase{60 * kDay, "2 months ago"}, AgoCase{359 * kDay, "11 months ago"},
                      AgoCase{360 * kDay, "12 months ago"}, AgoCase{364 * kDay, "12 months ago"},
                      AgoCase{365 * kDay, "1 year ago"}, AgoCase{400 * kDay, "1 year ago"},
                      AgoCase{730 * kDay - 1, "1 year ago"}, AgoCase{730 * kDay, "2 years ago"},
                      AgoCase{800 * kDay, "2 years ago"}, AgoCase{3650 * kDay, "10 years ago"},
                      // Ahead of now: less than a day gives the time, further the date.
                      AgoCase{-1, "Today, 3:00 PM"}, AgoCase{-kHour, "Today, 4:00 PM"},
                      AgoCase{-(kDay - 1), "Today, 2:59 PM"}, AgoCase{-kDay, "Mar 6, 2025"},
                      AgoCase{-400 * kDay, "Apr 9, 2026"}));

struct ClockCase {
    const char *moment;
    const char *expected;
};

class TimeAgoClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TimeAgoClock, ShowsTheLocalTimeOnATwelveHourClock)
{
    const ScopedTimeZone zone("America/New_York");
    // One minute before midnight, so the moments in the table all lie less than a day back and get
    // the "Today" form.
    const DateTime now = at("2025-03-05T23:59:00");
    const ClockCase &c = GetParam();
    EXPECT_EQ(timeAgo(at(c.moment), now).toStdString(), c.expected) << c.moment;
}

// Hour 0 shows as 12 AM and hour 12 as 12 PM. Seconds are cut, not rounded: 09:07:59 stays 9:07.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeAgoClock,
    ::testing::Values(ClockCase{"2025-03-05T00:05:00", "Today, 12:05 AM"},
                      ClockCase{"2025-03-05T09:07:59", "Today, 9:07 AM"},
                      ClockCase{"2025-03-05T12:00:00", "Today, 12:00 PM"},
                      ClockCase{"2025-03-05T15:07:00", "Today, 3:07 PM"},
                      ClockCase{"2025-03-05T23:58:00", "Today, 11:58 PM"},
                      // Stored as UTC, shown in local time (New York is 5 hours behind).
                      ClockCase{"2025-03-05T20:07:00Z", "Today, 3:07 PM"},
                      ClockCase{"2025-03-06T03:30:00Z", "Today, 10:30 PM"}));

TEST(TimeAgo, FutureDatesAreLocalDates)
{
    const ScopedTimeZone zone("America/New_York");
    // Noon in New York is 17:00 UTC, so the first moment below is 33 hours ahead, far enough for
    // the date form.
    const DateTime now = at("2025-03-05T12:00:00");
    // 02:00 UTC on the 7th is still the 6th in New York.
    EXPECT_EQ(timeAgo(at("2025-03-07T02:00:00Z"), now).toStdString(), "Mar 6, 2025");
    EXPECT_EQ(timeAgo(at("2031-12-25T08:00:00"), now).toStdString(), "Dec 25, 2031");
}

TEST(TimeAgo, MeasuresFromTheCurrentTimeByDefault)
{
    // Half a day from either boundary, so the time that passes before timeAgo reads the clock
    // itself cannot change the count of 3.
    const DateTime threeAndAHalfDaysAgo =
        shifted(DateTime::currentLocal(), -(3 * kDay + 12 * kHour));
    EXPECT_EQ(timeAgo(threeAndAHalfDaysAgo).toStdString(), "3 days ago");
}

TEST(TimeAgo, DatesFarApartDoNotOverflow)
{
    const ScopedTimeZone zone("UTC");
    // Each end fits in 64 bits by itself, but they lie 580,000 years apart, about 1.8e19
    // microseconds against a limit of about 9.2e18.
    const DateTime earliest = at("-290000-01-01T00:00:00Z");
    const DateTime latest = at("+290000-01-01T00:00:00Z");
    // The difference exceeds 64 bits of microseconds; wrapping around would flip past and future.
    EXPECT_TRUE(timeAgo(earliest, latest).endsWith(QLatin1String(" years ago")));
    // Seen from the earliest date the latest lies ahead, so the text is a date without "ago".
    EXPECT_FALSE(timeAgo(latest, earliest).endsWith(QLatin1String("ago")));
}

} // namespace
