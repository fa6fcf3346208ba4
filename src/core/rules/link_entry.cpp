/*
 * Sorts a link entry as blank, web address or path, in that order, so only what is left gets split
 * at backslashes.
 */
#include "link_entry.h"

#include "web_address.h"

namespace nodara {

std::optional<LinkEntry> LinkEntry::classify(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return std::nullopt;
    if (isWebAddress(entry))
        return LinkEntry{Kind::web, entry};
    // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole entry.
    const QString name = entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1);
    const bool folder = !name.contains(QLatin1Char('.')) || entry.endsWith(QLatin1Char('/')) ||
                        entry.endsWith(QLatin1Char('\\'));
    return LinkEntry{folder ? Kind::folder : Kind::file, name};
}

} // namespace nodara
