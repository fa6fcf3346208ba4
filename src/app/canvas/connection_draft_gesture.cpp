/*
 * Keeps a line's free end under the pointer in canvas units and emits changed() as it moves. The
 * release maps its own position, looks up the card there and may emit connectionRequested().
 */
#include "canvas/connection_draft_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/viewport_holder.h"

namespace nodara {

ConnectionDraftGesture::ConnectionDraftGesture(CanvasController &canvas, int nodeIndex,
                                               const CanvasPointerEvent &press)
    : m_canvas(canvas), m_from(canvas.nodes().at(nodeIndex).id()),
      m_end(canvas.viewport()->value().mapToCanvas(press.position))
{
}

void ConnectionDraftGesture::move(const CanvasPointerEvent &event)
{
    m_end = m_canvas.viewport()->value().mapToCanvas(event.position);
    emit m_canvas.changed();
}

bool ConnectionDraftGesture::release(const CanvasPointerEvent &event)
{
    // The line goes whatever the release lands on.
    emit m_canvas.changed();
    const int target = m_canvas.cardAt(m_canvas.viewport()->value().mapToCanvas(event.position));
    // A negative index means no card was hit; the starting card is left out, so no card is asked
    // to depend on itself.
    if (target >= 0 && m_canvas.nodes().at(target).id() != m_from)
        emit m_canvas.connectionRequested(m_from, m_canvas.nodes().at(target).id());
    return true;
}

} // namespace nodara
