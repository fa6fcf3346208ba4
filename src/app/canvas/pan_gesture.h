#pragma once

#include "canvas/canvas_gesture.h"

#include <QtCore/QList>

namespace nodara {

class CanvasController;

// A primary press on empty canvas in pan mode: the view follows the pointer within the canvas's
// boundary, and a release in motion glides on, slowing down, for as long as the speed gives.
class PanGesture : public CanvasGesture {
public:
    PanGesture(CanvasController &canvas, const CanvasPointerEvent &press);

    void move(const CanvasPointerEvent &event) override;
    // Over when the primary button is let go; then isGliding() tells whether it glides on.
    bool release(const CanvasPointerEvent &event) override;

    bool isGliding() const { return m_glideVelocity.has_value(); }
    QPointF glideVelocity() const { return m_glideVelocity.value_or(QPointF()); }
    // Carries the glide on by the time since the last step; returns whether it goes on.
    bool advanceGlide(double seconds);

private:
    struct Sample {
        QPointF position;
        qint64 timestampMs;
    };

    void startGlide();

    CanvasController &m_canvas;
    QPointF m_last;
    QList<Sample> m_samples;
    std::optional<QPointF> m_glideVelocity;
    double m_glideElapsed = 0;
    QPointF m_glideApplied;
};

} // namespace nodara
