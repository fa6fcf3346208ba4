#pragma once

#include <QtCore/QPointF>
#include <QtCore/Qt>

#include <optional>

namespace nodara {

// One pointer event as the canvas area sees it: the position in the canvas area's own
// coordinates, the buttons held after the event, and when it happened.
struct CanvasPointerEvent {
    QPointF position;
    Qt::MouseButtons buttons;
    qint64 timestampMs = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// One gesture on the canvas, from the press that starts it (given to its constructor) to the
// release that ends it. CanvasController picks the gesture by what lies under a press and
// forwards the pointer's events to it while it goes on.
class CanvasGesture {
public:
    virtual ~CanvasGesture() = default;

    // Another button pressed while the gesture goes on; the event holds every button held.
    virtual void press(const CanvasPointerEvent &event) { Q_UNUSED(event); }
    virtual void move(const CanvasPointerEvent &event) = 0;
    // A button released; returns whether the gesture is over. The controller no longer counts
    // it as going on while this runs, so what it reports is painted without it.
    virtual bool release(const CanvasPointerEvent &event) = 0;
    // The gesture ends without its effect (a new press came without a release, or what it acts
    // on went away).
    virtual void cancel() {}
    // The pointer's shape while it goes on, or nothing for the shape the canvas shows anyway.
    virtual std::optional<Qt::CursorShape> cursor() const { return std::nullopt; }
};

} // namespace nodara
