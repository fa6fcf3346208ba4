#pragma once

#include "model/node_model.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace nodara {

// The size each card of a map is drawn at on the canvas: the card box of its measured layout
// (its dependencies' chips included), what JSON Canvas records as a node's width and height.
class CardSizes {
public:
    explicit CardSizes(const QList<NodeModel> &nodes);

    QSizeF operator()(const NodeModel &node) const;

private:
    // Each id's first node, as the canvas resolves dependencies.
    QHash<QString, NodeModel> m_firstById;
};

} // namespace nodara
