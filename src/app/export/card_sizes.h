#pragma once

#include "model/node_model.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <vector>

namespace nodara {

// The size each card of a map is drawn at on the canvas: the card box of its measured layout
// (its dependencies' chips included), what JSON Canvas records as a node's width and height.
// The cards of the list given are measured at once, on every core.
class CardSizes {
public:
    explicit CardSizes(const QList<NodeModel> &nodes);

    // Any node; one of the list given is not measured again.
    QSizeF operator()(const NodeModel &node) const;

private:
    qreal measure(const NodeModel &node) const;

    QList<NodeModel> m_nodes;
    // Each id's first node, as the canvas resolves dependencies.
    QHash<QString, NodeModel> m_firstById;
    QHash<QString, qsizetype> m_firstIndex;
    std::vector<qreal> m_heights;
};

} // namespace nodara
