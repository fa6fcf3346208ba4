#include "render/connection_curve.h"

#include "rules/canvas_geometry.h"

#include <algorithm>
#include <array>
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
    const double spread = std::numbers::pi / 6.0;
    return {p3, p3 + kArrowLength * QPointF(std::cos(theta + spread), std::sin(theta + spread)),
            p3 + kArrowLength * QPointF(std::cos(theta - spread), std::sin(theta - spread))};
}

QRectF ConnectionCurve::controlBounds() const
{
    const auto [minX, maxX] = std::minmax({p0.x(), p1.x(), p2.x(), p3.x()});
    const auto [minY, maxY] = std::minmax({p0.y(), p1.y(), p2.y(), p3.y()});
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

ConnectionCurve ConnectionCurve::section(double t0, double t1) const
{
    // de Casteljau: split at t1, then split the first part at t0 / t1.
    const auto lerp = [](QPointF a, QPointF b, double t) { return a + (b - a) * t; };
    const auto splitFirst = [&](const ConnectionCurve &c, double t) {
        const QPointF a = lerp(c.p0, c.p1, t), b = lerp(c.p1, c.p2, t), d = lerp(c.p2, c.p3, t);
        const QPointF ab = lerp(a, b, t), bd = lerp(b, d, t);
        return ConnectionCurve{c.p0, a, ab, lerp(ab, bd, t)};
    };
    const auto splitSecond = [&](const ConnectionCurve &c, double t) {
        const QPointF a = lerp(c.p0, c.p1, t), b = lerp(c.p1, c.p2, t), d = lerp(c.p2, c.p3, t);
        const QPointF ab = lerp(a, b, t), bd = lerp(b, d, t);
        return ConnectionCurve{lerp(ab, bd, t), bd, d, c.p3};
    };
    ConnectionCurve head = t1 >= 1.0 ? *this : splitFirst(*this, t1);
    if (t0 <= 0.0 || t1 <= 0.0)
        return head;
    ConnectionCurve result = splitSecond(head, t0 / t1);
    // Keep the ends exact where the section reaches them.
    if (t1 >= 1.0)
        result.p3 = p3;
    return result;
}

QList<std::pair<double, double>> ConnectionCurve::spansNear(const QRectF &rect, double margin) const
{
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    QList<std::pair<double, double>> spans;
    // A piece whose control polygon misses the area misses it (the curve lies in that hull);
    // a piece inside it, or a piece small enough, is kept whole.
    constexpr int kMaxDepth = 12;
    struct Piece {
        ConnectionCurve curve;
        double t0, t1;
        int depth;
    };
    // Depth first: one piece per level waits beside the one being split, so the stack stays
    // small and off the heap (this runs for every connection near the view, every frame).
    std::array<Piece, kMaxDepth + 2> stack;
    int size = 0;
    stack[size++] = {*this, 0.0, 1.0, 0};
    while (size > 0) {
        const Piece piece = stack[--size];
        const QRectF bounds = piece.curve.controlBounds();
        // Closed tests: a straight horizontal piece has bounds of no height.
        if (bounds.left() > area.right() || bounds.right() < area.left() ||
            bounds.top() > area.bottom() || bounds.bottom() < area.top())
            continue;
        const bool inside = bounds.left() >= area.left() && bounds.right() <= area.right() &&
                            bounds.top() >= area.top() && bounds.bottom() <= area.bottom();
        if (inside || piece.depth == kMaxDepth) {
            if (!spans.isEmpty() && spans.last().second >= piece.t0)
                spans.last().second = piece.t1;
            else
                spans.append({piece.t0, piece.t1});
            continue;
        }
        const double middle = (piece.t0 + piece.t1) / 2;
        // The second half goes first so that the first half comes off the stack first.
        stack[size++] = {piece.curve.section(0.5, 1.0), middle, piece.t1, piece.depth + 1};
        stack[size++] = {piece.curve.section(0.0, 0.5), piece.t0, middle, piece.depth + 1};
    }
    return spans;
}

} // namespace nodara
