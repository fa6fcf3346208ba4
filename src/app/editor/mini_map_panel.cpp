#include "editor/mini_map_panel.h"

#include "canvas/paint_thread.h"

#include <QtGui/QPainter>

namespace nodara {

MiniMapPanel::MiniMapPanel(CanvasArea *canvas)
    : FrostedPanel(canvas, QSize(kBoxSize, kBoxSize), kRight, kBottom)
{
    setObjectName(QStringLiteral("MiniMap"));
    setAccessibleName(QStringLiteral("Minimap"));
}

void MiniMapPanel::setInputs(const QList<NodeModel> &nodes, const QList<LinkModel> &connections,
                             QSizeF canvasSize)
{
    MiniMapPainter painter(nodes, connections, canvasSize);
    if (m_painter && !painter.shouldRepaint(*m_painter))
        return;
    m_painter = std::move(painter);
    m_stale = true;
    update();
}

void MiniMapPanel::refreshPicture(qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(size()) * devicePixelRatio).toSize();
    if (!m_stale && m_picture.size() == pixels && m_picture.devicePixelRatio() == devicePixelRatio)
        return;
    m_stale = false;
    m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(devicePixelRatio);
    m_picture.fill(Qt::transparent);
    ++m_picturesDrawn;
    if (!m_painter)
        return;
    const QRect area = drawingArea();
    // Painting from a pool thread spares the raster engine its hand-offs (see PaintThread).
    PaintThread::run([&] {
        QPainter painter(&m_picture);
        painter.translate(area.topLeft());
        m_painter->paint(painter, QSizeF(area.size()));
    });
}

void MiniMapPanel::paintEvent(QPaintEvent *event)
{
    FrostedPanel::paintEvent(event);
    refreshPicture(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace nodara
