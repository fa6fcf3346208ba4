#include "render/card_sizes.h"

#include "render/node_card_layout.h"

#include <algorithm>

namespace nodara {

CardSizes::CardSizes(const QList<NodeModel> &nodes) : m_nodes(nodes), m_index(nodes)
{
    m_heights.resize(size_t(nodes.size()));
    m_chunks = (nodes.size() + kChunk - 1) / kChunk;
    m_measured = std::make_unique<std::atomic<bool>[]>(size_t(m_chunks));
    // Text is measured off the GUI thread as the canvas's paint thread does. Each thread keeps
    // what its cards repeat. (Starting the threads from what a first few cards taught shapes
    // fewer words in all but makes the export slower: 138 ms against 112 ms.)
    const qsizetype cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    const qsizetype workers = std::min(cores - 1, m_chunks);
    for (qsizetype t = 0; t < workers; ++t) {
        m_workers.emplace_back([this] {
            TextMeasurer measurer;
            while (measureNextChunk(measurer)) {
            }
        });
    }
}

CardSizes::~CardSizes()
{
    // Nothing more to measure: the workers finish the chunks they hold.
    m_nextChunk = m_chunks;
    for (std::thread &worker : m_workers)
        worker.join();
}

bool CardSizes::measureNextChunk(TextMeasurer &measurer) const
{
    const qsizetype chunk = m_nextChunk.fetch_add(1);
    if (chunk >= m_chunks)
        return false;
    const qsizetype end = std::min(m_nodes.size(), (chunk + 1) * kChunk);
    for (qsizetype i = chunk * kChunk; i < end; ++i) {
        const NodeModel &node = m_nodes.at(i);
        m_heights[size_t(i)] = NodeCardLayout::measureHeight(node, chips(node), measurer);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_measured[size_t(chunk)].store(true, std::memory_order_release);
    }
    m_chunkMeasured.notify_all();
    return true;
}

QList<NodeCardLayout::Dependency> CardSizes::chips(const NodeModel &node)
{
    // A card is as tall for any dependency chips, whatever they say: no titles are looked up
    // (that was a tenth of measuring).
    return QList<NodeCardLayout::Dependency>(node.dependencies().size());
}

qreal CardSizes::measure(const NodeModel &node) const
{
    return NodeCardLayout::measureHeight(node, chips(node));
}

QSizeF CardSizes::operator()(const NodeModel &node) const
{
    const int index = m_index.first(node.id());
    if (index < 0 || !(m_nodes.at(index) == node))
        return {NodeCardLayout::kCardWidth, measure(node)};
    const size_t chunk = size_t(index / kChunk);
    // Rather than wait, measure what nobody has taken yet: the chunk asked for is among the
    // taken ones by the time none is left.
    while (!m_measured[chunk].load(std::memory_order_acquire)) {
        if (measureNextChunk(m_callerMeasurer))
            continue;
        std::unique_lock lock(m_mutex);
        m_chunkMeasured.wait(lock, [&] { return m_measured[chunk].load(); });
    }
    return {NodeCardLayout::kCardWidth, m_heights[size_t(index)]};
}

} // namespace nodara
