#pragma once

#include "canvas/connection_curve.h"

#include <QtGui/QColor>

class QPainter;

namespace nodara {

// One dependency connection: the curve, the dot at its end and the arrowhead over the
// dependent card's left edge, in the prerequisite's colour.
class ConnectionPainter {
public:
    static constexpr double kLineWidth = 3.0;
    static constexpr double kDotRadius = 4.0;
    static constexpr double kArrowLineWidth = 1.5;
    static constexpr int kCurveAlpha = 77;
    static constexpr int kEndAlpha = 180;

    ConnectionPainter(QPointF start, QPointF end, const QColor &color);

    void paint(QPainter &painter) const;
    bool shouldRepaint(const ConnectionPainter &previous) const;
    // Everything the painter may touch, for culling against the visible rectangle.
    QRectF bounds() const;
    const ConnectionCurve &curve() const { return m_curve; }

private:
    void _drawArrowhead(QPainter &painter) const;

    ConnectionCurve m_curve;
    QColor m_color;
};

} // namespace nodara
