/*
 * Measures pointer travel and turns a press into drag steps in canvas units.
 */
#include "canvas/pointer_drag.h"

#include <cmath>

namespace nodara {

bool hasTravelled(QPointF from, QPointF to, double distance)
{
    const QPointF travelled = to - from;
    return std::hypot(travelled.x(), travelled.y()) >= distance;
}

PointerDrag::PointerDrag(QPointF pressPosition, double threshold)
    : m_press(pressPosition), m_last(pressPosition), m_threshold(threshold)
{
}

std::optional<QPointF> PointerDrag::step(QPointF viewPosition, const ViewportTransform &view)
{
    // With a threshold of 5, positions 3 and then 6 pixels from the press give nothing, then a
    // step covering the full 6, not 3.
    const QPointF from = m_dragging ? m_last : m_press;
    m_last = viewPosition;
    if (!m_dragging && !hasTravelled(m_press, viewPosition, m_threshold))
        return std::nullopt;
    m_dragging = true;
    return view.mapToCanvas(viewPosition) - view.mapToCanvas(from);
}

} // namespace nodara
