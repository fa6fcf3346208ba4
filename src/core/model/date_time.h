#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <string_view>

namespace nodara {

// An instant with microsecond precision and a local-or-UTC flag: the date-time of every record.
class DateTime {
public:
    constexpr DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc);
    static DateTime currentLocal();

    // ISO 8601: a date alone, or a date, "T" or a space, hh:mm, optional seconds and fraction,
    // and an optional "Z" or signed offset. Text without a zone is local time; with one, UTC.
    static std::optional<DateTime> parse(std::string_view text);
    static std::optional<DateTime> parse(QStringView text);

    // Drops cached zone offsets after the system's time zone (or TZ) changed.
    static void reloadTimeZone();

    qint64 microsecondsSinceEpoch() const { return m_microseconds; }
    bool isUtc() const { return m_utc; }
    QDateTime toQDateTime() const;
    // The day this moment falls on by the local clock (a UTC moment too), through the cached
    // zone offsets: QDateTime's local time asks the system's zone data on every call.
    QDate localDate() const;

    // "2025-03-04T09:05:07.123", with three more digits when the microseconds are not zero
    // and a trailing "Z" for UTC.
    QString toText() const;
    void appendText(std::string &out) const;

    friend bool operator==(const DateTime &, const DateTime &) = default;

private:
    constexpr DateTime(qint64 microseconds, bool utc) : m_microseconds(microseconds), m_utc(utc) {}

    qint64 m_microseconds = 0;
    bool m_utc = false;
};

QDebug operator<<(QDebug debug, const DateTime &value);

inline size_t qHash(const DateTime &value, size_t seed = 0)
{
    return qHashMulti(seed, value.microsecondsSinceEpoch(), value.isUtc());
}

} // namespace nodara
