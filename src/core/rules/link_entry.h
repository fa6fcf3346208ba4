#pragma once

#include <QtCore/QString>

#include <optional>

namespace nodara {

// How one entry of a node's `links` is shown wherever links are listed (cards, the node editor):
// a web address as it is, a path by the part after its last backslash.
struct LinkEntry {
    enum class Kind { web, file, folder };

    Kind kind;
    // The whole address for a web address, else the part after the last backslash.
    QString displayName;

    // None for an entry that is blank after trimming. A web address is one by isWebAddress(); a
    // path is a folder when it ends with a slash or a backslash or its shown part has no ".".
    static std::optional<LinkEntry> classify(const QString &entry);
};

} // namespace nodara
