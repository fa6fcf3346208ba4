#include "editor/mini_map_panel.h"

#include "canvas/paint_thread.h"

#include <QtCore/QMetaObject>
#include <QtGui/QPainter>

#include <chrono>
#include <memory>
#include <utility>

namespace nodara {

MiniMapPanel::MiniMapPanel(CanvasArea *canvas)
    : FrostedPanel(canvas, QSize(kBoxSize, kBoxSize), kRight, kBottom)
{
    setObjectName(QStringLiteral("MiniMap"));
    setAccessibleName(QStringLiteral("Minimap"));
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
}

} // namespace nodara
