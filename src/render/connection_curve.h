#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <QtCore/QList>

#include <array>
#include <utility>

namespace nodara {

// The geometry of one dependency connection: a cubic Bezier from the middle of the right side of
// the prerequisite's nominal box to the middle of the left side of the dependent's, leaving and
// arriving horizontally. The anchors and control points come from the canvas geometry in core;
// this adds what the painters need (arrowhead, bounds).
struct ConnectionCurve {
    static constexpr double kArrowLength = 12.0;

    QPointF p0, p1, p2, p3;

    // The curve from `start` to `end` with control points start + (120, 0) and end - (120, 0).
    static ConnectionCurve between(QPointF start, QPointF end);
    // The curve between two nodes' effective positions (top-left corners).
    static ConnectionCurve forNodes(QPointF prerequisitePosition, QPointF dependentPosition);

    static QPointF startAnchor(QPointF prerequisitePosition);
    static QPointF endAnchor(QPointF dependentPosition);

    // B(t) = (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3, per coordinate.
    QPointF pointAt(double t) const;
    // The closed arrowhead triangle at p3, corners in drawing order, pointing along the curve's
    // direction at its end.
    std::array<QPointF, 3> arrowhead() const;
    // A rectangle holding the curve (its control polygon's bounds; the curve lies in their hull).
    QRectF controlBounds() const;

    // The part of the curve between two parameters, as a curve of its own (exactly the same
    // points).
    ConnectionCurve section(double t0, double t1) const;
    // The parameter ranges, in order, over which the curve may come within `margin` of the
    // rectangle; outside them it certainly does not. A long curve crossing a small view is
    // drawn only where it can be seen, which spares the stroker most of its length.
    QList<std::pair<double, double>> spansNear(const QRectF &rect, double margin) const;
};

} // namespace nodara
