/*
 * Paints the lower canvas layers from back to front: fill, grid, hint, connections, then comment
 * boxes and cards when they are tiny. `paint` sets up the transform, finds the part in view and
 * passes it to the static steps, which take all their data from the scene. The scene's positions
 * and, unless empty, its live flags run parallel to its nodes, so an index from a connection is
 * valid in each. What belongs to live nodes is left out here and drawn by calling the same steps
 * with `moving` set.
 */
#include "render/canvas_base_layer.h"

#include "render/canvas_pens.h"
#include "render/comment_box_view.h"
#include "render/connection_painter.h"
#include "render/grid_painter.h"
#include "render/node_card.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

namespace nodara {

// Goes from device pixels through `outside` and back through the inverse of the full transform.
// With an identity `outside` and a canvas scale of 2, a device of 800 by 600 shows 400 by 300
// canvas units, which are then cut to the canvas.
QRectF CanvasBaseLayer::visibleCanvas(const QPainter &painter, const QTransform &outside,
                                      QSizeF deviceSize, QSizeF canvasSize)
{
    bool invertible = false;
    const QTransform fromDevice = painter.worldTransform().inverted(&invertible);
    // A transform that cannot be inverted, such as a zero scale, counts as nothing in view.
    if (!invertible)
        return QRectF();
    return fromDevice.mapRect(outside.mapRect(QRectF(QPointF(0, 0), deviceSize)))
        .intersected(QRectF(QPointF(0, 0), canvasSize));
}

std::optional<OverviewRasterizer> CanvasBaseLayer::rasterizerFor(QPainter &painter,
                                                                 const QRectF &inView)
{
    // Written as a negated comparison so that a scale that is not a number is refused as well as
    // zero.
    if (!OverviewRasterizer::canDrawInto(painter.device()) ||
        !(CanvasPens::deviceScale(painter) > 0))
        return std::nullopt;
    // Whole pixels inside the view: the painter's clip keeps its partial edge pixels. The
    // view's edges come back from the round trip through the canvas a hair off whole pixels.
    const QRectF area = painter.deviceTransform().mapRect(inView);
    // Without the slack, a left edge of 10.0000001 would round up to 11 and lose a column; with
    // it, the result is 10. The right and bottom subtract 1 because `QRect` corners are inclusive:
    // an edge at 20 makes 19 the last pixel.
    constexpr double kSlack = 1e-6;
    const QRect clip(
        QPoint(int(std::ceil(area.left() - kSlack)), int(std::ceil(area.top() - kSlack))),
        QPoint(int(std::floor(area.right() + kSlack)) - 1,
               int(std::floor(area.bottom() + kSlack)) - 1));
    // The cast relies on `canDrawInto` having accepted the device above.
    return std::optional<OverviewRasterizer>(
        std::in_place, *static_cast<QImage *>(painter.device()), painter.deviceTransform(), clip);
}

void CanvasBaseLayer::paint(QPainter &painter, const QTransform &toDevice, QSizeF deviceSize,
                            const CanvasScene &scene)
{
    painter.save();
    // Has to be read before `toDevice` is combined in, as `visibleCanvas` needs the two apart.
    const QTransform outside = painter.worldTransform();
    // Done before the clip is set, so that the device area beyond the canvas is filled too.
    painter.fillRect(QRectF(QPointF(0, 0), deviceSize), scene.canvasColor);
    painter.setWorldTransform(toDevice, true);
    const QRectF content(QPointF(0, 0), scene.canvasSize);
    painter.setClipRect(content);
    painter.fillRect(content, scene.canvasColor);
    const QRectF inView = visibleCanvas(painter, outside, deviceSize, scene.canvasSize);
    if (!inView.isEmpty()) {
        // A null rectangle asks the painters for everything.
        const QRectF visible = scene.culling ? inView : QRectF();
        if (scene.showGrid)
            GridPainter(scene.canvasSize).paint(painter, visible);
        if (scene.nodes.isEmpty() && scene.showHint)
            paintHint(painter, scene.canvasSize);
        std::optional<OverviewRasterizer> rasterizer = rasterizerFor(painter, inView);
        paintConnections(painter, rasterizer ? &*rasterizer : nullptr, visible, scene, false);
        // Without a rasterizer, cards and boxes are not painted here at any scale.
        if (rasterizer && holdsCards(rasterizer->scale())) {
            paintTinyCommentBoxes(*rasterizer, visible, scene);
            paintTinyCards(*rasterizer, visible, scene, false);
        }
    }
    painter.restore();
}

void CanvasBaseLayer::paintConnections(QPainter &painter, OverviewRasterizer *rasterizer,
                                       const QRectF &visible, const CanvasScene &scene, bool moving)
{
    const bool showEnds = ConnectionPainter::showsEnds(CanvasPens::deviceScale(painter));
    for (const NodeIndex::LinkEnds &link : scene.connections) {
        // One live end is enough to make a connection live. The emptiness test comes first because
        // an empty list has no entries to index.
        const bool live =
            !scene.live.isEmpty() && (scene.live.at(link.from) || scene.live.at(link.to));
        if (live != moving)
            continue;
        const ConnectionPainter connection(connectionStart(scene.positions.at(link.from)),
                                           connectionEnd(scene.positions.at(link.to)),
                                           QColor::fromRgba(scene.nodes.at(link.from).color()));
        if (!visible.isNull() && !connection.bounds().intersects(visible))
            continue;
        // The rasterizer takes only the curve; the ends still go through the painter, and only at
        // scales that show them.
        if (rasterizer) {
            connection.paintCurve(*rasterizer, visible);
            if (showEnds)
                connection.paintEnds(painter, visible);
        } else {
            connection.paint(painter, visible);
        }
    }
}

bool CanvasBaseLayer::holdsCards(qreal deviceScale)
{
    return NodeCard::isTiny(deviceScale);
}

void CanvasBaseLayer::paintTinyCards(OverviewRasterizer &rasterizer, const QRectF &visible,
                                     const CanvasScene &scene, bool moving)
{
    if (moving && scene.live.isEmpty())
        return;
    // A card's box lies within its footprint: the margin around the nominal node box.
    constexpr qreal kMargin = NodeCardLayout::kMargin;
    // Positions are tested instead of boxes. A card extends right and down from its position, so
    // the view grows only left and up: with a reach of 200, a view starting at x = 1000 accepts
    // positions from 800.
    const QRectF area = visible.isNull() ? QRectF()
                                         : visible.adjusted(-(kNodeWidth + 2 * kMargin),
                                                            -(kNodeHeight + 2 * kMargin), 0, 0);
    for (int index = 0; index < scene.nodes.size(); ++index) {
        const bool live = !scene.live.isEmpty() && scene.live.at(index);
        if (live != moving)
            continue;
        const QPointF position = scene.positions.at(index);
        if (!area.isNull() && !area.contains(position))
            continue;
        const NodeModel &node = scene.nodes.at(index);
        NodeCard::paintTiny(rasterizer, node, position, scene.selected.contains(node.id()));
    }
}

void CanvasBaseLayer::paintTinyCommentBoxes(OverviewRasterizer &rasterizer, const QRectF &visible,
                                            const CanvasScene &scene)
{
    for (const CommentBoxModel &box : scene.commentBoxes) {
        // An empty `liveCommentBox` means that no box is held, so it must not match a box whose
        // own id is empty.
        if (box.id == scene.liveCommentBox && !scene.liveCommentBox.isEmpty())
            continue;
        if (!visible.isNull() && !QRectF(box.position, box.size).intersects(visible))
            continue;
        CommentBoxView::paintTiny(rasterizer, box);
    }
}

// Leaves the painter's font and pen changed; `paint` undoes that with its final restore.
void CanvasBaseLayer::paintHint(QPainter &painter, QSizeF canvasSize)
{
    const QString text = QStringLiteral("Right-click to\ncreate a node");
    painter.setFont(Theme::textFont(600));
    painter.setPen(Theme::grey);
    const QFontMetricsF metrics(painter.font());
    // The oversized rectangle keeps the text from wrapping, so the measured size depends only on
    // its own line break.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text);
    // Taking 2000 off the height moves the centre up by 1000: on a canvas 5000 high, the hint is
    // centred at y = 1500.
    const QRectF area(0, 0, canvasSize.width(), canvasSize.height() - 2000);
    QRectF placed(QPointF(0, 0), box.size());
    placed.moveCenter(area.center());
    painter.drawText(placed, Qt::AlignLeft, text);
}

} // namespace nodara
