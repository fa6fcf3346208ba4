#include "render/marquee_selection_painter.h"

#include "render/canvas_pens.h"
#include "render/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

namespace nodara {

void MarqueeSelectionPainter::paint(QPainter &painter) const
{
    painter.save();
    CanvasPens::prepare(painter);
    painter.fillRect(m_rect, CanvasPens::withAlpha(Theme::cyanAccent, 18));
    // A closed polygon keeps the outline of a rectangle of zero width or height, which
    // drawRect would drop.
    const QPolygonF outline(
        {m_rect.topLeft(), m_rect.topRight(), m_rect.bottomRight(), m_rect.bottomLeft()});
    painter.setPen(
        CanvasPens::pen(CanvasPens::withAlpha(Theme::cyanAccent, 180), double(kOutlineWidth)));
    painter.drawPolygon(outline);
    painter.restore();
}

} // namespace nodara
