#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

#include <functional>

namespace nodara {

// The tutorial project's content: 31 nodes that explain Nodara, connected by dependencies.
// Delivering them to the editor is the tutorial feed's work.
class DocumentationGenerator {
public:
    static constexpr int kNodeCount = 31;
    // The explanatory nodes stand in rows of three, after the first node, which stands apart.
    static constexpr qsizetype kFirstGridNode = 1;
    static constexpr qsizetype kGridColumns = 3;
    // The free space between the lowest card of a row and the row below.
    static constexpr double kRowGap = 50;

    // The height each node's card takes on the canvas, in list order. Measuring text needs the
    // app's fonts, so the app answers it.
    using CardHeights = std::function<QList<double>(const QList<NodeModel> &nodes)>;

    // A new list of the 31 tutorial nodes, each with a fresh UUID v4 id; every dependency holds
    // the id of the node it names. Each row of the grid starts kRowGap below the tallest card
    // of the row above (never closer than a nominal node box), so no two cards overlap; without
    // `cardHeights` every card counts as the nominal box, a row pitch of 200.
    static QList<NodeModel> documentationNodes(const CardHeights &cardHeights = {});

private:
    static void layOutGrid(QList<NodeModel> &nodes, const QList<double> &heights);
};

} // namespace nodara
