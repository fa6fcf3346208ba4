#pragma once

#include "canvas/canvas_gesture.h"

#include <QtCore/QString>

namespace nodara {

class CanvasController;

// Alt and a primary press on a card: a line follows the pointer from the card, and a release
// on another card asks for the second to depend on the first.
class ConnectionDraftGesture : public CanvasGesture {
public:
    ConnectionDraftGesture(CanvasController &canvas, int nodeIndex,
                           const CanvasPointerEvent &press);

    // The prerequisite's id and the pointer's canvas point.
    const QString &from() const { return m_from; }
    QPointF end() const { return m_end; }

    void move(const CanvasPointerEvent &event) override;
    bool release(const CanvasPointerEvent &event) override;

private:
    CanvasController &m_canvas;
    QString m_from;
    QPointF m_end;
};

} // namespace nodara
