#include "canvas/connection_painter.h"

#include "canvas/canvas_pens.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace nodara {

namespace {
// Below one device pixel a 3-unit curve is drawn with a cosmetic hairline whose alpha carries
// the missing width; the stroker is the expensive part of a wide curve.
constexpr double kHairlineBelowPixels = 1.0;
// Dot and arrowhead smaller than this on screen are not drawn.
constexpr double kMinEndPixels = 2.0;
} // namespace

ConnectionPainter::ConnectionPainter(QPointF start, QPointF end, const QColor &color)
    : m_curve(ConnectionCurve::between(start, end)), m_color(color)
{
}

bool ConnectionPainter::shouldRepaint(const ConnectionPainter &previous) const
{
    return previous.m_curve.p0 != m_curve.p0 || previous.m_curve.p3 != m_curve.p3 ||
           previous.m_color != m_color;
}

QRectF ConnectionPainter::bounds() const
{
    const double reach = std::max({kLineWidth, kDotRadius, ConnectionCurve::kArrowLength + 1.0});
    return m_curve.controlBounds().adjusted(-reach, -reach, reach, reach);
}

void ConnectionPainter::paint(QPainter &painter) const
{
    painter.save();
    CanvasPens::prepare(painter);
    const double scale = CanvasPens::deviceScale(painter);

    QPainterPath path(m_curve.p0);
    path.cubicTo(m_curve.p1, m_curve.p2, m_curve.p3);
    const double screenWidth = kLineWidth * scale;
    if (screenWidth < kHairlineBelowPixels) {
        QPen hairline = CanvasPens::pen(
            CanvasPens::withAlpha(m_color, std::max(1, int(kCurveAlpha * screenWidth))), 0.0);
        painter.setPen(hairline);
    } else {
        painter.setPen(CanvasPens::pen(CanvasPens::withAlpha(m_color, kCurveAlpha), kLineWidth));
    }
    painter.drawPath(path);

    if (ConnectionCurve::kArrowLength * scale >= kMinEndPixels) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CanvasPens::withAlpha(m_color, kEndAlpha));
        painter.drawEllipse(m_curve.p3, kDotRadius, kDotRadius);
        painter.setBrush(Qt::NoBrush);
        _drawArrowhead(painter);
    }
    painter.restore();
}

void ConnectionPainter::_drawArrowhead(QPainter &painter) const
{
    const auto corners = m_curve.arrowhead();
    painter.setPen(CanvasPens::pen(CanvasPens::withAlpha(m_color, kEndAlpha), kArrowLineWidth));
    painter.drawPolygon(corners.data(), int(corners.size()));
}

} // namespace nodara
