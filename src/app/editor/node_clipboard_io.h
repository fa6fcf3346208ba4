#pragma once

#include "rules/node_clipboard.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

class QClipboard;
class QMimeData;

namespace nodara {

// Carries copied nodes through a clipboard: the JSON form under NodeClipboard::kMimeType for
// Nodara, and the titles as plain text for everything else.
class NodeClipboardIo {
public:
    // Both forms of the nodes; the caller owns the result (QClipboard takes it over).
    static QMimeData *mimeData(const QList<NodeModel> &nodes);
    // The JSON form the data holds, or empty bytes when it holds none.
    static QByteArray nodesJson(const QMimeData *data);

    // Replaces the clipboard's content with both forms of the nodes.
    static void put(QClipboard &clipboard, const QList<NodeModel> &nodes);
    // The JSON form on the clipboard, or empty bytes.
    static QByteArray read(const QClipboard &clipboard);
};

} // namespace nodara
