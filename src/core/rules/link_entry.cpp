#include "link_entry.h"

namespace nodara {

std::optional<LinkEntry> LinkEntry::classify(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return std::nullopt;
    if (entry.startsWith(QLatin1String("http://")) || entry.startsWith(QLatin1String("https://")))
        return LinkEntry{Kind::web, entry};
    const QString name = entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1);
    const bool folder = !name.contains(QLatin1Char('.')) || entry.endsWith(QLatin1Char('/')) ||
                        entry.endsWith(QLatin1Char('\\'));
    return LinkEntry{folder ? Kind::folder : Kind::file, name};
}

} // namespace nodara
