#include "render/map_picture.h"

#include "model/link_model.h"
#include "render/canvas_pens.h"
#include "render/comment_box_view.h"
#include "render/grid_painter.h"
#include "render/theme.h"
#include "rules/node_index.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace nodara {

namespace {

// The canvas draws nothing left of or above its origin. A map that reaches there (an old or
// imported file) is drawn moved right and down by whole grid cells, which a picture does not
// show: nothing of it is cut off, and the grid stays in place under it.
QPointF shiftIntoCanvas(const ProjectModel &project)
{
    qreal left = 0;
    qreal top = 0;
    for (const NodeModel &node : project.nodes) {
        left = std::min(left, node.position().x());
        top = std::min(top, node.position().y());
    }
    for (const CommentBoxModel &box : project.commentBoxes) {
        left = std::min(left, box.position.x());
        top = std::min(top, box.position.y());
    }
    auto cells = [](qreal past) {
        return std::ceil(-past / GridPainter::kSpacing) * GridPainter::kSpacing;
    };
    return {cells(left), cells(top)};
}

} // namespace

MapPicture::MapPicture(const ProjectModel &project, bool grid, const QColor &background)
{
    const QPointF shift = shiftIntoCanvas(project);
    m_scene.nodes = project.nodes;
    m_scene.positions.reserve(project.nodes.size());
    for (const NodeModel &node : project.nodes)
        m_scene.positions.append(node.position() + shift);
    // As the canvas pairs them: each link's ends follow the first node of each id.
    const NodeIndex index(project.nodes);
    m_scene.connections = index.linkEnds(LinkModel::fromNodes(project.nodes));
    m_scene.canvasColor = background.isValid() ? background : Theme::defaultCanvas;
    m_scene.showGrid = grid;
    m_scene.showHint = false;
    m_scene.culling = false;
    m_scene.commentBoxes = project.commentBoxes;
    if (!shift.isNull()) {
        for (CommentBoxModel &box : m_scene.commentBoxes)
            box.position += shift;
    }

    m_cards.reserve(size_t(project.nodes.size()));
    for (const NodeModel &node : project.nodes) {
        NodeCard &card = m_cards.emplace_back(node, node.position() + shift);
        card.update(node, project.nodes, index, node.position() + shift, false, false);
    }
    m_scene.canvasSize = QSizeF(project.canvasWidth, project.canvasHeight);
}

QRectF MapPicture::area() const
{
    QRectF bounds;
    for (const NodeCard &card : m_cards)
        bounds = bounds.united(card.paintBounds());
    for (const CommentBoxModel &box : m_scene.commentBoxes)
        bounds = bounds.united(QRectF(box.position, box.size));
    if (bounds.isNull())
        return QRectF(QPointF(0, 0), kEmptySize);
    return bounds.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void MapPicture::measureCards()
{
    for (const NodeCard &card : m_cards)
        card.layout();
}

void MapPicture::paint(QPainter &painter, qreal deviceScale, QPointF deviceOrigin) const
{
    const QRectF shown = area();
    // The canvas clips to its area; a map that reaches past it is drawn whole all the same.
    CanvasScene scene = m_scene;
    scene.canvasSize = QSizeF(std::max(m_scene.canvasSize.width(), shown.right()),
                              std::max(m_scene.canvasSize.height(), shown.bottom()));
    const QSizeF deviceSize(painter.device()->width(), painter.device()->height());
    const QTransform toDevice(deviceScale, 0, 0, deviceScale,
                              -shown.left() * deviceScale - deviceOrigin.x(),
                              -shown.top() * deviceScale - deviceOrigin.y());
    // The same layers, in the same order, as a frame of the canvas with culling off.
    CanvasBaseLayer::paint(painter, toDevice, deviceSize, scene);

    painter.save();
    const QTransform outside = painter.worldTransform();
    painter.setWorldTransform(toDevice, true);
    painter.setClipRect(QRectF(QPointF(0, 0), scene.canvasSize));
    const QRectF inView =
        CanvasBaseLayer::visibleCanvas(painter, outside, deviceSize, scene.canvasSize);
    std::optional<OverviewRasterizer> rasterizer = CanvasBaseLayer::rasterizerFor(painter, inView);
    // At a few pixels per card the base layer has drawn the boxes and the cards already.
    if (!inView.isEmpty() &&
        !(rasterizer && CanvasBaseLayer::holdsCards(CanvasPens::deviceScale(painter)))) {
        for (const CommentBoxModel &box : scene.commentBoxes)
            CommentBoxView(box).paint(painter, CommentBoxView::Show::textOnly);
        for (const NodeCard &card : m_cards)
            card.paint(painter, NodeCard::FaceImage::none);
    }
    painter.restore();
}

} // namespace nodara
