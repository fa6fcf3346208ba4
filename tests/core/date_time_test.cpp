#include "model/date_time.h"

#include "support/json_test_support.h"

#include <QtCore/QDate>

using nodara::DateTime;
using nodara::test::ScopedTimeZone;

namespace {

struct ParseCase {
    const char *text;
    const char *written; // the text form of the parsed value; nullptr: the text must not parse
};

class DateTimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, ReadsIsoTextAndWritesTheCanonicalForm)
{
    const ScopedTimeZone zone("America/New_York");
    const ParseCase &c = GetParam();
    const std::optional<DateTime> parsed = DateTime::parse(std::string_view(c.text));
    if (!c.written) {
        EXPECT_FALSE(parsed.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->toText().toStdString(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, DateTimeParse,
    ::testing::Values(
        ParseCase{"2025-03-04T09:05:07.123", "2025-03-04T09:05:07.123"},
        ParseCase{"2025-03-04T09:05:07.123456", "2025-03-04T09:05:07.123456"},
        ParseCase{"2025-03-04T09:05:07.123000", "2025-03-04T09:05:07.123"},
        ParseCase{"2025-03-04", "2025-03-04T00:00:00.000"},
        ParseCase{"2025-03-04 09:05", "2025-03-04T09:05:00.000"},
        ParseCase{"2025-03-04T09:05:07", "2025-03-04T09:05:07.000"},
        ParseCase{"2025-03-04T09:05:07.5", "2025-03-04T09:05:07.500"},
        ParseCase{"2025-03-04T09:05:07,25", "2025-03-04T09:05:07.250"},
        ParseCase{"2025-03-04T09:05:07.1234567", "2025-03-04T09:05:07.123456"},
        ParseCase{"2025-03-04T09:05:07Z", "2025-03-04T09:05:07.000Z"},
        ParseCase{"2025-03-04T09:05:07.001002Z", "2025-03-04T09:05:07.001002Z"},
        ParseCase{"2025-03-04T09:05:07+02:00", "2025-03-04T07:05:07.000Z"},
        ParseCase{"2025-03-04T09:05:07-0130", "2025-03-04T10:35:07.000Z"},
        ParseCase{"2025-03-04T01:00+05", "2025-03-03T20:00:00.000Z"},
        ParseCase{"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
        ParseCase{"+010000-01-01", "+010000-01-01T00:00:00.000"},
        ParseCase{"-000044-03-15T12:00Z", "-000044-03-15T12:00:00.000Z"},
        // Beyond what microseconds since 1970 can count in 64 bits.
        ParseCase{"+999999-01-01", nullptr}, ParseCase{"-999999-01-01T00:00Z", nullptr},
        ParseCase{"not a date", nullptr}, ParseCase{"", nullptr},
        ParseCase{"2025-13-01", nullptr}, ParseCase{"2025-02-30", nullptr},
        ParseCase{"2025-03-04T25:00", nullptr}, ParseCase{"2025-03-04T09", nullptr},
        ParseCase{"2025-03-04T09:05:07.", nullptr}, ParseCase{"2025-03-04T09:05:07Zjunk", nullptr},
        ParseCase{"2025-3-4", nullptr}, ParseCase{"2025-03-04X09:05", nullptr}));

TEST(DateTime, LocalTextIsLocalTimeAndZonedTextIsUtc)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const DateTime local = *DateTime::parse(std::string_view("2025-07-01T12:00:00"));
    const DateTime utc = *DateTime::parse(std::string_view("2025-07-01T10:00:00Z"));
    EXPECT_FALSE(local.isUtc());
    EXPECT_TRUE(utc.isUtc());
    // The same instant (Berlin is UTC+2 in July), but not equal: the flag differs.
    EXPECT_EQ(local.microsecondsSinceEpoch(), utc.microsecondsSinceEpoch());
    EXPECT_NE(local, utc);
}

TEST(DateTime, CurrentLocalRoundTripsThroughItsText)
{
    const DateTime now = DateTime::currentLocal();
    EXPECT_FALSE(now.isUtc());
    EXPECT_EQ(DateTime::parse(now.toText()), now);
}

TEST(DateTime, NegativeInstantsKeepTheirMicroseconds)
{
    const DateTime before = DateTime::fromMicrosecondsSinceEpoch(-1, true);
    EXPECT_EQ(before.toText(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(DateTime::parse(before.toText()), before);
}

// The local day of a moment near midnight, a zone change and the epoch, in zones on both sides
// of UTC, must be the day QDateTime's own local time gives.
TEST(DateTime, LocalDateIsTheDayOfTheLocalClock)
{
    const char *zones[] = {"Europe/Berlin", "America/Los_Angeles", "Pacific/Kiritimati", "UTC"};
    const char *moments[] = {"2025-03-30T00:59:59Z", "2025-03-30T01:00:00Z",
                             "2025-10-26T23:30:00Z", "2025-11-02T07:59:59Z",
                             "2025-11-02T08:00:00Z", "1969-12-31T23:59:59.999999Z",
                             "1970-01-01T00:00:00Z", "2025-07-01T23:30:00",
                             "2025-07-01T00:10:00",  "0001-01-01T12:00:00Z"};
    for (const char *zoneName : zones) {
        const ScopedTimeZone zone(zoneName);
        for (const char *text : moments) {
            const DateTime moment = *DateTime::parse(std::string_view(text));
            EXPECT_EQ(moment.localDate(), moment.toQDateTime().toLocalTime().date())
                << zoneName << " " << text;
        }
    }
}

// Moments an hour or so apart over more days than the zone offsets are cached for, walked
// forwards and back (so every cached day gives way to another and is asked for again): at
// every time of day, the clock changes included, the day QDateTime's local time gives.
TEST(DateTime, LocalDateHoldsOverYearsOfMoments)
{
    constexpr qint64 kStep = 59 * 60 * qint64(1'000'000);
    const qint64 first =
        DateTime::parse(std::string_view("2024-01-01T00:00:00Z"))->microsecondsSinceEpoch();
    const qint64 last =
        DateTime::parse(std::string_view("2027-07-01T00:00:00Z"))->microsecondsSinceEpoch();
    for (const char *zoneName : {"Europe/Berlin", "America/Los_Angeles"}) {
        const ScopedTimeZone zone(zoneName);
        int wrong = 0;
        QString firstWrong;
        for (const qint64 step : {kStep, -kStep}) {
            for (qint64 at = step > 0 ? first : last; at >= first && at <= last; at += step) {
                const DateTime moment = DateTime::fromMicrosecondsSinceEpoch(at, false);
                if (moment.localDate() == moment.toQDateTime().toLocalTime().date())
                    continue;
                if (wrong++ == 0)
                    firstWrong = moment.toText();
            }
        }
        EXPECT_EQ(wrong, 0) << zoneName << ", first at " << firstWrong.toStdString();
    }
}

} // namespace
