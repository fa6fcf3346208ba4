/*
 * Recognises web addresses by prefix alone, and complete ones by also parsing them and requiring a
 * host.
 */
#include "web_address.h"

#include <QtCore/QUrl>

namespace nodara {

bool isWebAddress(QStringView entry)
{
    return entry.startsWith(u"http://", Qt::CaseInsensitive) ||
           entry.startsWith(u"https://", Qt::CaseInsensitive);
}

bool isCompleteWebAddress(const QString &text)
{
    if (!isWebAddress(text))
        return false;
    // Strict mode refuses malformed text, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace nodara
