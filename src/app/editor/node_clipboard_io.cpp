/*
 * Converts nodes to one QMimeData in two formats and reads back just the JSON one. Both formats
 * come from a single copy call, so they describe the same nodes.
 */
#include "editor/node_clipboard_io.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>

namespace nodara {

QMimeData *NodeClipboardIo::mimeData(const QList<NodeModel> &nodes)
{
    const NodeClipboard::Copied copied = NodeClipboard::copy(nodes);
    auto *data = new QMimeData;
    data->setData(QLatin1String(NodeClipboard::kMimeType), copied.json);
    data->setText(copied.text);
    return data;
}

QByteArray NodeClipboardIo::nodesJson(const QMimeData *data)
{
    // QClipboard::mimeData can return null, which read passes on unchecked.
    if (!data)
        return {};
    return data->data(QLatin1String(NodeClipboard::kMimeType));
}

void NodeClipboardIo::put(QClipboard &clipboard, const QList<NodeModel> &nodes)
{
    clipboard.setMimeData(mimeData(nodes));
}

QByteArray NodeClipboardIo::read(const QClipboard &clipboard)
{
    return nodesJson(clipboard.mimeData());
}

} // namespace nodara
