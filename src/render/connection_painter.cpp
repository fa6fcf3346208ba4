/*
 * Draws one connection as a translucent curve with a dot and an arrowhead at its end point. The
 * painter path culls against the bounds, then lays down the curve and the ends as two separate
 * layers, each of which culls again and restores the painter's state. A second curve routine
 * strokes the same geometry through the rasterizer instead. How much is drawn depends on the
 * device scale: thin curves become hairlines, and tiny ends are skipped.
 */
#include "render/connection_painter.h"

#include "render/canvas_pens.h"
#include "render/overview_rasterizer.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace nodara {

namespace {

// Dot and arrowhead smaller than this on screen are not drawn.
constexpr double kMinEndPixels = 2.0;

// Trades width for opacity: at scale 0.1 the line would be 0.3 pixels wide, so alpha 77 becomes
// 23. The floor of 1 keeps the colour from turning fully transparent at tiny scales.
QColor hairlineColor(const QColor &color, double deviceScale)
{
    const double screenWidth = ConnectionPainter::kLineWidth * deviceScale;
    return CanvasPens::withAlpha(color,
                                 std::max(1, int(ConnectionPainter::kCurveAlpha * screenWidth)));
}

} // namespace

ConnectionPainter::ConnectionPainter(QPointF start, QPointF end, const QColor &color)
    : m_curve(ConnectionCurve::between(start, end)), m_color(color)
{
}

bool ConnectionPainter::showsEnds(double deviceScale)
{
    return ConnectionCurve::kArrowLength * deviceScale >= kMinEndPixels;
}

// Comparing the two end points is enough for the shape, because the constructor derives the whole
// curve from them.
bool ConnectionPainter::shouldRepaint(const ConnectionPainter &previous) const
{
    return previous.m_curve.p0 != m_curve.p0 || previous.m_curve.p3 != m_curve.p3 ||
           previous.m_color != m_color;
}

QRectF ConnectionPainter::bounds() const
{
    const double reach = std::max({kLineWidth, kDotRadius, ConnectionCurve::kArrowLength + 1.0});
    // A Bézier curve stays inside the hull of its control points, so their box grown by the widest
    // decoration holds the drawing.
    return m_curve.controlBounds().adjusted(-reach, -reach, reach, reach);
}

void ConnectionPainter::paint(QPainter &painter, const QRectF &visible) const
{
    if (!visible.isNull() && !bounds().intersects(visible))
        return;
    paintCurve(painter, visible);
    paintEnds(painter, visible);
}

void ConnectionPainter::paintCurve(QPainter &painter, const QRectF &visible) const
{
    const double scale = CanvasPens::deviceScale(painter);
    QPainterPath path;
    if (!visible.isNull()) {
        // Only the stretches of the curve near the view: the same curve, a fraction of the work
        // for a long connection crossing it.
        const double margin = kLineWidth + (scale > 0 ? 1.0 / scale : 0.0);
        // Each span starts its own subpath, so the gaps between spans stay unpainted.
        for (const auto &[t0, t1] : m_curve.spansNear(visible, margin)) {
            const ConnectionCurve piece = m_curve.section(t0, t1);
            path.moveTo(piece.p0);
            path.cubicTo(piece.p1, piece.p2, piece.p3);
        }
        if (path.isEmpty())
            return;
    } else {
        path.moveTo(m_curve.p0);
        path.cubicTo(m_curve.p1, m_curve.p2, m_curve.p3);
    }
    painter.save();
    CanvasPens::prepare(painter);
    // A pen of width 0 is cosmetic: one device pixel wide at every scale, with the alpha standing
    // in for the lost width.
    if (isHairline(scale))
        painter.setPen(CanvasPens::pen(hairlineColor(m_color, scale), 0.0));
    else
        painter.setPen(CanvasPens::pen(CanvasPens::withAlpha(m_color, kCurveAlpha), kLineWidth));
    painter.drawPath(path);
    painter.restore();
}

void ConnectionPainter::paintCurve(OverviewRasterizer &rasterizer, const QRectF &visible) const
{
    const QRgb color = CanvasPens::withAlpha(m_color, kCurveAlpha).rgba();
    if (visible.isNull()) {
        rasterizer.stroke(m_curve, color, kLineWidth);
        return;
    }
    // One device pixel of slack in canvas units: at scale 0.5 the margin is 3 + 2 = 5.
    const double margin = kLineWidth + 1.0 / rasterizer.scale();
    for (const auto &[t0, t1] : m_curve.spansNear(visible, margin))
        rasterizer.stroke(m_curve, color, kLineWidth, t0, t1);
}

void ConnectionPainter::paintEnds(QPainter &painter, const QRectF &visible) const
{
    if (!showsEnds(CanvasPens::deviceScale(painter)))
        return;
    const double reach = ConnectionCurve::kArrowLength + kArrowLineWidth;
    if (!visible.isNull() && !visible.intersects(QRectF(m_curve.p3 - QPointF(reach, reach),
                                                        m_curve.p3 + QPointF(reach, reach))))
        return;
    painter.save();
    CanvasPens::prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CanvasPens::withAlpha(m_color, kEndAlpha));
    painter.drawEllipse(m_curve.p3, kDotRadius, kDotRadius);
    // The dot is fill only and the arrowhead outline only, so the brush must be cleared before the
    // polygon is drawn.
    painter.setBrush(Qt::NoBrush);
    drawArrowhead(painter);
    painter.restore();
}

// Replaces the pen and leaves it set, and uses the caller's brush, so call it between save and
// restore.
void ConnectionPainter::drawArrowhead(QPainter &painter) const
{
    const auto corners = m_curve.arrowhead();
    painter.setPen(CanvasPens::pen(CanvasPens::withAlpha(m_color, kEndAlpha), kArrowLineWidth));
    painter.drawPolygon(corners.data(), int(corners.size()));
}

} // namespace nodara
