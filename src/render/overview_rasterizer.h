#pragma once

#include "render/connection_curve.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

namespace nodara {

// Draws the canvas's simplest and most numerous items straight into an opaque frame's pixels:
// connection curves (anti-aliased strokes of any width) and cards a few pixels in size (small
// boxes). A map shows thousands of them at once; QPainter's anti-aliased stroker costs about
// ten times as much per pixel of curve, and its per-item set-up dwarfs a tiny card.
class OverviewRasterizer {
public:
    // `frame` must be Format_RGB32 or Format_ARGB32_Premultiplied and stay unshared while this
    // draws into it; `toDevice` maps canvas units to the frame's pixels (a uniform scale and a
    // translation); nothing is drawn outside `clip` (device pixels).
    OverviewRasterizer(QImage &frame, const QTransform &toDevice, const QRect &clip);

    // Opaque frames only: what the canvas paints into.
    static bool canDrawInto(const QPaintDevice *device);

    double scale() const { return m_scale; }

    // The curve stroked `width` canvas units wide in `color` (its alpha as given), anti-aliased,
    // with butt ends; only its stretch from parameter t0 to t1.
    void stroke(const ConnectionCurve &curve, QRgb color, double width, double t0 = 0,
                double t1 = 1);
    // A card box: `fill` blended with `blend` (darken, multiply or source-over), then a one-pixel border of
    // `border` whose alpha carries the part of the pixel that `borderWidth` canvas units cover.
    void box(const QRectF &canvasRect, QRgb fill, QPainter::CompositionMode blend, QRgb border,
             double borderWidth);
    // A filled anti-aliased circle of `radius` canvas units in `color` (its alpha as given),
    // its centre placed to a quarter of a pixel. The coverage of each placement is QPainter's
    // own, drawn once per radius, so thousands of dots cost a stamp each.
    void dot(QPointF centre, double radius, QRgb color);

private:
    // Walks a piece's columns (rows when steep) from `first` to `last`, the band's centre
    // starting at `centre` (shifted down by `shift`) and moving by `slope` per column.
    template <bool steep, bool checked>
    void walk(int first, int last, double centre, double slope, double half, int shift,
              quint32 premultiplied);
    void segment(QPointF a, QPointF b, quint32 premultiplied, double width);

    // Coverage of a dot at each of the 4 × 4 quarter-pixel placements: a square of
    // 2 × m_dotReach + 1 pixels per placement around the centre's pixel.
    void prepareDots(double deviceRadius);
    quint32 blendOver(quint32 dst, quint32 src, quint32 coverage) const;

    uchar *m_bits;
    qsizetype m_stride;
    QTransform m_toDevice;
    double m_scale;
    QRect m_clip;
    bool m_opaque;
    double m_dotRadius = -1;
    int m_dotReach = 0;
    QList<uchar> m_dotCoverage;
};

} // namespace nodara
