#pragma once

#include "render/connection_curve.h"

#include <QtGui/QColor>

class QPainter;

namespace nodara {

class OverviewRasterizer;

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

    // Paints the parts that can show in `visible` (canvas coordinates; a null rectangle paints
    // everything).
    void paint(QPainter &painter, const QRectF &visible = QRectF()) const;
    // The two layers of paint(): the curve, then the end dot and the arrowhead.
    void paintCurve(QPainter &painter, const QRectF &visible = QRectF()) const;
    void paintEnds(QPainter &painter, const QRectF &visible = QRectF()) const;
    // Below a device pixel of width QPainter draws the curve as a hairline whose alpha carries
    // the width.
    static bool isHairline(double deviceScale) { return kLineWidth * deviceScale < 1.0; }
    // Dot and arrowhead are left out when they would be too small to make out.
    static bool showsEnds(double deviceScale);
    // The curve drawn straight into the frame's pixels, the same look as paintCurve().
    void paintCurve(OverviewRasterizer &rasterizer, const QRectF &visible = QRectF()) const;

    bool shouldRepaint(const ConnectionPainter &previous) const;
    // Everything the painter may touch, for culling against the visible rectangle.
    QRectF bounds() const;
    const ConnectionCurve &curve() const { return m_curve; }

private:
    void drawArrowhead(QPainter &painter) const;

    ConnectionCurve m_curve;
    QColor m_color;
};

} // namespace nodara
