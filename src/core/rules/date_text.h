#pragma once

#include "model/date_time.h"

#include <QtCore/QString>

namespace nodara {

// The local calendar date of `moment` as the screens write dates: "Mar 4, 2025" (English, US).
QString dateText(const DateTime &moment);

} // namespace nodara
