/*
 * Tracks a rectangle from the press to the pointer, both kept in canvas units. Each move past the
 * threshold replaces the whole selection with the nodes nodesIn() finds, and the release clears it
 * only if the threshold was never passed.
 */
#include "canvas/marquee_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"

namespace nodara {

MarqueeGesture::MarqueeGesture(CanvasController &canvas, const CanvasPointerEvent &press)
    : m_canvas(canvas), m_start(canvas.viewport()->value().mapToCanvas(press.position)),
      m_end(m_start)
{
}

std::optional<QRectF> MarqueeGesture::rect() const
{
    if (!m_active)
        return std::nullopt;
    return marqueeRect(m_start, m_end);
}

void MarqueeGesture::move(const CanvasPointerEvent &event)
{
    if (event.buttons != Qt::LeftButton)
        return;
    m_end = m_canvas.viewport()->value().mapToCanvas(event.position);
    if (!marqueeExceedsThreshold(m_start, m_end))
        return;
    // Stays set for the rest of the gesture: drawing back under the threshold keeps the last
    // selection, and the release doesn't clear it.
    m_active = true;
    const QList<NodeModel> &nodes = m_canvas.nodes();
    QList<QString> ids;
    for (const int index : m_canvas.nodesIn(marqueeRect(m_start, m_end)))
        ids.append(nodes.at(index).id());
    m_canvas.selection()->replace(ids);
    emit m_canvas.changed();
}

bool MarqueeGesture::release(const CanvasPointerEvent &event)
{
    Q_UNUSED(event);
    if (!m_active)
        m_canvas.selection()->clear();
    emit m_canvas.changed();
    return true;
}

} // namespace nodara
