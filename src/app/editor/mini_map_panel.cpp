#include "editor/mini_map_panel.h"

#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "render/theme.h"

#include <QtCore/QMetaObject>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace nodara {

MiniMapPanel::MiniMapPanel(CanvasArea *canvas)
    : FrostedPanel(canvas, QSize(kBoxSize, kBoxSize), kRight, kBottom)
{
    setObjectName(QStringLiteral("MiniMap"));
    setAccessibleName(QStringLiteral("Minimap"));
    setCursor(Qt::PointingHandCursor);
}

void MiniMapPanel::setViewport(const ViewportHolder *viewport)
{
    if (m_viewport)
        disconnect(m_viewport, nullptr, this, nullptr);
    m_viewport = viewport;
    if (viewport)
        connect(viewport, &ViewportHolder::changed, this, qOverload<>(&QWidget::update));
    update();
}

QRectF MiniMapPanel::visibleCanvas() const
{
    const QWidget *canvas = parentWidget();
    if (!m_viewport || !canvas)
        return {};
    const ViewportTransform &view = m_viewport->value();
    return QRectF(view.mapToCanvas(QPointF(0, 0)),
                  view.mapToCanvas(QPointF(canvas->width(), canvas->height())));
}

QPointF MiniMapPanel::toPanel(QPointF canvasPoint) const
{
    const QRectF area = drawingArea();
    if (!m_painter || m_canvasSize.isEmpty())
        return area.topLeft();
    return area.topLeft() + m_painter->mapped(canvasPoint, area.size());
}

QPointF MiniMapPanel::toCanvas(QPointF panelPoint) const
{
    const QRectF area = drawingArea();
    if (area.isEmpty())
        return {};
    // A press on the border or just outside the drawing area steers to the canvas's edge.
    const QPointF inside(std::clamp(panelPoint.x(), area.left(), area.right()),
                         std::clamp(panelPoint.y(), area.top(), area.bottom()));
    return {(inside.x() - area.left()) / area.width() * m_canvasSize.width(),
            (inside.y() - area.top()) / area.height() * m_canvasSize.height()};
}

void MiniMapPanel::mousePressEvent(QMouseEvent *event)
{
    // Every press stays here: nothing reaches the canvas under the panel.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit steered(toCanvas(event->position()));
}

void MiniMapPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton)
        emit steered(toCanvas(event->position()));
}

void MiniMapPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

MiniMapPanel::~MiniMapPanel()
{
    // A picture drawn in the background refers to this object until it is handed over.
    if (m_pending)
        m_pending->wait();
}

void MiniMapPanel::setInputs(const QList<NodeModel> &nodes,
                             const QList<NodeIndex::LinkEnds> &connections, QSizeF canvasSize,
                             const NodeListChange &change)
{
    m_canvasSize = canvasSize;
    MiniMapPainter painter(nodes, connections, canvasSize);
    const bool repaint = !m_painter || painter.shouldRepaint(*m_painter, change);
    // Kept even when the picture stays: the next change is compared with the current nodes.
    m_painter = std::move(painter);
    if (!repaint)
        return;
    m_stale = true;
    update();
}

QImage MiniMapPanel::Request::draw() const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    painter.draw(image, QRectF(area));
    return image;
}

void MiniMapPanel::refreshPicture(qreal devicePixelRatio)
{
    if (m_pending) {
        if (m_pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        adoptPending();
    }
    const QSize pixels = (QSizeF(size()) * devicePixelRatio).toSize();
    if (!m_stale && m_picture.size() == pixels && m_picture.devicePixelRatio() == devicePixelRatio)
        return;
    m_stale = false;
    if (!m_painter) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(devicePixelRatio);
        m_picture.fill(Qt::transparent);
        ++m_picturesDrawn;
        return;
    }
    Request request{*m_painter, pixels, devicePixelRatio, drawingArea()};
    if (request.painter.nodeCount() >= kDrawInBackgroundFromNodes) {
        startDrawing(std::move(request));
        return;
    }
    // Painting from a pool thread spares the raster engine its hand-offs (see PaintThread).
    PaintThread::run([&] { m_picture = request.draw(); });
    ++m_picturesDrawn;
}

void MiniMapPanel::startDrawing(Request request)
{
    auto promise = std::make_shared<std::promise<QImage>>();
    m_pending = promise->get_future();
    PaintThread::start([this, promise, request = std::move(request)] {
        QImage image = request.draw();
        // Posted before the hand-over: the destructor waits for the hand-over, so this object
        // is still there to receive it (a deleted object's posted events are dropped).
        QMetaObject::invokeMethod(
            this,
            [this] {
                adoptPending();
                // Inputs changed meanwhile are drawn next, from the paint this asks for.
                update();
            },
            Qt::QueuedConnection);
        promise->set_value(std::move(image));
    });
}

void MiniMapPanel::adoptPending()
{
    if (!m_pending)
        return;
    m_picture = m_pending->get();
    m_pending.reset();
    ++m_picturesDrawn;
}

void MiniMapPanel::paintEvent(QPaintEvent *event)
{
    FrostedPanel::paintEvent(event);
    refreshPicture(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
    const QRectF visible = visibleCanvas();
    if (visible.isEmpty() || m_canvasSize.isEmpty())
        return;
    // The view's outline, cut to the drawing area when the view reaches past the canvas.
    const QRectF area = drawingArea();
    const QRectF view = QRectF(toPanel(visible.topLeft()), toPanel(visible.bottomRight()))
                            .intersected(area.adjusted(0.5, 0.5, -0.5, -0.5));
    if (view.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::cyanAccent, kViewOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(view);
}

} // namespace nodara
