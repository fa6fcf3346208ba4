#pragma once

#include "model/date_time.h"

#include <QtCore/QString>

namespace nodara {

// How long ago a moment was, as the dashboard shows it: "Today, 3:07 PM", "Yesterday",
// "3 days ago", "Last week", "2 weeks ago", "Last month", "5 months ago", "1 year ago",
// "2 years ago". Whole days are the difference in microseconds truncated toward zero, so a moment
// 23 hours ago is "Today, " even on the previous calendar day. A moment less than a day ahead is
// "Today, " too; one further ahead shows its date, "Mar 4, 2025". Times and dates are local.
QString timeAgo(const DateTime &moment, const DateTime &now);
QString timeAgo(const DateTime &moment);

// The moment's local date, "Mar 4, 2025" (English, United States).
QString shortDate(const DateTime &moment);

} // namespace nodara
