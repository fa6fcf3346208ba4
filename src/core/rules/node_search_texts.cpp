/*
 * Searches lower-cased node texts by substring, lowering a node's title and body together when the
 * cache has no value for it.
 */
#include "rules/node_search_texts.h"

namespace nodara {

bool NodeSearchTexts::contains(qsizetype index, const QString &loweredNeedle)
{
    // Returning before texts() means an empty search lowers nothing.
    if (loweredNeedle.isEmpty())
        return true;
    const Lowered &lowered = texts(index);
    return lowered.title.contains(loweredNeedle) || lowered.body.contains(loweredNeedle);
}

const NodeSearchTexts::Lowered &NodeSearchTexts::texts(qsizetype index)
{
    return m_texts.value(index, [](const NodeModel &node) {
        return Lowered{node.title().toLower(), node.body().toLower()};
    });
}

} // namespace nodara
