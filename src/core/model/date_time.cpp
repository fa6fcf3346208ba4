/*
 * Converts between microseconds since 1970 and ISO 8601 text or Qt's date types, with a flag that
 * tells UTC values from local ones. parse() walks the text with a Scanner, counts the days with
 * daysFromCivil() and takes off the written zone's offset or, without one, the local offset;
 * appendText() goes the other way through civilFromDays(). Both local directions rely on
 * localOffsetAt(), which keeps a cache per thread. reloadTimeZone() must be called after the
 * system's zone changes, or the cached offsets stay in use.
 */
#include "date_time.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <array>
#include <atomic>
#include <charconv>
#include <ctime>
#include <limits>

namespace nodara {

namespace {

constexpr qint64 kMicrosPerMilli = 1000;
constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kSecondsPerDay = 86'400;
// Year -290000 begins about 9.214e18 microseconds before 1970, still within the 9.223e18 a qint64
// holds, so parse() can multiply without an overflow check.
constexpr int kMaxYear = 290'000;

// Rounds down where "/" rounds towards zero: second -1 belongs to day -1, not to day 0. Without
// it, times before 1970 would land on the wrong day.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // The year is counted from March, so that a leap day comes last and shifts no other month;
    // January and February belong to the year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146,097 days, and 719,468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01, y is 1969, era 4, yoe 369 and doe 135,080: 584,388 + 135,080 - 719,468 = 0.
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

CivilDate civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146,096, becomes
    // 145,999 and gives year 399; undivided by these corrections it would give 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

bool isValidDate(qint64 year, int month, int day)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Starts at 1 while a cache starts at 0, so a thread's first lookup always fills its slots afresh.
std::atomic<quint64> timeZoneGeneration{1};

// The local zone's offset from UTC, in seconds, at an instant.
qint64 systemOffsetAt(qint64 utcSeconds)
{
#if defined(_WIN32)
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
#else
    const std::time_t time = std::time_t(utcSeconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return 0;
    return local.tm_gmtoff;
#endif
}

// Local-time conversions run for every date of a file, so offsets are cached per UTC day; a day
// with a zone transition in it is looked up per instant. Any 1,024 days in a row have a slot each
// (16 KB): a project's dates spread over a few years, and with fewer slots a large map would ask
// the system for nearly every date.
qint64 localOffsetAt(qint64 utcSeconds)
{
    struct Slot {
        // A day no instant falls on, so an empty slot never passes for a cached one.
        qint64 day = std::numeric_limits<qint64>::min();
        qint32 offset = 0;
        bool uniform = false;
    };
    struct Cache {
        quint64 generation = 0;
        std::array<Slot, 1024> days{};
    };
    // One per thread, so the slots need no lock.
    thread_local Cache cache;
    const quint64 generation = timeZoneGeneration.load(std::memory_order_relaxed);
    if (cache.generation != generation) {
        cache.days.fill(Slot{});
        cache.generation = generation;
    }
    const qint64 day = floorDiv(utcSeconds, kSecondsPerDay);
    // The mask works as a modulo because the size is a power of two, and it holds for days before
    // 1970 too: day -1 goes to slot 1023.
    Slot &slot = cache.days[size_t(day) & (cache.days.size() - 1)];
    if (slot.day != day) {
        const qint64 start = systemOffsetAt(day * kSecondsPerDay);
        slot = {day, qint32(start),
                start == systemOffsetAt(day * kSecondsPerDay + kSecondsPerDay - 1)};
    }
    return slot.uniform ? slot.offset : systemOffsetAt(utcSeconds);
}

// The instant of a local wall-clock time. A time skipped by a forward transition resolves with
// the offset before it, as a clock that was not yet changed would show.
qint64 localToUtcSeconds(qint64 localSeconds)
{
    const qint64 first = localOffsetAt(localSeconds);
    const qint64 guess = localSeconds - first;
    const qint64 second = localOffsetAt(guess);
    if (second == first)
        return guess;
    // The first offset was looked up with the wall time taken as UTC, hours from the real instant,
    // perhaps across a transition. If the offset goes from -5 to -4 hours at 07:00 UTC, local
    // 03:30 first gives 08:30 UTC, where it is -4; the retry, 07:30 UTC, has that offset too and
    // is taken.
    const qint64 retry = localSeconds - second;
    return localOffsetAt(retry) == second ? retry : guess;
}

// A cursor over ASCII text; every reader returns false when the text does not match.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool digits(int count, int &value)
    {
        // The position never passes the end, so the subtraction cannot wrap.
        if (m_text.size() - m_pos < size_t(count))
            return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_text[m_pos + size_t(i)];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        // Moves on only once every digit has matched.
        m_pos += size_t(count);
        return true;
    }
    // The digits of a fraction, as microseconds (digits past the sixth are dropped).
    bool fraction(int &microseconds)
    {
        microseconds = 0;
        int count = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            // Later digits are still counted and skipped: ".1234567" gives 123456, and ".5" is
            // filled up to 500000.
            if (count < 6)
                microseconds = microseconds * 10 + (peek() - '0');
            ++count;
            ++m_pos;
        }
        for (int i = count; i < 6; ++i)
            microseconds *= 10;
        return count > 0;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool parseYear(Scanner &in, int &year)
{
    const char sign = in.peek();
    // A signed year has exactly six digits, the form appendText() writes for years outside 0 to
    // 9999.
    if (sign == '+' || sign == '-') {
        in.accept(sign);
        if (!in.digits(6, year))
            return false;
        if (sign == '-')
            year = -year;
        return true;
    }
    return in.digits(4, year);
}

// "Z", "+hh", "+hhmm" or "+hh:mm": the offset east of UTC in seconds.
bool parseZone(Scanner &in, std::optional<int> &offsetSeconds)
{
    if (in.accept('Z') || in.accept('z')) {
        offsetSeconds = 0;
        return true;
    }
    const char sign = in.peek();
    // No zone is a match too; the empty offset tells parse() that the time is local.
    if (sign != '+' && sign != '-')
        return true;
    in.accept(sign);
    int hours = 0;
    int minutes = 0;
    if (!in.digits(2, hours))
        return false;
    if (!in.atEnd()) {
        in.accept(':');
        if (!in.digits(2, minutes))
            return false;
    }
    if (hours > 23 || minutes > 59)
        return false;
    // The sign covers the minutes as well: "-03:30" is -12600.
    offsetSeconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
    return true;
}

// Expects a value that is not negative, as the zeros go in front of whatever to_chars writes; 44
// at width 6 becomes "000044".
void appendDigits(std::string &out, qint64 value, int width)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    for (auto length = end - buffer; length < width; ++length)
        out.push_back('0');
    out.append(buffer, end);
}

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc)
{
    return DateTime(microseconds, utc);
}

DateTime DateTime::currentLocal()
{
    return DateTime(QDateTime::currentMSecsSinceEpoch() * kMicrosPerMilli, false);
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    Scanner in(text);
    int year = 0, month = 0, day = 0;
    if (!parseYear(in, year) || !in.accept('-') || !in.digits(2, month) || !in.accept('-') ||
        !in.digits(2, day))
        return std::nullopt;
    // Years as far out as microseconds since 1970 can count in 64 bits.
    if (year < -kMaxYear || year > kMaxYear || !isValidDate(year, month, day))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micro = 0;
    std::optional<int> offset;
    // A date alone means local midnight.
    if (!in.atEnd()) {
        if (!(in.accept('T') || in.accept('t') || in.accept(' ')))
            return std::nullopt;
        if (!in.digits(2, hour) || !in.accept(':') || !in.digits(2, minute))
            return std::nullopt;
        if (in.accept(':')) {
            if (!in.digits(2, second))
                return std::nullopt;
            if ((in.accept('.') || in.accept(',')) && !in.fraction(micro))
                return std::nullopt;
        }
        if (!parseZone(in, offset) || !in.atEnd())
            return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    const qint64 wallSeconds =
        daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    // Only the instant is kept, not the offset: "12:00+02:00" is written back as 10:00 with a "Z".
    if (offset)
        return DateTime((wallSeconds - *offset) * kMicrosPerSecond + micro, true);
    return DateTime(localToUtcSeconds(wallSeconds) * kMicrosPerSecond + micro, false);
}

std::optional<DateTime> DateTime::parse(QStringView text)
{
    // The Latin-1 copy lives until the call returns, which is as long as the view is needed.
    return parse(std::string_view(text.toLatin1()));
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_microseconds, kMicrosPerMilli),
                                          m_utc ? Qt::UTC : Qt::LocalTime);
}

QDate DateTime::localDate() const
{
    const qint64 utcSeconds = floorDiv(m_microseconds, kMicrosPerSecond);
    constexpr qint64 kJulianDayOfEpoch = 2'440'588;
    return QDate::fromJulianDay(floorDiv(utcSeconds + localOffsetAt(utcSeconds), kSecondsPerDay) +
                                kJulianDayOfEpoch);
}

void DateTime::reloadTimeZone()
{
#if !defined(_WIN32)
    // The zone is read again before the generation rises; the other way round, a thread could
    // refill its cache with old offsets and keep them.
    tzset();
#endif
    timeZoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

void DateTime::appendText(std::string &out) const
{
    const qint64 utcSeconds = floorDiv(m_microseconds, kMicrosPerSecond);
    // Between 0 and 999,999 even before 1970, as the seconds were rounded down: -1 microsecond is
    // second -1 and 999,999.
    const qint64 micros = m_microseconds - utcSeconds * kMicrosPerSecond;
    const qint64 wallSeconds = m_utc ? utcSeconds : utcSeconds + localOffsetAt(utcSeconds);
    const qint64 days = floorDiv(wallSeconds, kSecondsPerDay);
    const qint64 secondOfDay = wallSeconds - days * kSecondsPerDay;
    const CivilDate date = civilFromDays(days);

    if (date.year < 0 || date.year > 9999) {
        out.push_back(date.year < 0 ? '-' : '+');
        appendDigits(out, date.year < 0 ? -date.year : date.year, 6);
    } else {
        appendDigits(out, date.year, 4);
    }
    // A template with fixed places: the put2() calls and the three digits of the milliseconds
    // overwrite its zeros by index.
    char text[] = "-00-00T00:00:00.000";
    auto put2 = [&text](int at, qint64 value) {
        text[at] = char('0' + value / 10);
        text[at + 1] = char('0' + value % 10);
    };
    put2(1, date.month);
    put2(4, date.day);
    put2(7, secondOfDay / 3600);
    put2(10, secondOfDay / 60 % 60);
    put2(13, secondOfDay % 60);
    const qint64 millis = micros / 1000;
    text[16] = char('0' + millis / 100);
    text[17] = char('0' + millis / 10 % 10);
    text[18] = char('0' + millis % 10);
    out.append(text, sizeof text - 1);
    // Three more digits only when needed: 123,456 ends in ".123456", 123,000 in ".123".
    if (micros % 1000 != 0)
        appendDigits(out, micros % 1000, 3);
    // parse() reads the "Z" back as UTC; a local time gets no zone and reads back as local.
    if (m_utc)
        out.push_back('Z');
}

QString DateTime::toText() const
{
    std::string text;
    appendText(text);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QDebug operator<<(QDebug debug, const DateTime &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << value.toText();
    return debug;
}

} // namespace nodara
