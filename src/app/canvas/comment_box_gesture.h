#pragma once

#include "canvas/canvas_gesture.h"
#include "canvas/pointer_drag.h"
#include "model/comment_box_model.h"
#include "render/comment_box_view.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace nodara {

class CanvasController;

// A primary press on a comment box: a drag from its body or footer moves it, from its handle
// resizes it; a click on its close button removes it, on its text starts editing it. While it
// drags, the box shows the gesture's own position and size, and every step is reported with
// one session number, so that the editor makes one step of its history of the whole gesture.
class CommentBoxGesture : public CanvasGesture {
public:
    CommentBoxGesture(CanvasController &canvas, const CommentBoxModel &box,
                      const CanvasPointerEvent &press);

    const QString &boxId() const { return m_id; }
    bool isMoving() const;
    bool isResizing() const;
    // The box as the gesture shows it: the record with the gesture's position and size.
    CommentBoxModel shown(CommentBoxModel record) const;
    // The records changed from outside: a new position or size of the box replaces the
    // gesture's own. Returns false when the box is gone.
    bool follow(const QList<CommentBoxModel> &previous, const QList<CommentBoxModel> &now);

    void move(const CanvasPointerEvent &event) override;
    bool release(const CanvasPointerEvent &event) override;

private:
    CanvasController &m_canvas;
    QString m_id;
    CommentBoxView::Part m_part;
    PointerDrag m_drag;
    // The box's own position and size, which the gesture changes.
    QPointF m_offset;
    QSizeF m_size;
    int m_session = 0;
};

} // namespace nodara
