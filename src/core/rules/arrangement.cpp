#include "rules/arrangement.h"

#include "rules/canvas_geometry.h"
#include "rules/layered_layout.h"

#include <algorithm>
#include <limits>

namespace nodara {

std::optional<Arrangement> Arrangement::of(const QList<NodeModel> &nodes, const NodeIndex &index,
                                           const QList<int> &chosen,
                                           const std::function<QSizeF(int)> &size,
                                           QSizeF canvasSize)
{
    // The chosen nodes that commands can move: the first with each id, once each, in list order.
    QList<int> members;
    if (chosen.isEmpty()) {
        members.reserve(nodes.size());
        for (int i = 0; i < int(nodes.size()); ++i)
            members.append(i);
    } else {
        members = chosen;
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
    }
    members.removeIf(
        [&](int i) { return i < 0 || i >= nodes.size() || index.first(nodes.at(i).id()) != i; });
    Arrangement result{{}, canvasSize};
    if (members.isEmpty())
        return result;

    // Each member's place in the layout, by node index.
    QList<int> place(nodes.size(), -1);
    for (int m = 0; m < int(members.size()); ++m)
        place[members.at(m)] = m;
    QList<QSizeF> sizes;
    QList<QList<int>> prerequisites;
    sizes.reserve(members.size());
    prerequisites.reserve(members.size());
    QPointF origin(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    for (int node : std::as_const(members)) {
        // Every rule of the canvas (hit tests, the marquee) gives a card at least the nominal
        // box, however short it draws.
        sizes.append(size(node).expandedTo(QSizeF(kNodeWidth, kNodeHeight)));
        QList<int> named;
        for (const QString &id : nodes.at(node).dependencies()) {
            const int prerequisite = index.first(id);
            if (prerequisite >= 0 && place.at(prerequisite) >= 0)
                named.append(place.at(prerequisite));
        }
        prerequisites.append(std::move(named));
        const QPointF at = nodes.at(node).position();
        origin = QPointF(std::min(origin.x(), at.x()), std::min(origin.y(), at.y()));
    }
    if (chosen.isEmpty() || members.size() == nodes.size())
        origin = QPointF(kMargin, kMargin);

    const LayeredLayout::Result layout = LayeredLayout::arrange(sizes, prerequisites);
    // The canvas holds every box with a margin after it; a node's clamp range also needs the
    // nominal box inside.
    const double width = origin.x() + std::max(layout.size.width(), kNodeWidth) + kMargin;
    const double height = origin.y() + std::max(layout.size.height(), kNodeHeight) + kMargin;
    if (width > kMaxCanvasSide || height > kMaxCanvasSide)
        return std::nullopt;
    result.canvasSize =
        QSizeF(std::max(canvasSize.width(), width), std::max(canvasSize.height(), height));
    result.moves.reserve(members.size());
    for (int m = 0; m < int(members.size()); ++m)
        result.moves.append({members.at(m), origin + layout.positions.at(m)});
    return result;
}

} // namespace nodara
