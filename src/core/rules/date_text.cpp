/*
 * Writes a moment's local date as fixed US English text, whatever the system locale.
 */
#include "date_text.h"

#include <QtCore/QLocale>

namespace nodara {

QString dateText(const DateTime &moment)
{
    static const QLocale englishUs(QLocale::English, QLocale::UnitedStates);
    return englishUs.toString(moment.localDate(), QStringLiteral("MMM d, yyyy"));
}

} // namespace nodara
