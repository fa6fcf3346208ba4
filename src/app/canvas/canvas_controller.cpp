/*
 * Turns pointer and wheel input and new records into what the canvas shows: node and box
 * positions, selection rectangle, connections, cursor and view transform. A press picks one
 * gesture by what lies under it; moves and the release go to that gesture, which works through the
 * controller's drag and hit-test methods. Finished changes leave as signals, and the records they
 * lead to come back through the setters. Until then, drag positions lie over the node records, and
 * the spatial index holds the positions shown, so hit tests agree with the picture. A pan released
 * in motion outlives its press as the glide, stepped from outside.
 */
#include "canvas_controller.h"

#include "canvas/card_drag_gesture.h"
#include "canvas/comment_box_gesture.h"
#include "canvas/connection_draft_gesture.h"
#include "canvas/marquee_gesture.h"
#include "canvas/node_selection.h"
#include "canvas/pan_gesture.h"
#include "canvas/secondary_press_gesture.h"
#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nodara {

CanvasController::CanvasController(ViewportHolder *viewport, NodeSelection *selection,
                                   QObject *parent)
    : QObject(parent), m_viewport(viewport), m_selection(selection),
      m_markerPeriodMs(nodara::markerPeriodMs(kDefaultAnimationSpeed))
{
    // Style hints need an application object; without one the threshold keeps its initial value.
    if (qGuiApp)
        m_dragThreshold = QGuiApplication::styleHints()->startDragDistance();
    // A selection change is passed on as this object's own change, so listeners need only one
    // signal.
    connect(m_selection, &NodeSelection::changed, this, &CanvasController::changed);
}

// Defaulted here, where the gesture classes are complete, as deleting the owned gestures requires.
CanvasController::~CanvasController() = default;

void CanvasController::setNodes(const QList<NodeModel> &nodes)
{
    // QList compares its shared data first: the list already held costs nothing.
    if (nodes == m_nodes)
        return;
    replaceNodes(nodes, NodeIndex(nodes));
}

// The shortcut relies on position i meaning the same node before and after, so a reorder or a
// different count falls back to the full rebuild. `change.indices` has to name every changed node:
// the others keep their old place in the spatial index and their old connections.
void CanvasController::followNodes(const QList<NodeModel> &nodes, const NodeIndex &index,
                                   const NodeListChange &change)
{
    if (change.reorders() || nodes.size() != m_nodes.size()) {
        replaceNodes(nodes, index);
        return;
    }
    // The new list and its ids go in before the drag positions are cleared, because clearing moves
    // the index entries to the positions in `m_nodes`. The old list is kept to compare
    // dependencies.
    const QList<NodeModel> previous = std::exchange(m_nodes, nodes);
    m_ids = index;
    // As after a new list: the positions a finished drag left behind give way to the records.
    if (!isDraggingNode())
        clearDragPositions();
    bool linksChanged = false;
    for (const int i : change.indices) {
        const NodeModel &now = m_nodes.at(i);
        // A node still held by a drag keeps its dragged place in the index; its record's position
        // counts again once the drag position is removed.
        if (!m_dragPositions.contains(now.id()) && !samePoint(m_index.position(i), now.position()))
            m_index.move(i, now.position());
        if (previous.at(i).dependencies() != now.dependencies())
            linksChanged = true;
    }
    // Moves leave the connections valid, since they are built from dependencies; only a changed
    // dependency list drops them, to be rebuilt at the next request.
    if (linksChanged)
        m_connections.reset();
    emit changed();
}

void CanvasController::replaceNodes(const QList<NodeModel> &nodes, const NodeIndex &index)
{
    m_nodes = nodes;
    // A plain clear is enough here, without restoring index entries one by one, because the whole
    // index is rebuilt below.
    m_ids = index;
    // Outside a drag, the positions a finished drag left behind give way to the list's: an undo
    // must show the nodes where it put them.
    if (!isDraggingNode())
        m_dragPositions.clear();
    m_connections.reset();
    QList<QPointF> positions;
    positions.reserve(nodes.size());
    // During a drag, the dragged nodes enter the new index where the pointer has them, not where
    // their records say.
    for (const NodeModel &node : nodes)
        positions.append(m_dragPositions.value(node.id(), node.position()));
    m_index.rebuild(positions);
    emit changed();
}

// The new boxes are in place before the gesture and the text editing are checked against them.
void CanvasController::setCommentBoxes(const QList<CommentBoxModel> &boxes)
{
    const QList<CommentBoxModel> previous = std::exchange(m_commentBoxes, boxes);
    followCommentRecords(previous);
}

// Moves nothing and signals nothing: the new size takes effect at the next clamp or zoom.
void CanvasController::setCanvasSize(QSizeF size)
{
    m_canvasSize = size;
}

void CanvasController::setToolMode(CanvasToolMode mode)
{
    if (m_toolMode == mode)
        return;
    m_toolMode = mode;
    // The mode decides the cursor over empty canvas, so it is worked out again without waiting for
    // a pointer move.
    updateCursor(m_lastPointer);
}

void CanvasController::setAnimation(bool on)
{
    if (m_animation == on)
        return;
    // Off stops the clock where it is, so on resumes from the same t.
    m_animation = on;
    m_markerClockRunning = on;
    emit changed();
}

void CanvasController::setAnimationSpeed(double seconds)
{
    if (m_animationSpeed == seconds)
        return;
    m_animationSpeed = seconds;
    // A running clock carries on from its current progress at the new rate.
    m_markerPeriodMs = nodara::markerPeriodMs(seconds);
}

void CanvasController::setViewSize(QSizeF size)
{
    m_viewSize = size;
}

void CanvasController::setWindowSize(QSizeF size)
{
    m_windowSize = size;
}

void CanvasController::advanceMarkers(qint64 elapsedMs)
{
    if (!m_markerClockRunning || elapsedMs <= 0)
        return;
    // Progress is a fraction of one period and wraps below 1: at 0.9, 500 ms of a 2000 ms period
    // give 1.15, which becomes 0.15.
    m_markerProgress = std::fmod(m_markerProgress + double(elapsedMs) / m_markerPeriodMs, 1.0);
    emit changed();
}

QPointF CanvasController::clamped(QPointF position) const
{
    return clampNodePosition(position, m_canvasSize);
}

const NodeModel *CanvasController::nodeById(const QString &id) const
{
    return m_ids.find(m_nodes, id);
}

QList<int> CanvasController::indicesOf(const QString &id) const
{
    return m_ids.all(id);
}

// The position shown: a drag position wins over the record, and an unknown id gets the empty
// model's position.
QPointF CanvasController::nodePosition(const QString &id) const
{
    const auto drag = m_dragPositions.constFind(id);
    if (drag != m_dragPositions.cend())
        return drag.value();
    if (const NodeModel *node = nodeById(id))
        return node->position();
    return NodeModel::empty().position();
}

// Built on first use after a node change, together with the ends, so that both describe the same
// node list. The returned reference lasts only until a later change drops the cache.
const QList<LinkModel> &CanvasController::dependencyConnections() const
{
    if (!m_connections) {
        m_connections = LinkModel::fromNodes(m_nodes);
        m_connectionEnds = m_ids.linkEnds(*m_connections);
    }
    return *m_connections;
}

const QList<CanvasController::ConnectionEnds> &CanvasController::connectionEnds() const
{
    // Called for its side effect: it fills the ends if the cache was dropped.
    dependencyConnections();
    return m_connectionEnds;
}

std::optional<QRectF> CanvasController::marqueeRect() const
{
    const MarqueeGesture *marquee = gesture<MarqueeGesture>();
    return marquee ? marquee->rect() : std::nullopt;
}

bool CanvasController::isDraggingNode() const
{
    const CardDragGesture *drag = gesture<CardDragGesture>();
    return drag && drag->isDragging();
}

// Moves the index entry too, so that hit tests find the card where it is drawn. Nodes sharing a
// duplicate id move together.
void CanvasController::setDragPosition(const QString &id, QPointF position)
{
    m_dragPositions.insert(id, position);
    for (const int i : indicesOf(id))
        m_index.move(i, position);
}

void CanvasController::removeDragPosition(const QString &id)
{
    if (!m_dragPositions.remove(id))
        return;
    // Falls back to the current record, so a new list must already be in `m_nodes` if its position
    // is to show.
    for (const int i : indicesOf(id))
        m_index.move(i, m_nodes.at(i).position());
}

void CanvasController::clearDragPositions()
{
    // The keys are copied first, since each removal changes the hash.
    const QList<QString> ids = m_dragPositions.keys();
    for (const QString &id : ids)
        removeDragPosition(id);
}

void CanvasController::handleNodeDrag(const QString &id, QPointF position)
{
    // Measured before anything moves, because moving the dragged node changes its `nodePosition`.
    // With that node at (100, 100) and `position` (110, 95), the movement is (10, -5), and a
    // selected node at (300, 200) goes to (310, 195), each clamped on its own.
    const QPointF movement = position - nodePosition(id);
    if (m_selection->contains(id) && m_selection->ids().size() > 1) {
        for (const QString &selected : m_selection->ids())
            setDragPosition(selected, clamped(nodePosition(selected) + movement));
    } else {
        setDragPosition(id, clamped(position));
    }
    emit changed();
}

// For a group, `position` is not used: what is reported is where the last drag step left the
// selected nodes, and those without a drag position are left out.
void CanvasController::handleNodeDragEnd(const QString &id, QPointF position)
{
    if (m_selection->contains(id) && m_selection->ids().size() > 1) {
        NodePositions moved;
        for (const QString &selected : m_selection->ids()) {
            const auto drag = m_dragPositions.constFind(selected);
            if (drag != m_dragPositions.cend())
                moved.append({selected, clamped(drag.value())});
        }
        // The editor answers with a new node list at once; the lookups follow it before the
        // drag positions are dropped, so the nodes fall back onto their new records.
        emit nodesMoved(moved);
        clearDragPositions();
    } else {
        const QPointF point = clamped(position);
        // Reported before the drag position goes, for the same reason as with a group: removed
        // first, the node would fall back to its old record.
        emit nodeMoved(id, point);
        removeDragPosition(id);
    }
    emit changed();
}

// Gives up the moves without reporting them, so the nodes return to their records.
void CanvasController::dropDragPositions()
{
    clearDragPositions();
    emit changed();
}

// Shows the given positions unclamped, without touching the records. They give way when a node
// list arrives outside a drag.
void CanvasController::showPositions(const QHash<QString, QPointF> &positions)
{
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        setDragPosition(it.key(), it.value());
    emit changed();
}

void CanvasController::locateNode(const QString &id)
{
    const int node = m_ids.first(id);
    if (node < 0)
        return;
    // The scale is kept; the node's place comes from the index, so a dragged node is located where
    // it is shown.
    const double scale = m_viewport->value().scale();
    m_viewport->setValue(locateTransform(m_index.position(node), scale, m_windowSize));
}

// Finds the topmost card under a point, or a negative value for none. The index knows only boxes
// of nominal height, so cards drawn taller need a second look.
int CanvasController::cardAt(QPointF canvasPoint) const
{
    const int nominal = m_index.topmostAt(canvasPoint);
    if (!m_drawnCardBox || m_tallestDrawnCard <= kNodeHeight)
        return nominal;
    // A drawn box lies within a few units of its nominal box sideways and reaches at most this
    // far below it.
    constexpr double kSideways = 16;
    // If the nominal height were 80 and the tallest card 200, `below` would be 136: the search
    // reaches 136 units above the point, to cards that may extend down to it, and 16 below.
    const double below = m_tallestDrawnCard + kSideways - kNodeHeight;
    const QList<int> near = m_index.overlapping(QRectF(
        canvasPoint.x() - kSideways, canvasPoint.y() - below, 2 * kSideways, below + kSideways));
    for (auto it = near.crbegin(); it != near.crend(); ++it) {
        // Only a card above the nominal hit can replace it, so the walk from the top down ends
        // there.
        if (*it <= nominal)
            break;
        const std::optional<QRectF> drawn = m_drawnCardBox(*it);
        if (drawn && boxContains(drawn->topLeft(), drawn->size(), canvasPoint))
            return *it;
    }
    return nominal;
}

std::optional<CanvasController::ConnectionDraft> CanvasController::connectionDraft() const
{
    const ConnectionDraftGesture *draft = gesture<ConnectionDraftGesture>();
    if (!draft)
        return std::nullopt;
    // Looked up by id at each call, because the node list can change while the draft is drawn; if
    // the node is gone, there is no draft.
    const int from = m_ids.first(draft->from());
    if (from < 0)
        return std::nullopt;
    return ConnectionDraft{from, draft->end()};
}

void CanvasController::cancelGesture()
{
    // Taken out of the member first, so that `cancel()` runs with no gesture active and a call
    // leading back here finds nothing to cancel.
    if (const std::unique_ptr<CanvasGesture> going = std::move(m_gesture)) {
        going->cancel();
        // What it showed goes.
        emit changed();
    }
}

// Tests from front to back: cards are painted over comment boxes, and the tool mode matters only
// where neither is hit.
std::unique_ptr<CanvasGesture> CanvasController::primaryGesture(const CanvasPointerEvent &event)
{
    const QPointF q = m_viewport->value().mapToCanvas(event.position);
    // The topmost card claims a primary press in either mode, before the viewer does.
    if (const int node = cardAt(q); node >= 0) {
        if (event.modifiers.testFlag(Qt::AltModifier))
            return std::make_unique<ConnectionDraftGesture>(*this, node, event);
        return std::make_unique<CardDragGesture>(*this, node, event);
    }
    // A box handles its own gestures: no marquee, no pan.
    if (const int box = commentBoxAt(q); box >= 0)
        return std::make_unique<CommentBoxGesture>(*this, m_commentBoxes.at(box), event);
    if (m_toolMode == CanvasToolMode::select)
        return std::make_unique<MarqueeGesture>(*this, event);
    return std::make_unique<PanGesture>(*this, event);
}

void CanvasController::pointerDown(const CanvasPointerEvent &event)
{
    m_lastPointer = event.position;
    stopGlide();
    // Compares the whole set of held buttons, so pressing the right button while the left is down
    // takes this branch too.
    if (event.buttons != Qt::LeftButton) {
        // Another button during a gesture goes to it; alone, the secondary and middle buttons
        // pan or open the menu.
        if (m_gesture)
            m_gesture->press(event);
        else
            m_gesture = std::make_unique<SecondaryPressGesture>(*this, event);
        updateCursor(event.position);
        return;
    }
    // A primary press without the last one's release (the pointer was taken away meanwhile):
    // that gesture is given up.
    cancelGesture();
    // A press on the canvas ends editing a comment's text (a press on the editor never comes
    // here).
    finishCommentEditing();
    // Chosen after the old gesture and the text editing have ended, so the hit test sees whatever
    // their signals changed.
    m_gesture = primaryGesture(event);
    updateCursor(event.position);
}

void CanvasController::pointerMove(const CanvasPointerEvent &event)
{
    m_lastPointer = event.position;
    if (m_gesture)
        m_gesture->move(event);
    else
        updateCursor(event.position);
}

void CanvasController::pointerUp(const CanvasPointerEvent &event)
{
    m_lastPointer = event.position;
    // Taken out while it ends, so that what it reports is painted without it.
    std::unique_ptr<CanvasGesture> going = std::move(m_gesture);
    // A gesture whose `release()` returns false has not ended and goes back in place. With no
    // gesture, the cast below yields null and nothing starts.
    if (going && !going->release(event)) {
        m_gesture = std::move(going);
    } else if (auto *pan = dynamic_cast<PanGesture *>(going.get()); pan && pan->isGliding()) {
        // A pan released in motion glides on.
        going.release();
        // `going` has given up ownership just before; otherwise the pan would be deleted at the
        // end of this method while the glide still held it.
        m_glide.reset(pan);
        emit glideStarted();
    }
    updateCursor(event.position);
}

QPointF CanvasController::glideVelocity() const
{
    return m_glide ? m_glide->glideVelocity() : QPointF();
}

void CanvasController::stopGlide()
{
    m_glide.reset();
}

// Returns whether the glide goes on; false tells the caller it can stop stepping.
bool CanvasController::advanceGlide(double seconds)
{
    if (!m_glide)
        return false;
    if (!m_glide->advanceGlide(seconds))
        m_glide.reset();
    return isGliding();
}

void CanvasController::wheel(QPointF viewPosition, double deltaY)
{
    // Zero and non-finite scrolls end here, before they can reach the view transform or stop a
    // glide.
    if (deltaY == 0 || !std::isfinite(deltaY))
        return;
    pinch(viewPosition, wheelZoomFactor(deltaY));
}

void CanvasController::pinch(QPointF viewFocus, double factor)
{
    // A glide left running would go on moving the view away from the zoom's focus.
    stopGlide();
    m_viewport->setValue(
        zoomAbout(m_viewport->value(), viewFocus, factor, m_viewSize, m_canvasSize));
}

void CanvasController::updateCursor(QPointF viewPosition)
{
    Qt::CursorShape shape =
        m_toolMode == CanvasToolMode::pan ? Qt::OpenHandCursor : Qt::ArrowCursor;
    // A gesture's own cursor comes first, then the hand over a card, then the tool mode's. A
    // gesture that names no cursor falls through to the other two.
    if (const std::optional<Qt::CursorShape> own = m_gesture ? m_gesture->cursor() : std::nullopt)
        shape = *own;
    else if (cardAt(m_viewport->value().mapToCanvas(viewPosition)) >= 0)
        shape = Qt::PointingHandCursor;
    if (shape == m_cursor)
        return;
    m_cursor = shape;
    emit cursorChanged(shape);
}

// --- comment boxes ----------------------------------------------------------------------------

int CanvasController::commentBoxIndex(const QString &id) const
{
    for (int i = 0; i < m_commentBoxes.size(); ++i) {
        if (m_commentBoxes.at(i).id == id)
            return i;
    }
    return -1;
}

// One number is drawn per text editing and sent with its changes, so a receiver can tell which of
// them belong together.
int CanvasController::nextSession()
{
    return m_sessionSource ? m_sessionSource() : ++m_lastSession;
}

// The record as drawn now: a box under a gesture takes the gesture's version, which `commentBoxAt`
// tests as well.
CommentBoxModel CanvasController::shownCommentBox(int index) const
{
    const CommentBoxModel &box = m_commentBoxes.at(index);
    const CommentBoxGesture *press = gesture<CommentBoxGesture>();
    return press && press->boxId() == box.id ? press->shown(box) : box;
}

int CanvasController::commentBoxAt(QPointF canvasPoint) const
{
    // Later boxes are drawn over earlier ones.
    for (int i = int(m_commentBoxes.size()) - 1; i >= 0; --i) {
        const CommentBoxModel box = shownCommentBox(i);
        if (boxContains(box.position, box.size, canvasPoint))
            return i;
    }
    return -1;
}

bool CanvasController::isMovingCommentBox() const
{
    const CommentBoxGesture *press = gesture<CommentBoxGesture>();
    return press && press->isMoving();
}

bool CanvasController::isResizingCommentBox() const
{
    const CommentBoxGesture *press = gesture<CommentBoxGesture>();
    return press && press->isResizing();
}

QString CanvasController::commentBoxInGesture() const
{
    // A press that neither moves nor resizes its box counts as no gesture here. The pointer is
    // followed only after one of the checks has found the gesture present.
    return isMovingCommentBox() || isResizingCommentBox() ? gesture<CommentBoxGesture>()->boxId()
                                                          : QString();
}

// Expects the new boxes in `m_commentBoxes`. A gesture that cannot carry on with them is
// cancelled, and editing ends if its box is gone.
void CanvasController::followCommentRecords(const QList<CommentBoxModel> &previous)
{
    if (CommentBoxGesture *press = gesture<CommentBoxGesture>();
        press && !press->follow(previous, m_commentBoxes))
        cancelGesture();
    if (m_commentEditing && commentBoxIndex(m_commentEditing->id) < 0)
        finishCommentEditing();
}

std::optional<QString> CanvasController::editingCommentId() const
{
    if (!m_commentEditing)
        return std::nullopt;
    return m_commentEditing->id;
}

// Asking again for the box being edited keeps its session. Any other id ends the current editing
// first, even if that id turns out to be unknown.
void CanvasController::startCommentEditing(const QString &id)
{
    if (m_commentEditing && m_commentEditing->id == id)
        return;
    finishCommentEditing();
    if (commentBoxIndex(id) < 0)
        return;
    m_commentEditing = CommentEditing{id, nextSession()};
    emit commentEditingStarted(id);
    emit changed();
}

// Only reports the changed box; the stored record stays until the boxes are set again. A box 120
// high whose text needs 150 is reported at 150, and from then on a text needing 90 leaves it at
// 150.
void CanvasController::editCommentText(const QString &text)
{
    if (!m_commentEditing)
        return;
    const int index = commentBoxIndex(m_commentEditing->id);
    if (index < 0 || m_commentBoxes.at(index).text == text)
        return;
    CommentBoxModel box = m_commentBoxes.at(index);
    // The box grows to fit its text and never shrinks by itself.
    box.size.setHeight(
        std::max(box.size.height(), CommentBoxView::requiredHeight(text, box.size.width())));
    box.text = text;
    emit commentBoxChanged(box, m_commentEditing->session);
}

void CanvasController::finishCommentEditing()
{
    if (!m_commentEditing)
        return;
    // The id is copied and the state reset before the signals, so listeners already see editing as
    // over and a nested call returns at once.
    const QString id = m_commentEditing->id;
    m_commentEditing.reset();
    emit commentEditingFinished(id);
    emit changed();
}

} // namespace nodara
