/*
 * Shapes a link as a cubic Bezier curve: node positions become two anchors, the anchors yield the
 * control points, and those four points give the curve's points, arrowhead and bounds.
 */
#include "canvas/connection_curve.h"

#include "rules/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nodara {

ConnectionCurve ConnectionCurve::between(QPointF start, QPointF end)
{
    return {start, connectionStartControl(start), connectionEndControl(end), end};
}

ConnectionCurve ConnectionCurve::forNodes(QPointF prerequisitePosition, QPointF dependentPosition)
{
    return between(startAnchor(prerequisitePosition), endAnchor(dependentPosition));
}

QPointF ConnectionCurve::startAnchor(QPointF prerequisitePosition)
{
    return connectionStart(prerequisitePosition);
}

QPointF ConnectionCurve::endAnchor(QPointF dependentPosition)
{
    return connectionEnd(dependentPosition);
}

QPointF ConnectionCurve::pointAt(double t) const
{
    return cubicBezierPoint(p0, p1, p2, p3, t);
}

std::array<QPointF, 3> ConnectionCurve::arrowhead() const
{
    // The tangent at the end is 3 (p3 - p2); with horizontal control points it is (360, 0).
    const QPointF direction = 3.0 * (p3 - p2);
    const double theta = std::atan2(direction.y(), direction.x());
    // Each wing turns 30 degrees from the tangent: for (360, 0) theta is 0, so they lie at plus
    // and minus 30.
    const double spread = std::numbers::pi / 6.0;
    return {p3, p3 + kArrowLength * QPointF(std::cos(theta + spread), std::sin(theta + spread)),
            p3 + kArrowLength * QPointF(std::cos(theta - spread), std::sin(theta - spread))};
}

// A Bezier curve stays within its control points' hull, so this box holds it all, but not the
// arrowhead. Equal y values give zero height, which QRectF counts as empty.
QRectF ConnectionCurve::controlBounds() const
{
    const auto [minX, maxX] = std::minmax({p0.x(), p1.x(), p2.x(), p3.x()});
    const auto [minY, maxY] = std::minmax({p0.y(), p1.y(), p2.y(), p3.y()});
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

} // namespace nodara
