#pragma once

#include "canvas/canvas_gesture.h"

#include <QtCore/QRectF>

namespace nodara {

class CanvasController;

// A primary press on empty canvas in select mode: once drawn past the marquee threshold, the
// rectangle selects the nodes it overlaps, in list order, as it goes; a click clears the
// selection.
class MarqueeGesture : public CanvasGesture {
public:
    MarqueeGesture(CanvasController &canvas, const CanvasPointerEvent &press);

    // The rectangle once it is past the threshold.
    std::optional<QRectF> rect() const;

    void move(const CanvasPointerEvent &event) override;
    bool release(const CanvasPointerEvent &event) override;

private:
    CanvasController &m_canvas;
    QPointF m_start;
    QPointF m_end;
    bool m_active = false;
};

} // namespace nodara
