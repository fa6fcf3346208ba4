#include "date_time.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <charconv>

namespace nodara {

namespace {

constexpr qint64 kMicrosPerMilli = 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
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
        if (m_text.size() - m_pos < size_t(count))
            return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_text[m_pos + size_t(i)];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        m_pos += size_t(count);
        return true;
    }
    // The digits of a fraction, as microseconds (digits past the sixth are dropped).
    bool fraction(int &microseconds)
    {
        microseconds = 0;
        int count = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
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
    offsetSeconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
    return true;
}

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

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    return DateTime(dateTime.toMSecsSinceEpoch() * kMicrosPerMilli,
                    dateTime.timeSpec() == Qt::UTC);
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
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micro = 0;
    std::optional<int> offset;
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

    const QTime time(hour, minute, second, micro / 1000);
    const qint64 subMilli = micro % 1000;
    if (offset) {
        const QDateTime utc(date, time, Qt::UTC);
        return DateTime((utc.toMSecsSinceEpoch() - qint64(*offset) * 1000) * kMicrosPerMilli +
                            subMilli,
                        true);
    }
    const QDateTime local(date, time, Qt::LocalTime);
    return DateTime(local.toMSecsSinceEpoch() * kMicrosPerMilli + subMilli, false);
}

std::optional<DateTime> DateTime::parse(QStringView text)
{
    return parse(std::string_view(text.toLatin1()));
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_microseconds, kMicrosPerMilli),
                                          m_utc ? Qt::UTC : Qt::LocalTime);
}

void DateTime::appendText(std::string &out) const
{
    const QDateTime dateTime = toQDateTime();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const qint64 micro = m_microseconds - floorDiv(m_microseconds, kMicrosPerMilli) * 1000;

    const int year = date.year();
    if (year < 0 || year > 9999) {
        out.push_back(year < 0 ? '-' : '+');
        appendDigits(out, year < 0 ? -qint64(year) : year, 6);
    } else {
        appendDigits(out, year, 4);
    }
    out.push_back('-');
    appendDigits(out, date.month(), 2);
    out.push_back('-');
    appendDigits(out, date.day(), 2);
    out.push_back('T');
    appendDigits(out, time.hour(), 2);
    out.push_back(':');
    appendDigits(out, time.minute(), 2);
    out.push_back(':');
    appendDigits(out, time.second(), 2);
    out.push_back('.');
    appendDigits(out, time.msec(), 3);
    if (micro != 0)
        appendDigits(out, micro, 3);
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
