/*
 * Words the distance between two moments, from the time of day to whole years. The difference is
 * reduced to whole days once, and a chain of rising limits picks the wording; each test relies on
 * the earlier ones having returned. Only the day count ignores the time zone, while printed dates
 * and times are converted to local time first.
 */
#include "time_ago.h"

#include <QtCore/QLocale>
#include <QtCore/QtNumeric>

#include <limits>

namespace nodara {

namespace {

constexpr qint64 kMicrosecondsPerDay = 86'400'000'000;

const QLocale &englishUs()
{
    // Built on first use and then shared. The fixed locale keeps month names and AM/PM in English
    // whatever the system language.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime localTime(const DateTime &moment)
{
    return moment.toQDateTime().toLocalTime();
}

} // namespace

QString shortDate(const DateTime &moment)
{
    return englishUs().toString(localTime(moment).date(), QStringLiteral("MMM d, yyyy"));
}

QString timeAgo(const DateTime &moment, const DateTime &now)
{
    // Dates from files may lie hundreds of millennia apart: saturate rather than overflow.
    qint64 difference = 0;
    // A subtraction overflows only when the two signs differ, so the sign of now alone tells which
    // end of the range to use.
    if (qSubOverflow(now.microsecondsSinceEpoch(), moment.microsecondsSinceEpoch(), &difference))
        difference = now.microsecondsSinceEpoch() < 0 ? std::numeric_limits<qint64>::min()
                                                      : std::numeric_limits<qint64>::max();
    // C++ integer division truncates toward zero, as the day count requires.
    const qint64 days = difference / kMicrosecondsPerDay;

    // From 23 hours ahead to 23 hours ago the count is 0; 47 hours ago still gives 1.
    if (days == 0) {
        // Qt's "AP" is the upper-case AM/PM marker ("a" would give "am"/"pm").
        return QStringLiteral("Today, ") +
               englishUs().toString(localTime(moment), QStringLiteral("h:mm AP"));
    }
    if (days < 0)
        return shortDate(moment);
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days < 7)
        return QStringLiteral("%1 days ago").arg(days);
    // 13 days give "Last week", 14 give "2 weeks ago" and 29 give "4 weeks ago".
    if (days < 30) {
        const qint64 weeks = days / 7;
        return weeks == 1 ? QStringLiteral("Last week") : QStringLiteral("%1 weeks ago").arg(weeks);
    }
    // Months count as 30 days and years as 365, so 364 days read "12 months ago" and 729 read "1
    // year ago".
    if (days < 365) {
        const qint64 months = days / 30;
        return months == 1 ? QStringLiteral("Last month")
                           : QStringLiteral("%1 months ago").arg(months);
    }
    const qint64 years = days / 365;
    return years == 1 ? QStringLiteral("1 year ago") : QStringLiteral("%1 years ago").arg(years);
}

QString timeAgo(const DateTime &moment)
{
    return timeAgo(moment, DateTime::currentLocal());
}

} // namespace nodara
