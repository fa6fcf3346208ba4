#pragma once

#include "canvas/canvas_gesture.h"

#include <optional>

namespace nodara {

class CanvasController;

// A press of the secondary or middle button: while either is held alone, the view follows the
// pointer (the canvas's boundary does not hold it); a secondary click that stays within
// kTapSlop opens the context menu.
class SecondaryPressGesture : public CanvasGesture {
public:
    // How far a secondary press may move and still count as a click (view pixels).
    static constexpr double kTapSlop = 4;

    SecondaryPressGesture(CanvasController &canvas, const CanvasPointerEvent &press);

    void press(const CanvasPointerEvent &event) override;
    void move(const CanvasPointerEvent &event) override;
    // Over once neither button is held.
    bool release(const CanvasPointerEvent &event) override;

private:
    CanvasController &m_canvas;
    QPointF m_last;
    // Where the secondary press began, while it may still be a click.
    std::optional<QPointF> m_tapFrom;
};

} // namespace nodara
