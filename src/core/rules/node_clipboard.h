#pragma once

#include "model/node_model.h"
#include "rules/fresh_id.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace nodara {

// Copy, paste and duplicate of nodes as pure rules: what goes on the clipboard, and the new
// nodes a paste or a duplicate adds to a project.
class NodeClipboard {
public:
    // The JSON form's type on the clipboard.
    static constexpr const char *kMimeType = "application/x-nodara-nodes";
    // How far a duplicate lands from its original, right and down.
    static constexpr QPointF kDuplicateOffset{30, 30};

    struct Copied {
        // {"nodes": [...]}, each node as the project file writes it: any Nodara reads it back,
        // and so does a project file's "nodes".
        QByteArray json;
        // The titles, one per line, for anything that takes plain text.
        QString text;
    };
    static Copied copy(const QList<NodeModel> &nodes);

    // The nodes of a copied JSON form placed so that their bounding box's top-left corner is at
    // `target`, keeping their relative places; each position is then clamped into the canvas.
    // Every node gets a fresh id not `taken` (nor given to an earlier pasted node);
    // dependencies among the pasted nodes follow the new ids, others stay as they are. Anything
    // that is not a readable list of nodes gives no nodes.
    static QList<NodeModel> paste(QByteArrayView json, QPointF target, QSizeF canvasSize,
                                  const IdTaken &taken);
    // Copies of the nodes, kDuplicateOffset away from where they are, under the rules of paste.
    static QList<NodeModel> duplicate(const QList<NodeModel> &nodes, QSizeF canvasSize,
                                      const IdTaken &taken);

private:
    static QList<NodeModel> placeCopies(QList<NodeModel> nodes, QPointF offset, QSizeF canvasSize,
                                        const IdTaken &taken);
    static QList<NodeModel> read(QByteArrayView json);
};

} // namespace nodara
