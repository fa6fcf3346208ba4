#pragma once

#include <QtCore/QString>

#include <optional>

namespace nodara {

// How an entry of a node's links is shown: a web address, or a path to a file or a folder.
enum class NodeLinkKind { web, file, folder };

// The rule every view of a node's links follows (the card, the detail view, the node editor).
// An entry beginning with "http://" or "https://" (exact, case included, untrimmed) is a web
// address; any other entry that is not blank is a path, shown by the part after its last
// backslash and counted as a folder when that part has no "." or the entry ends with a slash.

// The kind of `entry`, or nothing for a blank entry, which no view lists.
std::optional<NodeLinkKind> nodeLinkKind(const QString &entry);
bool isWebAddress(const QString &entry);
// The part of a path after its last backslash (the whole entry without one).
QString linkDisplayName(const QString &entry);
// Whether a path entry names a folder.
bool isFolderLink(const QString &entry);

} // namespace nodara
