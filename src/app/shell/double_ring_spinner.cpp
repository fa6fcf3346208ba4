#include "shell/double_ring_spinner.h"

#include <QtGui/QPainter>

namespace nodara {

DoubleRingSpinner::DoubleRingSpinner(const QColor &color, int size, qreal lineWidth, int turnMs,
                                     QWidget *parent)
    : Spinner(turnMs, color, size, parent), m_lineWidth(lineWidth)
{
}

void DoubleRingSpinner::paintFrame(QPainter &painter, const QRectF &box, qreal phase)
{
    // The stroke is centred on the ring, so the ring is inset by half its width to stay inside.
    const qreal inset = m_lineWidth / 2.0;
    const QRectF ring = box.adjusted(inset, inset, -inset, -inset);
    QPen pen(color(), m_lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in 1/16 degree, counter-clockwise; the ring turns clockwise.
    const int start = qRound(-phase * 360.0 * 16.0);
    const int span = 90 * 16;
    painter.drawArc(ring, start, span);
    painter.drawArc(ring, start + 180 * 16, span);
}

} // namespace nodara
