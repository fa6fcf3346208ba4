/*
 * Moves the viewport with the pointer and, after the release, lets it glide. Each move with the
 * left button held pans by the step from m_last and records a sample; startGlide() turns the
 * samples into a velocity, and repeated advanceGlide() calls then play the glide out.
 */
#include "canvas/pan_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"

#include <cmath>
#include <utility>

namespace nodara {

namespace {

// A released pan's speed is measured over its last stretch of movement.
constexpr qint64 kVelocityWindowMs = 100;

} // namespace

PanGesture::PanGesture(CanvasController &canvas, const CanvasPointerEvent &press)
    : m_canvas(canvas), m_last(press.position), m_samples{{press.position, press.timestampMs}}
{
}

void PanGesture::move(const CanvasPointerEvent &event)
{
    // Updated even when the button check fails, so the next pan step doesn't include movement made
    // without the button.
    const QPointF previous = std::exchange(m_last, event.position);
    if (!(event.buttons & Qt::LeftButton))
        return;
    ViewportHolder &viewport = *m_canvas.viewport();
    viewport.setValue(panWithinBoundary(viewport.value(), event.position - previous,
                                        m_canvas.viewSize(), m_canvas.canvasSize()));
    m_samples.append({event.position, event.timestampMs});
}

bool PanGesture::release(const CanvasPointerEvent &event)
{
    if (event.buttons & Qt::LeftButton)
        return false;
    m_samples.append({event.position, event.timestampMs});
    startGlide();
    return true;
}

void PanGesture::startGlide()
{
    const Sample last = m_samples.constLast();
    Sample first = last;
    // Finds the oldest sample within the window. With samples at 0, 120 and 180 ms the one at 120
    // is taken; 12 pixels in those 60 ms make 200 per second.
    for (const Sample &sample : std::as_const(m_samples)) {
        if (last.timestampMs - sample.timestampMs <= kVelocityWindowMs) {
            first = sample;
            break;
        }
    }
    m_samples.clear();
    const qint64 spanMs = last.timestampMs - first.timestampMs;
    // No time span means no speed to measure, as when the pointer rested for over 100 ms before
    // the release.
    if (spanMs <= 0)
        return;
    const QPointF velocity = (last.position - first.position) * (1000.0 / double(spanMs));
    if (glideDuration(std::hypot(velocity.x(), velocity.y())) <= 0)
        return;
    m_glideVelocity = velocity;
    m_glideElapsed = 0;
    m_glideApplied = QPointF();
}

bool PanGesture::advanceGlide(double seconds)
{
    if (!m_glideVelocity)
        return false;
    m_glideElapsed += seconds;
    // glideOffset() gives the total since the start, so only the part not yet applied is panned.
    const QPointF offset = glideOffset(*m_glideVelocity, m_glideElapsed);
    const QPointF step = offset - m_glideApplied;
    m_glideApplied = offset;
    ViewportHolder &viewport = *m_canvas.viewport();
    viewport.setValue(
        panWithinBoundary(viewport.value(), step, m_canvas.viewSize(), m_canvas.canvasSize()));
    const QPointF velocity = *m_glideVelocity;
    if (m_glideElapsed >= glideDuration(std::hypot(velocity.x(), velocity.y())))
        m_glideVelocity.reset();
    return isGliding();
}

} // namespace nodara
