#include "render/overview_rasterizer.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {

quint32 premultiply(QRgb color)
{
    return qPremultiply(color);
}

// x × a / 255 for the four channels at once (a in 0..255), rounded as Qt's raster engine does.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xFF00FF) * a;
    t = ((t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = (x + ((x >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return x | t;
}

// Premultiplied src at `coverage` (0..255) over a premultiplied pixel.
inline quint32 overTranslucent(quint32 dst, quint32 src, quint32 coverage)
{
    const quint32 source = byteMul(src, coverage);
    return source + byteMul(dst, 255 - qAlpha(source));
}

// The same over an opaque pixel, which stays opaque whatever the rounding.
inline quint32 over(quint32 dst, quint32 src, quint32 coverage)
{
    return overTranslucent(dst, src, coverage) | 0xFF000000u;
}

// Darken, multiply and source-over against an opaque destination, premultiplied source.
inline quint32 blend(quint32 dst, quint32 src, QPainter::CompositionMode mode)
{
    const quint32 sa = qAlpha(src);
    const auto channel = [&](int shift) {
        const quint32 s = (src >> shift) & 0xFF;
        const quint32 d = (dst >> shift) & 0xFF;
        const quint32 kept = (d * (255 - sa) + 127) / 255;
        const quint32 mixed = mode == QPainter::CompositionMode_Multiply ? (s * d + 127) / 255
                              : mode == QPainter::CompositionMode_SourceOver
                                  ? s
                                  : std::min(s, (d * sa + 127) / 255);
        return std::min<quint32>(255, mixed + kept);
    };
    return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

} // namespace

OverviewRasterizer::OverviewRasterizer(QImage &frame, const QTransform &toDevice, const QRect &clip)
    : m_bits(frame.bits()), m_stride(frame.bytesPerLine()), m_toDevice(toDevice),
      m_scale(std::sqrt(std::abs(toDevice.determinant()))), m_clip(clip & frame.rect()),
      m_opaque(frame.format() == QImage::Format_RGB32)
{
}

inline quint32 OverviewRasterizer::blendOver(quint32 dst, quint32 src, quint32 coverage) const
{
    return m_opaque ? over(dst, src, coverage) : overTranslucent(dst, src, coverage);
}

bool OverviewRasterizer::canDrawInto(const QPaintDevice *device)
{
    return device && device->devType() == QInternal::Image &&
           static_cast<const QImage *>(device)->format() == QImage::Format_RGB32;
}

void OverviewRasterizer::segment(QPointF a, QPointF b, quint32 premultiplied, double width)
{
    // Clip to the area first (Liang-Barsky), so a long segment costs only what shows.
    const double reach = width / 2 + 2;
    const double left = m_clip.left() - reach, right = m_clip.right() + 1 + reach;
    const double top = m_clip.top() - reach, bottom = m_clip.bottom() + 1 + reach;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto cut = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!cut(-dx, a.x() - left) || !cut(dx, right - a.x()) || !cut(-dy, a.y() - top) ||
        !cut(dy, bottom - a.y()))
        return;
    QPointF from = a + QPointF(dx, dy) * t0;
    QPointF to = a + QPointF(dx, dy) * t1;

    // One pixel column (or row, for a steep segment) at a time along the major axis: the
    // line's band crosses the column with a thickness of width * sqrt(1 + slope^2), and each
    // pixel takes the part of the band it holds. For a band under a pixel thick this is Wu's
    // line with the width as its weight.
    const bool steep = std::abs(dy) > std::abs(dx);
    if (steep) {
        from = from.transposed();
        to = to.transposed();
    }
    if (from.x() > to.x())
        std::swap(from, to);
    const double run = to.x() - from.x();
    if (run <= 0)
        return;
    const double slope = (to.y() - from.y()) / run;
    const double half = width * std::sqrt(1.0 + slope * slope) / 2;
    const int first = int(std::ceil(from.x() - 0.5));
    const int last = int(std::floor(to.x() - 0.5));
    // Shifted so that truncation is the floor: inside the clipped area the band's top stays
    // above -(reach + 1).
    const int shift = int(std::ceil(reach)) + 2;
    const double centre = from.y() + slope * (first + 0.5 - from.x()) + shift;
    // Most pieces lie wholly inside the clip: those skip the per-pixel test.
    const QRect clip =
        steep ? QRect(m_clip.top(), m_clip.left(), m_clip.height(), m_clip.width()) : m_clip;
    const double low = std::min(from.y(), to.y()) - half - 1;
    const double high = std::max(from.y(), to.y()) + half + 1;
    const bool inside =
        first >= clip.left() && last <= clip.right() && low >= clip.top() && high <= clip.bottom();
    if (steep) {
        if (inside)
            walk<true, false>(first, last, centre, slope, half, shift, premultiplied);
        else
            walk<true, true>(first, last, centre, slope, half, shift, premultiplied);
    } else {
        if (inside)
            walk<false, false>(first, last, centre, slope, half, shift, premultiplied);
        else
            walk<false, true>(first, last, centre, slope, half, shift, premultiplied);
    }
}

template <bool steep, bool checked>
void OverviewRasterizer::walk(int first, int last, double centre, double slope, double half,
                              int shift, quint32 premultiplied)
{
    const auto plot = [&](int major, int row, quint32 coverage) {
        const int x = steep ? row - shift : major;
        const int y = steep ? major : row - shift;
        if constexpr (checked) {
            if (unsigned(x - m_clip.left()) >= unsigned(m_clip.width()) ||
                unsigned(y - m_clip.top()) >= unsigned(m_clip.height()))
                return;
        }
        auto *pixel = reinterpret_cast<quint32 *>(m_bits + y * m_stride) + x;
        *pixel = blendOver(*pixel, premultiplied, coverage);
    };
    for (int major = first; major <= last; ++major, centre += slope) {
        const double top = centre - half, bottom = centre + half;
        const int firstRow = int(top), lastRow = int(bottom);
        if (firstRow == lastRow) {
            plot(major, firstRow, quint32((bottom - top) * 255.0 + 0.5));
            continue;
        }
        plot(major, firstRow, quint32((firstRow + 1 - top) * 255.0 + 0.5));
        for (int row = firstRow + 1; row < lastRow; ++row)
            plot(major, row, 255);
        plot(major, lastRow, quint32((bottom - lastRow) * 255.0 + 0.5));
    }
}

void OverviewRasterizer::stroke(const ConnectionCurve &curve, QRgb color, double width, double t0,
                                double t1)
{
    const QPointF p0 = m_toDevice.map(curve.p0), p1 = m_toDevice.map(curve.p1);
    const QPointF p2 = m_toDevice.map(curve.p2), p3 = m_toDevice.map(curve.p3);
    const double deviceWidth = width * m_scale;
    // The curve lies within its control points' hull: a curve whose hull misses the area (as
    // half the curves do for each band of a large picture) has no piece to draw.
    const double reach = deviceWidth / 2 + 2;
    const double hullLeft = std::min({p0.x(), p1.x(), p2.x(), p3.x()}) - reach;
    const double hullRight = std::max({p0.x(), p1.x(), p2.x(), p3.x()}) + reach;
    const double hullTop = std::min({p0.y(), p1.y(), p2.y(), p3.y()}) - reach;
    const double hullBottom = std::max({p0.y(), p1.y(), p2.y(), p3.y()}) + reach;
    if (hullRight < m_clip.left() || hullLeft > m_clip.right() + 1 || hullBottom < m_clip.top() ||
        hullTop > m_clip.bottom() + 1)
        return;
    // About one straight piece per 6 pixels keeps the pieces within a tenth of a pixel of a
    // connection's gentle curve. The pieces are those of the whole curve whatever stretch is
    // drawn, so a stretch looks the same whichever view asked for it.
    const double control =
        QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
    const int pieces = std::clamp(int(control / 6.0), 1, 4096);
    const int first = std::clamp(int(std::floor(t0 * pieces)), 0, pieces - 1);
    const int last = std::clamp(int(std::ceil(t1 * pieces)), first + 1, pieces);
    const quint32 source = premultiply(color);
    const auto at = [&](int i) {
        const double t = double(i) / pieces, u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    QPointF previous = at(first);
    for (int i = first + 1; i <= last; ++i) {
        const QPointF point = at(i);
        segment(previous, point, source, deviceWidth);
        previous = point;
    }
}

void OverviewRasterizer::box(const QRectF &canvasRect, QRgb fill, QPainter::CompositionMode mode,
                             QRgb border, double borderWidth)
{
    const quint32 borderCoverage =
        quint32(std::lround(std::clamp(borderWidth * m_scale, 0.0, 1.0) * 255));
    const QRectF device = m_toDevice.mapRect(canvasRect);
    const QRect pixels(
        QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
        QPoint(int(std::ceil(device.right())) - 1, int(std::ceil(device.bottom())) - 1));
    const QRect area = pixels & m_clip;
    if (area.isEmpty())
        return;
    const quint32 fillSource = premultiply(fill);
    const quint32 borderSource = premultiply(border);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bits + y * m_stride);
        const bool edgeRow = y == pixels.top() || y == pixels.bottom();
        for (int x = area.left(); x <= area.right(); ++x) {
            quint32 value = blend(line[x], fillSource, mode);
            if (edgeRow || x == pixels.left() || x == pixels.right())
                value = over(value, borderSource, borderCoverage);
            line[x] = value;
        }
    }
}

void OverviewRasterizer::prepareDots(double deviceRadius)
{
    if (deviceRadius == m_dotRadius)
        return;
    m_dotRadius = deviceRadius;
    m_dotReach = int(std::ceil(deviceRadius)) + 1;
    const int side = 2 * m_dotReach + 1;
    m_dotCoverage.resize(qsizetype(16) * side * side);
    QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int placement = 0; placement < 16; ++placement) {
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Pixel m_dotReach holds the centre, pushed right and down by the placement's quarters.
        const QPointF centre(m_dotReach + (placement % 4) / 4.0,
                             m_dotReach + (placement / 4) / 4.0);
        painter.drawEllipse(centre, deviceRadius, deviceRadius);
        painter.end();
        uchar *coverage = m_dotCoverage.data() + qsizetype(placement) * side * side;
        for (int y = 0; y < side; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < side; ++x)
                coverage[y * side + x] = uchar(qAlpha(line[x]));
        }
    }
}

void OverviewRasterizer::dot(QPointF centre, double radius, QRgb color)
{
    const QPointF device = m_toDevice.map(centre);
    // Far enough out (or not a number) to miss the frame whatever the placement.
    const double slack = radius * m_scale + 4;
    if (!(device.x() > m_clip.left() - slack && device.x() < m_clip.right() + 1 + slack &&
          device.y() > m_clip.top() - slack && device.y() < m_clip.bottom() + 1 + slack))
        return;
    prepareDots(radius * m_scale);
    // In quarters of a pixel: the whole pixel and the placement within it.
    const int qx = int(std::lround(device.x() * 4));
    const int qy = int(std::lround(device.y() * 4));
    const int side = 2 * m_dotReach + 1;
    const uchar *coverage =
        m_dotCoverage.constData() + qsizetype((qy & 3) * 4 + (qx & 3)) * side * side;
    const int left = (qx >> 2) - m_dotReach, top = (qy >> 2) - m_dotReach;
    const QRect area = QRect(left, top, side, side) & m_clip;
    const quint32 source = premultiply(color);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bits + y * m_stride);
        const uchar *row = coverage + (y - top) * side - left;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (row[x])
                line[x] = blendOver(line[x], source, row[x]);
        }
    }
}

} // namespace nodara
