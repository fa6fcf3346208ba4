#include "export/card_sizes.h"

#include "canvas/node_card_layout.h"

namespace nodara {

CardSizes::CardSizes(const QList<NodeModel> &nodes)
{
    m_firstById.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        if (!m_firstById.contains(node.id()))
            m_firstById.insert(node.id(), node);
    }
}

QSizeF CardSizes::operator()(const NodeModel &node) const
{
    const NodeCardLayout layout =
        NodeCardLayout::build(node, NodeCardLayout::resolveDependencies(node, m_firstById));
    return {NodeCardLayout::kCardWidth, layout.cardHeight()};
}

} // namespace nodara
