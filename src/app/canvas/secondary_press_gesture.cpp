/*
 * Tells a secondary click from a pan. m_tapFrom holds the press point while a click is still
 * possible and is emptied by a second button or by travel of kTapSlop; m_last supplies the step
 * for each pan move.
 */
#include "canvas/secondary_press_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/pointer_drag.h"
#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"

#include <utility>

namespace nodara {

SecondaryPressGesture::SecondaryPressGesture(CanvasController &canvas,
                                             const CanvasPointerEvent &press)
    : m_canvas(canvas), m_last(press.position)
{
    SecondaryPressGesture::press(press);
}

void SecondaryPressGesture::press(const CanvasPointerEvent &event)
{
    // Only the secondary button pressed alone may be a click.
    m_tapFrom.reset();
    if (event.buttons == Qt::RightButton)
        m_tapFrom = event.position;
    m_last = event.position;
}

void SecondaryPressGesture::move(const CanvasPointerEvent &event)
{
    const QPointF previous = std::exchange(m_last, event.position);
    // Emptied for the rest of this press: coming back to the starting point doesn't restore the
    // click.
    if (m_tapFrom && hasTravelled(*m_tapFrom, event.position, kTapSlop))
        m_tapFrom.reset();
    if (event.buttons == Qt::RightButton || event.buttons == Qt::MiddleButton) {
        ViewportHolder &viewport = *m_canvas.viewport();
        viewport.setValue(translatedBefore(viewport.value(), event.position - previous));
    }
}

bool SecondaryPressGesture::release(const CanvasPointerEvent &event)
{
    if (m_tapFrom && !event.buttons.testFlag(Qt::RightButton)) {
        const QPointF from = *std::exchange(m_tapFrom, std::nullopt);
        // Tested again because the release may lie further off than the last move reported.
        if (!hasTravelled(from, event.position, kTapSlop))
            emit m_canvas.secondaryTapped(event.position);
    }
    return !(event.buttons & (Qt::RightButton | Qt::MiddleButton));
}

} // namespace nodara
