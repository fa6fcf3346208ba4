/*
 * Checks an address before handing it to the desktop, so `open` answers false for a refused one
 * without calling the desktop service.
 */
#include "system_launcher.h"

#include <QtGui/QDesktopServices>

namespace nodara {

bool SystemLauncher::canOpen(const QUrl &address)
{
    if (!address.isValid())
        return false;
    // QUrl keeps schemes in lower case.
    const QString scheme = address.scheme();
    const bool known = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                       scheme == QLatin1String("file");
    // A local file address has a path but no host, so either is enough.
    return known && (!address.host().isEmpty() || !address.path().isEmpty());
}

bool SystemLauncher::open(const QUrl &address)
{
    return canOpen(address) && QDesktopServices::openUrl(address);
}

} // namespace nodara
