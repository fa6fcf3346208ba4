/*
 * Sorts link entries by their text alone, without asking the file system: blank ones give no kind,
 * then web addresses are picked out, and the rest split into folders and files.
 */
#include "rules/node_links.h"

namespace nodara {

bool isWebAddress(const QString &entry)
{
    return entry.startsWith(QLatin1String("http://")) ||
           entry.startsWith(QLatin1String("https://"));
}

QString linkDisplayName(const QString &entry)
{
    return entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1);
}

bool isFolderLink(const QString &entry)
{
    // Only a backslash separates names here, so "/home/a.b/notes" is tested whole, has a dot and
    // counts as a file.
    return !linkDisplayName(entry).contains(QLatin1Char('.')) || entry.endsWith(QLatin1Char('/')) ||
           entry.endsWith(QLatin1Char('\\'));
}

std::optional<NodeLinkKind> nodeLinkKind(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return std::nullopt;
    if (isWebAddress(entry))
        return NodeLinkKind::web;
    return isFolderLink(entry) ? NodeLinkKind::folder : NodeLinkKind::file;
}

} // namespace nodara
