#pragma once

#include "model/node_model.h"
#include "render/node_card_layout.h"
#include "render/text_measurer.h"
#include "rules/node_index.h"

#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nodara {

// The size each card of a map is drawn at on the canvas: the card box of its measured layout
// (its dependencies' chips included), what JSON Canvas records as a node's width and height.
//
// The cards of the list given are measured from the start, in order, on every core but the
// caller's; asked for a card not measured yet, the caller measures the next cards itself or
// waits for that one. So a document written card by card is written while the later cards are
// still being measured (the 10k-node map's JSON Canvas export: about 85 ms measuring first,
// about 70 ms this way). One thread asks.
class CardSizes {
public:
    explicit CardSizes(const QList<NodeModel> &nodes);
    ~CardSizes();
    CardSizes(const CardSizes &) = delete;
    CardSizes &operator=(const CardSizes &) = delete;

    // Any node; one of the list given is not measured again.
    QSizeF operator()(const NodeModel &node) const;

private:
    static constexpr qsizetype kChunk = 64;

    static QList<NodeCardLayout::Dependency> chips(const NodeModel &node);
    qreal measure(const NodeModel &node) const;
    // Measures the first chunk no thread has taken yet; false when none is left.
    bool measureNextChunk(TextMeasurer &measurer) const;

    QList<NodeModel> m_nodes;
    NodeIndex m_index;
    mutable std::vector<qreal> m_heights;
    qsizetype m_chunks = 0;
    mutable std::atomic<qsizetype> m_nextChunk = 0;
    mutable std::unique_ptr<std::atomic<bool>[]> m_measured;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_chunkMeasured;
    // What the asking thread learns while it measures.
    mutable TextMeasurer m_callerMeasurer;
    std::vector<std::thread> m_workers;
};

} // namespace nodara
