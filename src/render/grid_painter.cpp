#include "render/grid_painter.h"

#include "render/canvas_pens.h"
#include "render/theme.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {
// Below this on-screen spacing the lines blur into an even haze; one fill draws it.
constexpr double kMinScreenSpacing = 3.0;
} // namespace

void GridPainter::paint(QPainter &painter, const QRectF &visible) const
{
    const double width = m_size.width();
    const double height = m_size.height();
    if (!(width > 0.0) || !(height > 0.0))
        return;
    const QRectF layer(0.0, 0.0, width, height);
    const double half = kLineWidth / 2.0;
    const QRectF area =
        visible.isNull() ? layer : visible.intersected(layer.adjusted(-half, -half, half, half));
    if (area.isEmpty())
        return;

    painter.save();
    CanvasPens::prepare(painter);
    const double scale = CanvasPens::deviceScale(painter);
    if (kSpacing * scale < kMinScreenSpacing) {
        // Two lines of width 0.5 per 40 x 40 cell cover about 2.5 % of it.
        const double coverage = 2.0 * kLineWidth / kSpacing;
        painter.fillRect(
            area.intersected(layer),
            CanvasPens::withAlpha(
                Theme::white10, std::max(1, int(std::lround(Theme::white10.alpha() * coverage)))));
        painter.restore();
        return;
    }

    // A butt-ended line of width 0.5 is exactly a 0.5-wide rectangle, and filling rectangles
    // skips the stroker.
    const double firstX = std::max(0.0, std::ceil((area.left() - half) / kSpacing)) * kSpacing;
    for (double x = firstX; x < width && x - half <= area.right(); x += kSpacing)
        painter.fillRect(QRectF(x - half, 0.0, kLineWidth, height), Theme::white10);
    const double firstY = std::max(0.0, std::ceil((area.top() - half) / kSpacing)) * kSpacing;
    for (double y = firstY; y < height && y - half <= area.bottom(); y += kSpacing)
        painter.fillRect(QRectF(0.0, y - half, width, kLineWidth), Theme::white10);
    painter.restore();
}

} // namespace nodara
