#include "canvas/card_drag_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"

namespace nodara {

CardDragGesture::CardDragGesture(CanvasController &canvas, int nodeIndex,
                                 const CanvasPointerEvent &press)
    : m_canvas(canvas), m_id(canvas.nodes().at(nodeIndex).id()),
      m_drag(press.position, canvas.dragThreshold()),
      m_localPosition(canvas.effectivePosition(nodeIndex)), m_shownPosition(m_localPosition),
      m_toggles(press.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier))
{
}

void CardDragGesture::move(const CanvasPointerEvent &event)
{
    const std::optional<QPointF> movement =
        m_drag.step(event.position, m_canvas.viewport()->value());
    if (!movement)
        return;
    m_localPosition += *movement;
    m_canvas.handleNodeDrag(m_id, m_localPosition);
    // The card takes its new position when it changes; while clamping holds it still (the
    // pointer beyond the edge), the card keeps following the pointer from where it was.
    const QPointF shown = m_canvas.nodePosition(m_id);
    if (shown != m_shownPosition) {
        m_shownPosition = shown;
        m_localPosition = shown;
    }
}

bool CardDragGesture::release(const CanvasPointerEvent &event)
{
    Q_UNUSED(event);
    if (m_drag.isDragging()) {
        // The card reports the end, then its last position once more.
        m_canvas.handleNodeDragEnd(m_id, m_localPosition);
        m_canvas.handleNodeDrag(m_id, m_localPosition);
    } else if (m_toggles) {
        m_canvas.selection()->toggle(m_id);
    } else {
        emit m_canvas.nodeTapped(m_id);
    }
    return true;
}

void CardDragGesture::cancel()
{
    if (m_drag.isDragging())
        m_canvas.dropDragPositions();
}

} // namespace nodara
