#include "canvas_controller.h"

#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"
#include "rules/comment_box_geometry.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace nodara {

namespace {

// A released pan's speed is measured over its last stretch of movement.
constexpr qint64 kVelocityWindowMs = 100;

} // namespace

CanvasController::CanvasController(ViewportHolder *viewport, QObject *parent)
    : QObject(parent), m_viewport(viewport), m_markerPeriodMs(nodara::markerPeriodMs(3.0))
{
    if (qGuiApp)
        m_dragThreshold = QGuiApplication::styleHints()->startDragDistance();
}

void CanvasController::setNodes(const QList<NodeModel> &nodes)
{
    // QList compares its shared data first: the list already held costs nothing.
    if (nodes == m_nodes)
        return;
    replaceNodes(nodes, NodeIndex(nodes));
}

void CanvasController::followNodes(const QList<NodeModel> &nodes, const NodeIndex &index,
                                   const NodeListChange &change)
{
    if (change.reorders() || nodes.size() != m_nodes.size()) {
        replaceNodes(nodes, index);
        return;
    }
    const QList<NodeModel> previous = std::exchange(m_nodes, nodes);
    m_ids = index;
    // As after a new list: the positions a finished drag left behind give way to the records.
    if (!isDraggingNode())
        clearDragPositions();
    bool linksChanged = false;
    for (const int i : change.indices) {
        const NodeModel &now = m_nodes.at(i);
        if (!m_dragPositions.contains(now.id()) && !samePoint(m_index.position(i), now.position()))
            m_index.move(i, now.position());
        if (previous.at(i).dependencies() != now.dependencies())
            linksChanged = true;
    }
    if (linksChanged)
        m_connections.reset();
    emit changed();
}

void CanvasController::replaceNodes(const QList<NodeModel> &nodes, const NodeIndex &index)
{
    m_nodes = nodes;
    m_ids = index;
    // Outside a drag, the positions a finished drag left behind give way to the list's: an undo
    // must show the nodes where it put them.
    if (!isDraggingNode())
        m_dragPositions.clear();
    m_connections.reset();
    QList<QPointF> positions;
    positions.reserve(nodes.size());
    for (const NodeModel &node : nodes)
        positions.append(m_dragPositions.value(node.id(), node.position()));
    m_index.rebuild(positions);
    emit changed();
}

void CanvasController::setCommentBoxes(const QList<CommentBoxModel> &boxes)
{
    const QList<CommentBoxModel> previous = std::exchange(m_commentBoxes, boxes);
    followCommentRecords(previous);
}

void CanvasController::setCanvasSize(QSizeF size)
{
    m_canvasSize = size;
}

void CanvasController::setToolMode(CanvasToolMode mode)
{
    if (m_toolMode == mode)
        return;
    m_toolMode = mode;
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

QPointF CanvasController::getNodePosition(const QString &id) const
{
    const auto drag = m_dragPositions.constFind(id);
    if (drag != m_dragPositions.cend())
        return drag.value();
    if (const NodeModel *node = nodeById(id))
        return node->position();
    return NodeModel::empty().position();
}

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
    dependencyConnections();
    return m_connectionEnds;
}

std::optional<QRectF> CanvasController::marqueeRect() const
{
    if (!m_marqueeActive || !m_marqueeStart || !m_marqueeEnd)
        return std::nullopt;
    return nodara::marqueeRect(*m_marqueeStart, *m_marqueeEnd);
}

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
    for (const int i : indicesOf(id))
        m_index.move(i, m_nodes.at(i).position());
}

void CanvasController::clearDragPositions()
{
    const QList<QString> ids = m_dragPositions.keys();
    for (const QString &id : ids)
        removeDragPosition(id);
}

void CanvasController::handleNodeDrag(const QString &id, QPointF position)
{
    const QPointF movement = position - getNodePosition(id);
    if (m_selected.contains(id) && m_selectedOrder.size() > 1) {
        for (const QString &selected : std::as_const(m_selectedOrder))
            setDragPosition(selected, clamped(getNodePosition(selected) + movement));
    } else {
        setDragPosition(id, clamped(position));
    }
    emit changed();
}

void CanvasController::handleNodeDragEnd(const QString &id, QPointF position)
{
    if (m_selected.contains(id) && m_selectedOrder.size() > 1) {
        NodePositions moved;
        for (const QString &selected : std::as_const(m_selectedOrder)) {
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
        emit nodeMoved(id, point);
        removeDragPosition(id);
    }
    emit changed();
}

void CanvasController::locateNode(const QString &id)
{
    const int node = m_ids.first(id);
    if (node < 0)
        return;
    const double scale = m_viewport->value().scale();
    m_viewport->setValue(locateTransform(m_index.position(node), scale, m_windowSize));
}

int CanvasController::cardAt(QPointF canvasPoint) const
{
    const int nominal = m_index.topmostAt(canvasPoint);
    if (!m_drawnCardBox || m_tallestDrawnCard <= kNodeHeight)
        return nominal;
    // A drawn box lies within a few units of its nominal box sideways and reaches at most this
    // far below it.
    constexpr double kSideways = 16;
    const double below = m_tallestDrawnCard + kSideways - kNodeHeight;
    const QList<int> near = m_index.overlapping(QRectF(
        canvasPoint.x() - kSideways, canvasPoint.y() - below, 2 * kSideways, below + kSideways));
    for (auto it = near.crbegin(); it != near.crend(); ++it) {
        if (*it <= nominal)
            break;
        const std::optional<QRectF> drawn = m_drawnCardBox(*it);
        if (drawn && boxContains(drawn->topLeft(), drawn->size(), canvasPoint))
            return *it;
    }
    return nominal;
}

void CanvasController::replaceSelection(const QList<int> &nodes)
{
    QList<QString> order;
    QSet<QString> set;
    order.reserve(nodes.size());
    set.reserve(nodes.size());
    for (const int node : nodes) {
        const QString &id = m_nodes.at(node).id();
        if (!set.contains(id)) {
            set.insert(id);
            order.append(id);
        }
    }
    const bool same = order == m_selectedOrder;
    m_selectedOrder = std::move(order);
    m_selected = std::move(set);
    if (!same)
        emit selectionChanged();
}

void CanvasController::setSelection(const QList<QString> &ids)
{
    QList<int> nodes;
    nodes.reserve(ids.size());
    for (const QString &id : ids) {
        if (const int first = m_ids.first(id); first >= 0)
            nodes.append(first);
    }
    replaceSelection(nodes);
    emit changed();
}

void CanvasController::selectAll()
{
    QList<int> nodes(m_nodes.size());
    std::iota(nodes.begin(), nodes.end(), 0);
    replaceSelection(nodes);
    emit changed();
}

void CanvasController::toggleSelected(const QString &id)
{
    if (m_selected.remove(id))
        m_selectedOrder.removeOne(id);
    else {
        m_selected.insert(id);
        m_selectedOrder.append(id);
    }
    emit selectionChanged();
}

std::optional<CanvasController::ConnectionDraft> CanvasController::connectionDraft() const
{
    if (!m_connectionPress)
        return std::nullopt;
    const int from = m_ids.first(m_connectionPress->from);
    if (from < 0)
        return std::nullopt;
    return ConnectionDraft{from, m_connectionPress->end};
}

void CanvasController::endConnection(QPointF viewPosition)
{
    const ConnectionPress press = *m_connectionPress;
    m_connectionPress.reset();
    emit changed();
    const int target = cardAt(m_viewport->value().mapToCanvas(viewPosition));
    if (target < 0 || m_nodes.at(target).id() == press.from)
        return;
    emit connectionRequested(press.from, m_nodes.at(target).id());
}

void CanvasController::pointerDown(const CanvasPointerEvent &event)
{
    m_lastPointer = event.position;
    stopGlide();
    if (event.buttons != Qt::LeftButton) {
        m_secondaryPress.reset();
        if (event.buttons == Qt::RightButton)
            m_secondaryPress = event.position;
        updateCursor(event.position);
        return;
    }
    const QPointF q = m_viewport->value().mapToCanvas(event.position);
    // A press on the canvas ends editing a comment's text (a press on the editor never comes
    // here).
    finishCommentEditing();
    // The topmost card claims a primary press in either mode, before the viewer does.
    const int node = cardAt(q);
    if (node >= 0 && event.modifiers.testFlag(Qt::AltModifier)) {
        m_connectionPress = ConnectionPress{m_nodes.at(node).id(), q};
        emit changed();
    } else if (node >= 0) {
        const QPointF shown = m_index.position(node);
        const bool toggles =
            event.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
        m_cardPress =
            CardPress{m_nodes.at(node).id(), event.position, shown, shown, false, toggles};
    } else if (pressCommentBox(event, q)) {
        // The box handles its own gestures: no marquee, no pan.
    } else if (m_toolMode == CanvasToolMode::select) {
        m_marqueeStart = q;
        m_marqueeEnd = q;
        m_marqueeActive = false;
    } else {
        m_viewerPanning = true;
        m_panSamples = {PanSample{event.position, event.timestampMs}};
    }
    updateCursor(event.position);
}

void CanvasController::moveCardDrag(QPointF viewPosition)
{
    CardPress &press = *m_cardPress;
    const ViewportTransform &m = m_viewport->value();
    if (!press.dragging) {
        const QPointF travelled = viewPosition - press.pressPosition;
        if (std::hypot(travelled.x(), travelled.y()) < m_dragThreshold)
            return;
        press.dragging = true;
        // The whole way from the press counts, so the card stays under the pointer.
        press.localPosition += m.mapToCanvas(viewPosition) - m.mapToCanvas(press.pressPosition);
    } else {
        press.localPosition += m.mapToCanvas(viewPosition) - m.mapToCanvas(m_lastPointer);
    }
    const QString id = press.id;
    handleNodeDrag(id, press.localPosition);
    if (!m_cardPress)
        return;
    // The card takes its new position when it changes; while clamping holds it still (the
    // pointer beyond the edge), the card keeps following the pointer from where it was.
    const QPointF shown = getNodePosition(id);
    if (shown != m_cardPress->shownPosition) {
        m_cardPress->shownPosition = shown;
        m_cardPress->localPosition = shown;
    }
}

void CanvasController::pointerMove(const CanvasPointerEvent &event)
{
    const QPointF previous = m_lastPointer;
    if (m_connectionPress) {
        m_lastPointer = event.position;
        m_connectionPress->end = m_viewport->value().mapToCanvas(event.position);
        emit changed();
        return;
    }
    if (m_secondaryPress) {
        const QPointF travelled = event.position - *m_secondaryPress;
        if (std::hypot(travelled.x(), travelled.y()) >= kSecondaryTapSlop)
            m_secondaryPress.reset();
    }
    if (m_commentPress) {
        moveCommentGesture(event.position);
        m_lastPointer = event.position;
        return;
    }
    if (m_cardPress) {
        moveCardDrag(event.position);
        m_lastPointer = event.position;
        return;
    }
    m_lastPointer = event.position;
    const ViewportTransform &m = m_viewport->value();
    if (event.buttons == Qt::LeftButton && m_toolMode == CanvasToolMode::select) {
        if (!m_marqueeStart)
            return;
        m_marqueeEnd = m.mapToCanvas(event.position);
        if (!marqueeExceedsThreshold(*m_marqueeStart, *m_marqueeEnd))
            return;
        m_marqueeActive = true;
        replaceSelection(m_index.overlapping(nodara::marqueeRect(*m_marqueeStart, *m_marqueeEnd)));
        emit changed();
        return;
    }
    if (event.buttons == Qt::RightButton || event.buttons == Qt::MiddleButton) {
        m_viewport->setValue(translatedBefore(m, event.position - previous));
        return;
    }
    if (m_viewerPanning && (event.buttons & Qt::LeftButton)) {
        m_viewport->setValue(
            panWithinBoundary(m, event.position - previous, m_viewSize, m_canvasSize));
        m_panSamples.append({event.position, event.timestampMs});
        return;
    }
    updateCursor(event.position);
}

void CanvasController::pointerUp(const CanvasPointerEvent &event)
{
    if (m_connectionPress) {
        endConnection(event.position);
        m_lastPointer = event.position;
        return;
    }
    if (m_secondaryPress && !event.buttons.testFlag(Qt::RightButton)) {
        const QPointF press = *m_secondaryPress;
        m_secondaryPress.reset();
        const QPointF travelled = event.position - press;
        if (std::hypot(travelled.x(), travelled.y()) < kSecondaryTapSlop)
            emit secondaryTapped(event.position);
    }
    if (m_commentPress)
        releaseCommentGesture(event.position);
    if (m_cardPress) {
        const CardPress press = *m_cardPress;
        m_cardPress.reset();
        if (press.dragging) {
            // The card reports the end, then its last position once more.
            handleNodeDragEnd(press.id, press.localPosition);
            handleNodeDrag(press.id, press.localPosition);
        } else if (press.toggles) {
            toggleSelected(press.id);
            emit changed();
        } else {
            emit nodeTapped(press.id);
        }
    }
    if (m_marqueeStart) {
        if (!m_marqueeActive && !m_selectedOrder.isEmpty()) {
            m_selectedOrder.clear();
            m_selected.clear();
            emit selectionChanged();
        }
        m_marqueeActive = false;
        m_marqueeStart.reset();
        m_marqueeEnd.reset();
        emit changed();
    }
    if (m_viewerPanning && !(event.buttons & Qt::LeftButton)) {
        m_viewerPanning = false;
        startGlide(event);
    }
    m_lastPointer = event.position;
    updateCursor(event.position);
}

void CanvasController::startGlide(const CanvasPointerEvent &release)
{
    m_panSamples.append({release.position, release.timestampMs});
    const PanSample last = m_panSamples.constLast();
    PanSample first = last;
    for (const PanSample &sample : std::as_const(m_panSamples)) {
        if (last.timestampMs - sample.timestampMs <= kVelocityWindowMs) {
            first = sample;
            break;
        }
    }
    m_panSamples.clear();
    const qint64 spanMs = last.timestampMs - first.timestampMs;
    if (spanMs <= 0)
        return;
    const QPointF velocity = (last.position - first.position) * (1000.0 / double(spanMs));
    if (glideDuration(std::hypot(velocity.x(), velocity.y())) <= 0)
        return;
    m_glideVelocity = velocity;
    m_glideElapsed = 0;
    m_glideApplied = QPointF();
    emit glideStarted();
}

bool CanvasController::advanceGlide(double seconds)
{
    if (!m_glideVelocity)
        return false;
    m_glideElapsed += seconds;
    const QPointF offset = glideOffset(*m_glideVelocity, m_glideElapsed);
    const QPointF step = offset - m_glideApplied;
    m_glideApplied = offset;
    m_viewport->setValue(panWithinBoundary(m_viewport->value(), step, m_viewSize, m_canvasSize));
    const QPointF velocity = *m_glideVelocity;
    if (m_glideElapsed >= glideDuration(std::hypot(velocity.x(), velocity.y())))
        m_glideVelocity.reset();
    return isGliding();
}

void CanvasController::wheel(QPointF viewPosition, double deltaY)
{
    if (deltaY == 0 || !std::isfinite(deltaY))
        return;
    pinch(viewPosition, wheelZoomFactor(deltaY));
}

void CanvasController::pinch(QPointF viewFocus, double factor)
{
    stopGlide();
    m_viewport->setValue(
        zoomAbout(m_viewport->value(), viewFocus, factor, m_viewSize, m_canvasSize));
}

void CanvasController::updateCursor(QPointF viewPosition)
{
    Qt::CursorShape shape =
        m_toolMode == CanvasToolMode::pan ? Qt::OpenHandCursor : Qt::ArrowCursor;
    if (m_cardPress || cardAt(m_viewport->value().mapToCanvas(viewPosition)) >= 0)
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

int CanvasController::nextSession()
{
    return m_sessionSource ? m_sessionSource() : ++m_lastSession;
}

CommentBoxModel CanvasController::shownCommentBox(int index) const
{
    CommentBoxModel box = m_commentBoxes.at(index);
    if (m_commentPress && m_commentPress->id == box.id) {
        box.position = m_commentPress->offset;
        box.size = m_commentPress->size;
    }
    return box;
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
    return m_commentPress && m_commentPress->dragging &&
           (m_commentPress->part == CommentBoxView::Part::text ||
            m_commentPress->part == CommentBoxView::Part::footer);
}

bool CanvasController::isResizingCommentBox() const
{
    return m_commentPress && m_commentPress->dragging &&
           m_commentPress->part == CommentBoxView::Part::handle;
}

QString CanvasController::commentBoxInGesture() const
{
    return isMovingCommentBox() || isResizingCommentBox() ? m_commentPress->id : QString();
}

bool CanvasController::pressCommentBox(const CanvasPointerEvent &event, QPointF canvasPoint)
{
    const int index = commentBoxAt(canvasPoint);
    if (index < 0)
        return false;
    const CommentBoxModel &box = m_commentBoxes.at(index);
    m_commentPress = CommentPress{box.id, CommentBoxView::partAt(box, canvasPoint), event.position,
                                  box.position, box.size};
    return true;
}

void CanvasController::moveCommentGesture(QPointF viewPosition)
{
    CommentPress &press = *m_commentPress;
    const ViewportTransform &m = m_viewport->value();
    QPointF movement;
    if (!press.dragging) {
        const QPointF travelled = viewPosition - press.pressPosition;
        if (std::hypot(travelled.x(), travelled.y()) < m_dragThreshold)
            return;
        press.dragging = true;
        // The whole way from the press counts, so the box stays under the pointer.
        movement = m.mapToCanvas(viewPosition) - m.mapToCanvas(press.pressPosition);
    } else {
        movement = m.mapToCanvas(viewPosition) - m.mapToCanvas(m_lastPointer);
    }
    const int index = commentBoxIndex(press.id);
    if (index < 0)
        return;
    CommentBoxModel box = m_commentBoxes.at(index);
    switch (press.part) {
    case CommentBoxView::Part::text:
    case CommentBoxView::Part::footer:
        press.offset = clampCommentBoxPosition(press.offset + movement, press.size, m_canvasSize);
        box.position = press.offset;
        break;
    case CommentBoxView::Part::handle: {
        // Never shorter than the text needs at the width before this step.
        const double needed = CommentBoxView::requiredHeight(box.text, press.size.width());
        press.size = clampCommentBoxSize(press.size + QSizeF(movement.x(), movement.y()), needed,
                                         box.position, m_canvasSize);
        box.size = press.size;
        break;
    }
    case CommentBoxView::Part::close:
    case CommentBoxView::Part::none:
        // A drag that begins on the close button does nothing.
        return;
    }
    if (press.session == 0)
        press.session = nextSession();
    const int session = press.session;
    emit changed();
    emit commentBoxChanged(box, session);
}

void CanvasController::releaseCommentGesture(QPointF viewPosition)
{
    const CommentPress press = *m_commentPress;
    m_commentPress.reset();
    if (press.dragging) {
        // The box shows its record again, which the editor has answered every step with.
        emit changed();
        return;
    }
    const int index = commentBoxIndex(press.id);
    if (index < 0)
        return;
    const CommentBoxModel &box = m_commentBoxes.at(index);
    const QPointF q = m_viewport->value().mapToCanvas(viewPosition);
    if (press.part == CommentBoxView::Part::close &&
        CommentBoxView::partAt(box, q) == CommentBoxView::Part::close)
        emit commentBoxRemoved(box.id);
    else if (press.part == CommentBoxView::Part::text)
        startCommentEditing(box.id);
}

void CanvasController::followCommentRecords(const QList<CommentBoxModel> &previous)
{
    const auto find = [](const QList<CommentBoxModel> &boxes,
                         const QString &id) -> const CommentBoxModel * {
        for (const CommentBoxModel &box : boxes) {
            if (box.id == id)
                return &box;
        }
        return nullptr;
    };
    if (m_commentPress) {
        const CommentBoxModel *now = find(m_commentBoxes, m_commentPress->id);
        const CommentBoxModel *before = find(previous, m_commentPress->id);
        if (!now) {
            m_commentPress.reset();
        } else {
            // A new position or size from outside replaces the gesture's own.
            if (!before || !samePoint(before->position, now->position))
                m_commentPress->offset = now->position;
            if (!before || !sameSize(before->size, now->size))
                m_commentPress->size = now->size;
        }
    }
    if (m_commentEditing && !find(m_commentBoxes, m_commentEditing->id))
        finishCommentEditing();
}

std::optional<QString> CanvasController::editingCommentId() const
{
    if (!m_commentEditing)
        return std::nullopt;
    return m_commentEditing->id;
}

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
    const QString id = m_commentEditing->id;
    m_commentEditing.reset();
    emit commentEditingFinished(id);
    emit changed();
}

} // namespace nodara
