/*
 * Drives a press on a comment box from its start to its release. The part under the press is fixed
 * once, and decides what each later step or click does. Movement past the drag threshold changes a
 * position and size held here, and each step goes out through the canvas as a whole box for the
 * editor to record. Records changed meanwhile come back through follow(), which must run for the
 * held values to keep up with them.
 */
#include "canvas/comment_box_gesture.h"

#include "canvas/canvas_controller.h"
#include "canvas/viewport_holder.h"
#include "rules/comment_box_geometry.h"
#include "rules/node_index.h"

namespace nodara {

namespace {

// The result points into the list itself, so it is good only until that list changes.
const CommentBoxModel *findBox(const QList<CommentBoxModel> &boxes, const QString &id)
{
    for (const CommentBoxModel &box : boxes) {
        if (box.id == id)
            return &box;
    }
    return nullptr;
}

} // namespace

CommentBoxGesture::CommentBoxGesture(CanvasController &canvas, const CommentBoxModel &box,
                                     const CanvasPointerEvent &press)
    : m_canvas(canvas), m_id(box.id),
      m_part(CommentBoxView::partAt(box, canvas.viewport()->value().mapToCanvas(press.position))),
      m_drag(press.position, canvas.dragThreshold()), m_offset(box.position), m_size(box.size)
{
}

bool CommentBoxGesture::isMoving() const
{
    return m_drag.isDragging() &&
           (m_part == CommentBoxView::Part::text || m_part == CommentBoxView::Part::footer);
}

bool CommentBoxGesture::isResizing() const
{
    return m_drag.isDragging() && m_part == CommentBoxView::Part::handle;
}

CommentBoxModel CommentBoxGesture::shown(CommentBoxModel record) const
{
    record.position = m_offset;
    record.size = m_size;
    return record;
}

bool CommentBoxGesture::follow(const QList<CommentBoxModel> &previous,
                               const QList<CommentBoxModel> &now)
{
    const CommentBoxModel *after = findBox(now, m_id);
    if (!after)
        return false;
    // Record is compared with record, not with the gesture's own values: a list that differs only
    // in a box's text leaves the drag's position and size alone.
    const CommentBoxModel *before = findBox(previous, m_id);
    if (!before || !samePoint(before->position, after->position))
        m_offset = after->position;
    if (!before || !sameSize(before->size, after->size))
        m_size = after->size;
    return true;
}

void CommentBoxGesture::move(const CanvasPointerEvent &event)
{
    const std::optional<QPointF> movement =
        m_drag.step(event.position, m_canvas.viewport()->value());
    if (!movement)
        return;
    const CommentBoxModel *record = findBox(m_canvas.commentBoxes(), m_id);
    if (!record)
        return;
    // Starting from the current record keeps its text and other fields; only the dragged position
    // or size is replaced.
    CommentBoxModel box = *record;
    switch (m_part) {
    case CommentBoxView::Part::text:
    case CommentBoxView::Part::footer:
        m_offset = clampCommentBoxPosition(m_offset + *movement, m_size, m_canvas.canvasSize());
        box.position = m_offset;
        break;
    case CommentBoxView::Part::handle: {
        // Never shorter than the text needs at the width before this step.
        const double needed = CommentBoxView::requiredHeight(box.text, m_size.width());
        m_size = clampCommentBoxSize(m_size + QSizeF(movement->x(), movement->y()), needed,
                                     box.position, m_canvas.canvasSize());
        box.size = m_size;
        break;
    }
    case CommentBoxView::Part::close:
    case CommentBoxView::Part::none:
        // A drag that begins on the close button does nothing.
        return;
    }
    // Zero means no number has been drawn yet. The first step that reports takes one and later
    // steps reuse it, so a plain click uses none here.
    if (m_session == 0)
        m_session = m_canvas.nextSession();
    // The editor's answer may end the gesture: nothing of it is read after the reports.
    const int session = m_session;
    emit m_canvas.changed();
    emit m_canvas.commentBoxChanged(box, session);
}

bool CommentBoxGesture::release(const CanvasPointerEvent &event)
{
    if (m_drag.isDragging()) {
        // The box shows its record again, which the editor has answered every step with.
        emit m_canvas.changed();
        return true;
    }
    const CommentBoxModel *box = findBox(m_canvas.commentBoxes(), m_id);
    if (!box)
        return true;
    const QPointF q = m_canvas.viewport()->value().mapToCanvas(event.position);
    // Removal needs both press and release on the close button, so sliding off it before letting
    // go calls it off. A click on the footer or the handle does nothing.
    if (m_part == CommentBoxView::Part::close &&
        CommentBoxView::partAt(*box, q) == CommentBoxView::Part::close)
        emit m_canvas.commentBoxRemoved(m_id);
    else if (m_part == CommentBoxView::Part::text)
        m_canvas.startCommentEditing(m_id);
    return true;
}

} // namespace nodara
