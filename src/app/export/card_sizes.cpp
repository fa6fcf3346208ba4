#include "export/card_sizes.h"

#include "canvas/node_card_layout.h"
#include "shell/text_measurer.h"

#include <algorithm>
#include <thread>

namespace nodara {

CardSizes::CardSizes(const QList<NodeModel> &nodes) : m_nodes(nodes)
{
    m_firstById.reserve(nodes.size());
    m_firstIndex.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const NodeModel &node = nodes.at(i);
        if (!m_firstById.contains(node.id())) {
            m_firstById.insert(node.id(), node);
            m_firstIndex.insert(node.id(), i);
        }
    }
    // Text is measured off the GUI thread as the canvas's paint thread does.
    m_heights.resize(size_t(nodes.size()));
    constexpr qsizetype kPerThreadAtLeast = 256;
    const qsizetype threads =
        std::clamp<qsizetype>(nodes.size() / kPerThreadAtLeast, 1,
                              qsizetype(std::max(1u, std::thread::hardware_concurrency())));
    // Each thread keeps what its cards repeat. (Starting the threads from what a first few cards
    // taught shapes fewer words in all but makes the export slower: 138 ms against 112 ms.)
    auto measureRange = [this](qsizetype from, qsizetype to) {
        TextMeasurer measurer;
        for (qsizetype i = from; i < to; ++i) {
            const NodeModel &node = m_nodes.at(i);
            m_heights[size_t(i)] = NodeCardLayout::measureHeight(
                node, NodeCardLayout::resolveDependencies(node, m_firstById), measurer);
        }
    };
    std::vector<std::thread> workers;
    const qsizetype chunk = (nodes.size() + threads - 1) / threads;
    for (qsizetype t = 1; t < threads; ++t)
        workers.emplace_back(measureRange, t * chunk, std::min(nodes.size(), (t + 1) * chunk));
    measureRange(0, std::min(nodes.size(), chunk));
    for (std::thread &worker : workers)
        worker.join();
}

qreal CardSizes::measure(const NodeModel &node) const
{
    return NodeCardLayout::measureHeight(node,
                                         NodeCardLayout::resolveDependencies(node, m_firstById));
}

QSizeF CardSizes::operator()(const NodeModel &node) const
{
    const auto index = m_firstIndex.constFind(node.id());
    if (index != m_firstIndex.cend() && m_nodes.at(*index) == node)
        return {NodeCardLayout::kCardWidth, m_heights[size_t(*index)]};
    return {NodeCardLayout::kCardWidth, measure(node)};
}

} // namespace nodara
