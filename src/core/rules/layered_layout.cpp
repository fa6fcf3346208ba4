#include "rules/layered_layout.h"

#include "rules/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace nodara {

namespace {

// Barycenter sweeps: at most this many, and none more once this many in a row found no better
// order. They are cheap, and the order they settle in decides much of what follows.
constexpr int kMaxSweeps = 60;
constexpr int kSweepsWithoutGain = 20;
// Sifting: each node tries every place this far either side of its own, in this many passes at
// most. The window keeps a pass linear in the nodes however wide the layers grow.
constexpr int kSiftWindow = 12;
constexpr int kSiftPasses = 2;
// Rounds of the vertical placement, each a pass from the left and one from the right.
constexpr int kPlacementRounds = 4;
// Times the order is taken again from the drawing (a long arrow where its straight line runs,
// not where its virtual nodes were), sifted and drawn again; the drawing that crosses least in
// that order is kept.
constexpr int kRedrawings = 6;
// A long arrow's virtual nodes pull harder on the cards beside them than a short arrow's ends:
// a long arrow that bends away from its course crosses everything on the way.
constexpr double kLongArrowPull = 2;
// Virtual nodes at most per node and arrow of the map: the longest arrows beyond that are left
// out of the ordering, so that a node every node of a long chain depends on cannot make the
// layered graph quadratic.
constexpr qint64 kVirtualNodesPerItem = 16;

using Arrows = std::vector<std::pair<int, int>>;

// Compressed adjacency: a node's neighbours are targets[start[node]] up to start[node + 1].
struct Adjacency {
    std::vector<int> start{0};
    std::vector<int> targets;

    int begin(int node) const { return start[size_t(node)]; }
    int end(int node) const { return start[size_t(node) + 1]; }
    int count(int node) const { return end(node) - begin(node); }
};

// Each arrow's `to` listed under its `from` (or, reversed, its `from` under its `to`), in the
// arrows' order.
Adjacency compress(int nodeCount, const Arrows &arrows, bool reversed)
{
    Adjacency adjacency;
    adjacency.start.assign(size_t(nodeCount) + 1, 0);
    for (const auto &[from, to] : arrows)
        ++adjacency.start[size_t(reversed ? to : from) + 1];
    std::partial_sum(adjacency.start.begin(), adjacency.start.end(), adjacency.start.begin());
    adjacency.targets.resize(arrows.size());
    std::vector<int> filled(adjacency.start.begin(), adjacency.start.end() - 1);
    for (const auto &[from, to] : arrows) {
        const int key = reversed ? to : from;
        adjacency.targets[size_t(filled[size_t(key)]++)] = reversed ? from : to;
    }
    return adjacency;
}

// Each arrow prerequisite → dependent once, without a node's arrow on itself or indices out of
// range; in the order the dependents name them.
Arrows arrowsOf(int nodeCount, const QList<QList<int>> &prerequisites)
{
    Arrows arrows;
    std::vector<int> lastNamedBy(size_t(nodeCount), -1);
    const int named = int(std::min<qsizetype>(nodeCount, prerequisites.size()));
    for (int node = 0; node < named; ++node) {
        for (int prerequisite : prerequisites.at(node)) {
            if (prerequisite < 0 || prerequisite >= nodeCount || prerequisite == node ||
                lastNamedBy[size_t(prerequisite)] == node)
                continue;
            lastNamedBy[size_t(prerequisite)] = node;
            arrows.emplace_back(prerequisite, node);
        }
    }
    return arrows;
}

// The crossings between two adjacent layers in O(E log V): the arrows taken by their left ends'
// places, then their right ends', each crossing every earlier arrow whose right end lies
// further along (a Fenwick tree over the right places counts those).
class CrossingCounter {
public:
    void reset(int rightCount)
    {
        m_tree.assign(size_t(rightCount) + 1, 0);
        m_added = 0;
    }
    qint64 add(int right)
    {
        int before = 0;
        for (int i = right + 1; i > 0; i -= i & -i)
            before += m_tree[size_t(i)];
        for (int i = right + 1; i < int(m_tree.size()); i += i & -i)
            ++m_tree[size_t(i)];
        return m_added++ - before;
    }

private:
    std::vector<int> m_tree;
    qint64 m_added = 0;
};

// Pool-adjacent-violators: the weighted least-squares heights for a column's items under their
// order and separations. With offsets o[i] (the room the items before i need), y[i] = z[i] + o[i]
// where z is the non-decreasing fit of target[i] - o[i].
class ColumnFit {
public:
    void fit(const std::vector<double> &offsets, const std::vector<double> &targets,
             const std::vector<double> &weights, std::vector<double> &heights)
    {
        m_blocks.clear();
        for (size_t i = 0; i < targets.size(); ++i) {
            Block block{weights[i], weights[i] * (targets[i] - offsets[i]), 1};
            while (!m_blocks.empty() &&
                   m_blocks.back().sum * block.weight >= block.sum * m_blocks.back().weight) {
                block.weight += m_blocks.back().weight;
                block.sum += m_blocks.back().sum;
                block.count += m_blocks.back().count;
                m_blocks.pop_back();
            }
            m_blocks.push_back(block);
        }
        heights.resize(targets.size());
        size_t i = 0;
        for (const Block &block : m_blocks) {
            const double z = block.sum / block.weight;
            for (int k = 0; k < block.count; ++k, ++i)
                heights[i] = z + offsets[i];
        }
    }

private:
    struct Block {
        double weight;
        double sum;
        int count;
    };
    std::vector<Block> m_blocks;
};

// The layout of one map. Nodes are the map's (0 to m_count - 1), then the virtual nodes that
// carry long arrows through the layers between their ends.
class Arranger {
public:
    Arranger(const QList<QSizeF> &sizes, const QList<QList<int>> &prerequisites)
        : m_sizes(sizes), m_count(int(sizes.size())), m_arrowHeight(connectionEnd(QPointF()).y())
    {
        breakLoops(arrowsOf(m_count, prerequisites));
        assignLayers();
        addVirtualNodes();
        orderLayers();
        drawLayers();
        placeIsolated();
    }

    LayeredLayout::Result result() const
    {
        LayeredLayout::Result result;
        result.positions.reserve(m_count);
        double right = 0;
        double bottom = 0;
        for (int node = 0; node < m_count; ++node) {
            const QPointF position(m_x[size_t(node)], m_y[size_t(node)]);
            result.positions.append(position);
            right = std::max(right, position.x() + width(node));
            bottom = std::max(bottom, position.y() + height(node));
        }
        result.size = QSizeF(right, bottom);
        return result;
    }

private:
    double width(int node) const { return m_sizes.at(node).width(); }
    double height(int node) const { return m_sizes.at(node).height(); }
    bool isReal(int node) const { return node < m_count; }
    int layerBegin(int layer) const { return m_layerStart[size_t(layer)]; }
    int layerEnd(int layer) const { return m_layerStart[size_t(layer) + 1]; }

    void breakLoops(const Arrows &arrows);
    void assignLayers();
    void addVirtualNodes();

    void orderLayers();
    void sweep(bool rightwards);
    qint64 crossings();
    qint64 crossingsAfter(int layer);
    qint64 sift();
    qint64 siftLayer(int layer);
    // The layer's nodes with their keys, in the layer's order; sortLayer puts them in the order
    // of their keys (ties keeping theirs).
    struct Keyed {
        double key;
        int place;
        int node;
    };
    void sortLayer(int layer);
    std::vector<Keyed> m_keyed;

    void drawLayers();
    void buildColumns();
    void place();
    void placeColumn(int column, bool fromLeft, bool fromRight);
    double separation(int above, int below) const;
    qint64 crossingsAsDrawn();
    void placeIsolated();

    const QList<QSizeF> &m_sizes;
    const int m_count;
    // Where an arrow meets a card, down from its top.
    const double m_arrowHeight;

    // The arrows with every loop broken, prerequisite → dependent.
    Adjacency m_prerequisites;
    Adjacency m_dependents;
    std::vector<char> m_isolated;
    // Per node (virtual ones included): its layer, -1 for an isolated node.
    std::vector<int> m_layer;
    int m_layerCount = 0;
    // Per virtual node: the real nodes at the ends of its arrow.
    std::vector<std::pair<int, int>> m_arrowEnds;
    // The layered graph, every link between adjacent layers: the neighbours one layer left and
    // one layer right.
    Adjacency m_left;
    Adjacency m_right;
    // Every layered node, layer after layer, each layer in its order; each node's place in its
    // layer.
    std::vector<int> m_sequence;
    std::vector<int> m_layerStart{0};
    std::vector<int> m_place;
    CrossingCounter m_counter;
    // A node's right neighbours' places, while counting.
    std::vector<int> m_rights;
    // Sifting's view of the layer at hand: per place, its node's neighbours' places on each
    // side, sorted, as runs of m_endPlaces.
    struct Ends {
        int begin[2];
        int end[2];
    };
    std::vector<Ends> m_ends;
    std::vector<int> m_endPlaces;
    std::vector<int> m_siftNodes;

    // The drawing: the columns left to right, each a run of m_items (cards and the virtual nodes
    // among them, in order); each layered node's arrow height.
    std::vector<int> m_items;
    std::vector<int> m_columnStart;
    int m_columnCount = 0;
    std::vector<double> m_level;
    double m_blockHeight = 0;
    ColumnFit m_fit;
    std::vector<double> m_fitOffsets;
    std::vector<double> m_fitTargets;
    std::vector<double> m_fitWeights;
    std::vector<double> m_fitLevels;
    bool m_anyLayered = false;

    std::vector<double> m_x;
    std::vector<double> m_y;
};

void Arranger::breakLoops(const Arrows &arrows)
{
    // A depth-first search along the arrows, nodes and arrows in file order, with an explicit
    // stack. An arrow back to a node on the search's path runs backwards inside a loop group
    // (both ends reach each other); turning each such arrow round leaves no loop (every arrow then
    // goes from a node the search finished later to one it finished earlier), and the first node
    // of a group in the file comes first.
    const Adjacency dependents = compress(m_count, arrows, false);
    std::vector<char> state(size_t(m_count), 0); // unseen, on the path, finished
    std::vector<char> backwards(dependents.targets.size(), 0);
    std::vector<std::pair<int, int>> path;
    for (int root = 0; root < m_count; ++root) {
        if (state[size_t(root)] != 0)
            continue;
        state[size_t(root)] = 1;
        path.emplace_back(root, dependents.begin(root));
        while (!path.empty()) {
            const int node = path.back().first;
            const int slot = path.back().second;
            if (slot == dependents.end(node)) {
                state[size_t(node)] = 2;
                path.pop_back();
                continue;
            }
            ++path.back().second;
            const int next = dependents.targets[size_t(slot)];
            if (state[size_t(next)] == 0) {
                state[size_t(next)] = 1;
                path.emplace_back(next, dependents.begin(next));
            } else if (state[size_t(next)] == 1) {
                backwards[size_t(slot)] = 1;
            }
        }
    }

    Arrows acyclic;
    acyclic.reserve(arrows.size());
    m_isolated.assign(size_t(m_count), 1);
    for (int node = 0; node < m_count; ++node) {
        for (int slot = dependents.begin(node); slot < dependents.end(node); ++slot) {
            const int other = dependents.targets[size_t(slot)];
            m_isolated[size_t(node)] = m_isolated[size_t(other)] = 0;
            if (backwards[size_t(slot)])
                acyclic.emplace_back(other, node);
            else
                acyclic.emplace_back(node, other);
        }
    }
    // A turned arrow may repeat one already there (two nodes naming each other).
    std::sort(acyclic.begin(), acyclic.end());
    acyclic.erase(std::unique(acyclic.begin(), acyclic.end()), acyclic.end());
    m_prerequisites = compress(m_count, acyclic, true);
    m_dependents = compress(m_count, acyclic, false);
}

void Arranger::assignLayers()
{
    // Longest chains, in a topological order: a node's layer is final once every prerequisite's
    // is.
    m_layer.assign(size_t(m_count), -1);
    std::vector<int> waiting(size_t(m_count), 0);
    std::vector<int> ready;
    ready.reserve(size_t(m_count));
    for (int node = 0; node < m_count; ++node) {
        if (m_isolated[size_t(node)])
            continue;
        waiting[size_t(node)] = m_prerequisites.count(node);
        m_layer[size_t(node)] = 0;
        if (waiting[size_t(node)] == 0)
            ready.push_back(node);
    }
    for (size_t head = 0; head < ready.size(); ++head) {
        const int node = ready[head];
        m_layerCount = std::max(m_layerCount, m_layer[size_t(node)] + 1);
        for (int slot = m_dependents.begin(node); slot < m_dependents.end(node); ++slot) {
            const int next = m_dependents.targets[size_t(slot)];
            m_layer[size_t(next)] = std::max(m_layer[size_t(next)], m_layer[size_t(node)] + 1);
            if (--waiting[size_t(next)] == 0)
                ready.push_back(next);
        }
    }
}

void Arranger::addVirtualNodes()
{
    // An arrow over several layers passes a virtual node in each layer between, so that the
    // ordering sees it there; within the budget, the shortest such arrows first.
    const auto span = [this](int from, int to) {
        return qint64(m_layer[size_t(to)]) - m_layer[size_t(from)] - 1;
    };
    qint64 needed = 0;
    std::vector<qint64> spans;
    for (int node = 0; node < m_count; ++node) {
        for (int slot = m_dependents.begin(node); slot < m_dependents.end(node); ++slot) {
            spans.push_back(span(node, m_dependents.targets[size_t(slot)]));
            needed += spans.back();
        }
    }
    const qint64 budget = kVirtualNodesPerItem * (qint64(m_count) + qint64(spans.size()));
    qint64 longest = std::numeric_limits<qint64>::max();
    if (needed > budget) {
        std::sort(spans.begin(), spans.end());
        qint64 used = 0;
        for (qint64 s : spans) {
            if (used + s > budget) {
                longest = s - 1;
                break;
            }
            used += s;
        }
    }

    // The first order is the file's: each real node where the file has it, the virtual nodes of
    // its arrows right after it.
    auto layers = std::vector<std::vector<int>>(size_t(m_layerCount));
    Arrows links;
    links.reserve(m_dependents.targets.size());
    for (int node = 0; node < m_count; ++node) {
        if (m_isolated[size_t(node)])
            continue;
        layers[size_t(m_layer[size_t(node)])].push_back(node);
        for (int slot = m_dependents.begin(node); slot < m_dependents.end(node); ++slot) {
            const int dependent = m_dependents.targets[size_t(slot)];
            if (span(node, dependent) > longest)
                continue;
            int from = node;
            for (int layer = m_layer[size_t(node)] + 1; layer < m_layer[size_t(dependent)];
                 ++layer) {
                const int passing = int(m_layer.size());
                m_layer.push_back(layer);
                m_arrowEnds.emplace_back(node, dependent);
                layers[size_t(layer)].push_back(passing);
                links.emplace_back(from, passing);
                from = passing;
            }
            links.emplace_back(from, dependent);
        }
    }
    const int total = int(m_layer.size());
    m_left = compress(total, links, true);
    m_right = compress(total, links, false);

    m_sequence.reserve(size_t(total));
    m_place.assign(size_t(total), -1);
    for (const std::vector<int> &layer : layers) {
        for (int node : layer) {
            m_place[size_t(node)] = int(m_sequence.size()) - m_layerStart.back();
            m_sequence.push_back(node);
        }
        m_layerStart.push_back(int(m_sequence.size()));
    }
}

qint64 Arranger::crossingsAfter(int layer)
{
    m_counter.reset(layerEnd(layer + 1) - layerBegin(layer + 1));
    qint64 count = 0;
    for (int i = layerBegin(layer); i < layerEnd(layer); ++i) {
        const int node = m_sequence[size_t(i)];
        if (m_right.count(node) == 1) {
            count += m_counter.add(m_place[size_t(m_right.targets[size_t(m_right.begin(node))])]);
            continue;
        }
        m_rights.clear();
        for (int slot = m_right.begin(node); slot < m_right.end(node); ++slot)
            m_rights.push_back(m_place[size_t(m_right.targets[size_t(slot)])]);
        std::sort(m_rights.begin(), m_rights.end());
        for (int right : m_rights)
            count += m_counter.add(right);
    }
    return count;
}

qint64 Arranger::crossings()
{
    qint64 count = 0;
    for (int layer = 0; layer + 1 < m_layerCount; ++layer)
        count += crossingsAfter(layer);
    return count;
}

void Arranger::sortLayer(int layer)
{
    std::sort(m_keyed.begin(), m_keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.key < b.key || (a.key == b.key && a.place < b.place);
    });
    const int begin = layerBegin(layer);
    for (size_t i = 0; i < m_keyed.size(); ++i) {
        m_sequence[size_t(begin) + i] = m_keyed[i].node;
        m_place[size_t(m_keyed[i].node)] = int(i);
    }
}

void Arranger::sweep(bool rightwards)
{
    // Each layer sorted by the mean place of its neighbours in the layer just done; a node with
    // none there keeps its own place. Places count as fractions of their layer's length, so that
    // a node left in place stays among the same others whatever the layers' sizes.
    const Adjacency &done = rightwards ? m_left : m_right;
    for (int step = 1; step < m_layerCount; ++step) {
        const int layer = rightwards ? step : m_layerCount - 1 - step;
        const int other = rightwards ? layer - 1 : layer + 1;
        const double length = layerEnd(layer) - layerBegin(layer);
        const double otherLength = layerEnd(other) - layerBegin(other);
        m_keyed.clear();
        for (int i = layerBegin(layer); i < layerEnd(layer); ++i) {
            const int node = m_sequence[size_t(i)];
            double key = (m_place[size_t(node)] + 0.5) / length;
            if (done.count(node) > 0) {
                double sum = 0;
                for (int slot = done.begin(node); slot < done.end(node); ++slot)
                    sum += m_place[size_t(done.targets[size_t(slot)])] + 0.5;
                key = sum / done.count(node) / otherLength;
            }
            m_keyed.push_back({key, m_place[size_t(node)], node});
        }
        sortLayer(layer);
    }
}

void Arranger::orderLayers()
{
    // Barycenter sweeps from the file's order, left to right and back, keeping the order that
    // crosses least; then sifting from it.
    qint64 best = crossings();
    std::vector<int> bestSequence = m_sequence;
    int idle = 0;
    for (int round = 0; round < kMaxSweeps && best > 0 && idle < kSweepsWithoutGain; ++round) {
        sweep(round % 2 == 0);
        const qint64 count = crossings();
        if (count < best) {
            best = count;
            bestSequence = m_sequence;
            idle = 0;
        } else {
            ++idle;
        }
    }
    m_sequence = std::move(bestSequence);
    for (int layer = 0; layer < m_layerCount; ++layer) {
        for (int i = layerBegin(layer); i < layerEnd(layer); ++i)
            m_place[size_t(m_sequence[size_t(i)])] = i - layerBegin(layer);
    }
    for (int pass = 0; pass < kSiftPasses && best > 0; ++pass) {
        if (sift() == 0)
            break;
    }
}

qint64 Arranger::siftLayer(int layer)
{
    // Each node's neighbours' places on each side, sorted, kept beside the layer's order.
    const int begin = layerBegin(layer);
    const int length = layerEnd(layer) - begin;
    m_ends.resize(size_t(length));
    m_endPlaces.clear();
    for (int i = 0; i < length; ++i) {
        const int node = m_sequence[size_t(begin + i)];
        for (int side = 0; side < 2; ++side) {
            const Adjacency &neighbours = side == 0 ? m_left : m_right;
            const int first = int(m_endPlaces.size());
            for (int slot = neighbours.begin(node); slot < neighbours.end(node); ++slot)
                m_endPlaces.push_back(m_place[size_t(neighbours.targets[size_t(slot)])]);
            std::sort(m_endPlaces.begin() + first, m_endPlaces.end());
            m_ends[size_t(i)].begin[side] = first;
            m_ends[size_t(i)].end[side] = int(m_endPlaces.size());
        }
    }
    // The crossings between the arrows of the nodes at two places, with the first before the
    // second and the other way round: pairs of ends where the second's comes before the
    // first's cross in the first case, pairs the other way round in the second, and arrows to
    // the same node never cross.
    const auto crossingsOf = [this](const Ends &first, const Ends &second, qint64 &firstBefore,
                                    qint64 &secondBefore) {
        firstBefore = secondBefore = 0;
        for (int side = 0; side < 2; ++side) {
            const int *x = m_endPlaces.data() + first.begin[side];
            const int *xEnd = m_endPlaces.data() + first.end[side];
            const int *y = m_endPlaces.data() + second.begin[side];
            const int *yEnd = m_endPlaces.data() + second.end[side];
            if (x == xEnd || y == yEnd)
                continue;
            if (xEnd - x == 1 && yEnd - y == 1) {
                firstBefore += *y < *x ? 1 : 0;
                secondBefore += *x < *y ? 1 : 0;
                continue;
            }
            const qint64 pairs = qint64(xEnd - x) * (yEnd - y);
            qint64 below = 0;
            qint64 same = 0;
            const int *lower = y;
            for (; x != xEnd; ++x) {
                while (lower != yEnd && *lower < *x)
                    ++lower;
                const int *equal = lower;
                while (equal != yEnd && *equal == *x)
                    ++equal;
                below += lower - y;
                same += equal - lower;
            }
            firstBefore += below;
            secondBefore += pairs - below - same;
        }
    };
    // Each node in turn (in the order before this pass) moves to the place in its window where
    // the layer crosses least with its neighbours, the others keeping their order: moving past
    // another changes only the crossings between the two.
    m_siftNodes.assign(m_sequence.begin() + begin, m_sequence.begin() + begin + length);
    qint64 gain = 0;
    for (int node : m_siftNodes) {
        const int from = m_place[size_t(node)];
        const Ends ends = m_ends[size_t(from)];
        qint64 change = 0;
        qint64 bestChange = 0;
        int to = from;
        for (int i = from + 1; i <= std::min(length - 1, from + kSiftWindow); ++i) {
            qint64 before = 0;
            qint64 after = 0;
            crossingsOf(ends, m_ends[size_t(i)], before, after);
            change += after - before;
            if (change < bestChange) {
                bestChange = change;
                to = i;
            }
        }
        change = 0;
        for (int i = from - 1; i >= std::max(0, from - kSiftWindow); --i) {
            qint64 after = 0;
            qint64 before = 0;
            crossingsOf(ends, m_ends[size_t(i)], after, before);
            change += after - before;
            if (change < bestChange) {
                bestChange = change;
                to = i;
            }
        }
        if (to == from)
            continue;
        gain -= bestChange;
        const auto at = m_sequence.begin() + begin;
        const auto endsAt = m_ends.begin();
        if (to > from) {
            std::rotate(at + from, at + from + 1, at + to + 1);
            std::rotate(endsAt + from, endsAt + from + 1, endsAt + to + 1);
        } else {
            std::rotate(at + to, at + from, at + from + 1);
            std::rotate(endsAt + to, endsAt + from, endsAt + from + 1);
        }
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            m_place[size_t(m_sequence[size_t(begin + i)])] = i;
    }
    return gain;
}

qint64 Arranger::sift()
{
    qint64 gain = 0;
    for (int layer = 0; layer < m_layerCount; ++layer)
        gain += siftLayer(layer);
    return gain;
}

double Arranger::separation(int above, int below) const
{
    // Between the arrow heights of neighbours in a column. A virtual node takes no room: it
    // lies in the middle of the gap between the cards around it.
    const bool aboveReal = isReal(above);
    const bool belowReal = isReal(below);
    if (aboveReal && belowReal)
        return height(above) + kArrangeCardGap;
    if (aboveReal)
        return height(above) - m_arrowHeight + kArrangeCardGap / 2;
    if (belowReal)
        return m_arrowHeight + kArrangeCardGap / 2;
    return 0;
}

void Arranger::buildColumns()
{
    // Each layer's cards in as few columns as the wrap allows, the cards with no dependents in
    // the left ones (a column more if they need one of their own): the arrows into a right
    // column pass over the left ones, and there they cross only arrows leaving those. Each group
    // is dealt row by row in the layer's order, so that the cards in a row sit at about the same
    // height and a wrapped layer keeps its arrows as level as one column would. A virtual node
    // goes with the card before it (its arrow passes every column of the layer anyway).
    m_x.assign(size_t(m_count), 0);
    m_items.clear();
    m_columnStart.assign(1, 0);
    std::vector<std::vector<int>> columns;
    double x = 0;
    for (int layer = 0; layer < m_layerCount; ++layer) {
        int cardCount = 0;
        int sinks = 0;
        for (int i = layerBegin(layer); i < layerEnd(layer); ++i) {
            const int node = m_sequence[size_t(i)];
            if (isReal(node)) {
                ++cardCount;
                sinks += m_right.count(node) == 0 ? 1 : 0;
            }
        }
        const int others = cardCount - sinks;
        int columnCount = std::max(1, (cardCount + kArrangeWrap - 1) / kArrangeWrap);
        int sinkColumns = 0;
        if (columnCount > 1 && sinks > 0 && others > 0) {
            const int forSinks = (sinks + kArrangeWrap - 1) / kArrangeWrap;
            const int forOthers = (others + kArrangeWrap - 1) / kArrangeWrap;
            columnCount = std::max(columnCount, forSinks + forOthers);
            sinkColumns = std::clamp(int(std::lround(double(columnCount) * sinks / cardCount)),
                                     forSinks, columnCount - forOthers);
        }
        columns.assign(size_t(columnCount), {});
        int column = 0;
        int dealt = 0;
        int sinksDealt = 0;
        int othersDealt = 0;
        for (int i = layerBegin(layer); i < layerEnd(layer); ++i) {
            const int node = m_sequence[size_t(i)];
            if (isReal(node)) {
                if (sinkColumns == 0)
                    column = (dealt++) % columnCount;
                else if (m_right.count(node) == 0)
                    column = (sinksDealt++) % sinkColumns;
                else
                    column = sinkColumns + (othersDealt++) % (columnCount - sinkColumns);
            }
            columns[size_t(column)].push_back(node);
        }
        for (const std::vector<int> &items : columns) {
            double columnWidth = 0;
            for (int node : items) {
                m_items.push_back(node);
                if (isReal(node)) {
                    m_x[size_t(node)] = x;
                    columnWidth = std::max(columnWidth, width(node));
                }
            }
            m_columnStart.push_back(int(m_items.size()));
            x += columnWidth + kArrangeLayerGap;
        }
    }
    m_columnCount = int(m_columnStart.size()) - 1;
}

void Arranger::placeColumn(int column, bool fromLeft, bool fromRight)
{
    // Each item wants its arrow height at the weighted mean of its neighbours' on the sides
    // asked for; one with none there stays where it is.
    const int begin = m_columnStart[size_t(column)];
    const int end = m_columnStart[size_t(column) + 1];
    std::vector<double> &offsets = m_fitOffsets;
    std::vector<double> &targets = m_fitTargets;
    std::vector<double> &weights = m_fitWeights;
    std::vector<double> &levels = m_fitLevels;
    offsets.clear();
    targets.clear();
    weights.clear();
    double offset = 0;
    for (int i = begin; i < end; ++i) {
        const int node = m_items[size_t(i)];
        if (i > begin)
            offset += separation(m_items[size_t(i) - 1], node);
        double sum = 0;
        double weight = 0;
        const auto pull = [&](const Adjacency &side) {
            for (int slot = side.begin(node); slot < side.end(node); ++slot) {
                const int other = side.targets[size_t(slot)];
                const double w = isReal(node) && isReal(other) ? 1 : kLongArrowPull;
                sum += w * m_level[size_t(other)];
                weight += w;
            }
        };
        if (fromLeft)
            pull(m_left);
        if (fromRight)
            pull(m_right);
        offsets.push_back(offset);
        targets.push_back(weight > 0 ? sum / weight : m_level[size_t(node)]);
        weights.push_back(std::max(weight, 1.0));
    }
    m_fit.fit(offsets, targets, weights, levels);
    for (int i = begin; i < end; ++i)
        m_level[size_t(m_items[size_t(i)])] = levels[size_t(i - begin)];
}

void Arranger::place()
{
    // Stacked from the top at first, then each column fitted to its neighbours: from the left,
    // from the right, and at last from both.
    m_level.assign(m_layer.size(), 0);
    for (int column = 0; column < m_columnCount; ++column) {
        double level = 0;
        for (int i = m_columnStart[size_t(column)]; i < m_columnStart[size_t(column) + 1]; ++i) {
            if (i > m_columnStart[size_t(column)])
                level += separation(m_items[size_t(i) - 1], m_items[size_t(i)]);
            m_level[size_t(m_items[size_t(i)])] = level;
        }
    }
    for (int round = 0; round < kPlacementRounds; ++round) {
        for (int column = 0; column < m_columnCount; ++column)
            placeColumn(column, true, false);
        for (int column = m_columnCount - 1; column >= 0; --column)
            placeColumn(column, false, true);
    }
    for (int column = 0; column < m_columnCount; ++column)
        placeColumn(column, true, true);
}

qint64 Arranger::crossingsAsDrawn()
{
    // Each layer in the order of the drawing: its cards by height, a virtual node where its
    // arrow's straight line passes; then the crossings of that order.
    for (int layer = 0; layer < m_layerCount; ++layer) {
        m_keyed.clear();
        for (int i = layerBegin(layer); i < layerEnd(layer); ++i) {
            const int node = m_sequence[size_t(i)];
            double key = m_level[size_t(node)];
            if (!isReal(node)) {
                const auto [from, to] = m_arrowEnds[size_t(node - m_count)];
                const double along = double(layer - m_layer[size_t(from)]) /
                                     (m_layer[size_t(to)] - m_layer[size_t(from)]);
                key = m_level[size_t(from)] + along * (m_level[size_t(to)] - m_level[size_t(from)]);
            }
            m_keyed.push_back({key, m_place[size_t(node)], node});
        }
        sortLayer(layer);
    }
    return crossings();
}

void Arranger::drawLayers()
{
    // Drawn, then the order taken from the drawing, sifted and drawn again, a few times: the
    // drawing whose order crosses least wins.
    buildColumns();
    place();
    qint64 best = crossingsAsDrawn();
    std::vector<double> bestX = m_x;
    std::vector<double> bestLevel = m_level;
    for (int round = 0; round < kRedrawings && best > 0; ++round) {
        sift();
        buildColumns();
        place();
        const qint64 count = crossingsAsDrawn();
        if (count < best) {
            best = count;
            bestX = m_x;
            bestLevel = m_level;
        }
    }
    m_x = std::move(bestX);

    // The block's top at 0.
    m_y.assign(size_t(m_count), 0);
    double top = 0;
    for (int node = 0; node < m_count; ++node) {
        if (m_isolated[size_t(node)])
            continue;
        m_y[size_t(node)] = bestLevel[size_t(node)] - m_arrowHeight;
        top = m_anyLayered ? std::min(top, m_y[size_t(node)]) : m_y[size_t(node)];
        m_anyLayered = true;
    }
    for (int node = 0; node < m_count; ++node) {
        if (m_isolated[size_t(node)])
            continue;
        m_y[size_t(node)] -= top;
        m_blockHeight = std::max(m_blockHeight, m_y[size_t(node)] + height(node));
    }
}

void Arranger::placeIsolated()
{
    // A grid below the block in file order, as wide as the block's columns or a square,
    // whichever is wider; each grid column as wide as its widest card, each row as tall as its
    // tallest.
    std::vector<int> isolated;
    for (int node = 0; node < m_count; ++node) {
        if (m_isolated[size_t(node)])
            isolated.push_back(node);
    }
    if (isolated.empty())
        return;
    const int count = int(isolated.size());
    int square = int(std::sqrt(double(count)));
    while (square * square < count)
        ++square;
    const int columns = std::max(m_columnCount, square);
    std::vector<double> columnWidths(size_t(std::min(columns, count)), 0);
    for (int i = 0; i < count; ++i) {
        double &columnWidth = columnWidths[size_t(i % columns)];
        columnWidth = std::max(columnWidth, width(isolated[size_t(i)]));
    }
    double y = m_anyLayered ? m_blockHeight + kArrangeLayerGap : 0;
    for (int rowStart = 0; rowStart < count; rowStart += columns) {
        const int rowEnd = std::min(count, rowStart + columns);
        double x = 0;
        double rowHeight = 0;
        for (int i = rowStart; i < rowEnd; ++i) {
            const int node = isolated[size_t(i)];
            m_x[size_t(node)] = x;
            m_y[size_t(node)] = y;
            x += columnWidths[size_t(i - rowStart)] + kArrangeCardGap;
            rowHeight = std::max(rowHeight, height(node));
        }
        y += rowHeight + kArrangeCardGap;
    }
}

// Whether the segments cross at a point inside both: each one's ends strictly on either side of
// the other's line.
bool crossProperly(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const auto side = [](QPointF from, QPointF to, QPointF point) {
        const double cross = (to.x() - from.x()) * (point.y() - from.y()) -
                             (to.y() - from.y()) * (point.x() - from.x());
        return (cross > 0) - (cross < 0);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

} // namespace

LayeredLayout::Result LayeredLayout::arrange(const QList<QSizeF> &sizes,
                                             const QList<QList<int>> &prerequisites)
{
    return Arranger(sizes, prerequisites).result();
}

qint64 countArrowCrossings(const QList<QPointF> &positions, const QList<QList<int>> &prerequisites)
{
    struct Segment {
        QPointF start;
        QPointF end;
        double left;
        double right;
        double low;
        double high;
    };
    std::vector<Segment> segments;
    for (const auto &[prerequisite, dependent] : arrowsOf(int(positions.size()), prerequisites)) {
        const QPointF start = connectionStart(positions.at(prerequisite));
        const QPointF end = connectionEnd(positions.at(dependent));
        segments.push_back({start, end, std::min(start.x(), end.x()), std::max(start.x(), end.x()),
                            std::min(start.y(), end.y()), std::max(start.y(), end.y())});
    }
    // Only segments whose horizontal extents overlap can cross: sorted by their left ends, each
    // is tried against those that start before it ends.
    std::sort(segments.begin(), segments.end(),
              [](const Segment &a, const Segment &b) { return a.left < b.left; });
    qint64 count = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment &a = segments[i];
        for (size_t j = i + 1; j < segments.size() && segments[j].left < a.right; ++j) {
            const Segment &b = segments[j];
            if (b.high <= a.low || b.low >= a.high)
                continue;
            if (crossProperly(a.start, a.end, b.start, b.end))
                ++count;
        }
    }
    return count;
}

} // namespace nodara
