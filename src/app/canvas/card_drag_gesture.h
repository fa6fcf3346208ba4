#pragma once

#include "canvas/canvas_gesture.h"
#include "canvas/pointer_drag.h"

#include <QtCore/QString>

namespace nodara {

class CanvasController;

// A primary press on a card: past the drag threshold it drags the card (and the rest of the
// selection with it, when the card is selected); otherwise it is a click, which opens the card,
// or with Shift or Ctrl held adds the card to the selection or takes it out.
class CardDragGesture : public CanvasGesture {
public:
    CardDragGesture(CanvasController &canvas, int nodeIndex, const CanvasPointerEvent &press);

    bool isDragging() const { return m_drag.isDragging(); }

    void move(const CanvasPointerEvent &event) override;
    bool release(const CanvasPointerEvent &event) override;
    void cancel() override;
    std::optional<Qt::CursorShape> cursor() const override { return Qt::PointingHandCursor; }

private:
    CanvasController &m_canvas;
    QString m_id;
    PointerDrag m_drag;
    // The card's own idea of its top-left corner, moved by the pointer.
    QPointF m_localPosition;
    // The position the card was last given; the local one follows it when it changes.
    QPointF m_shownPosition;
    bool m_toggles;
};

} // namespace nodara
