#pragma once

#include "canvas/canvas_gesture.h"
#include "model/canvas_tool_mode.h"
#include "model/comment_box_model.h"
#include "model/link_model.h"
#include "model/node_list_change.h"
#include "model/node_model.h"
#include "model/project_model.h"
#include "render/comment_box_view.h"
#include "rules/canvas_geometry.h"
#include "rules/node_index.h"
#include "rules/node_spatial_index.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace nodara {

class NodeSelection;
class PanGesture;
class ViewportHolder;

// Node ids with points, in the order they were given.
using NodePositions = QList<QPair<QString, QPointF>>;

// The canvas's interaction state without any widget: node drags, zooming, locating, the marker
// clock and the cursor. A press starts one gesture (see CanvasGesture), chosen by what lies under
// it, which takes the pointer's events until it is over. The canvas area forwards its pointer
// and wheel events here, paints what this reports, and turns its signals into editor commands.
// The selection is the editor's one NodeSelection, which gestures change.
class CanvasController : public QObject {
    Q_OBJECT

public:
    CanvasController(ViewportHolder *viewport, NodeSelection *selection, QObject *parent = nullptr);
    ~CanvasController() override;

    // Inputs from the editor. A value equal to the one held changes nothing and signals nothing
    // (most of these only store it). A new node list drops the connection cache and rebuilds the
    // lookups; the selection stays, and so do drag positions while a card is dragged.
    void setNodes(const QList<NodeModel> &nodes);
    // The node list after `change`, with its index: nodes changed in place (moved, edited)
    // update only their own places and keep the lookups, and the connections unless a
    // dependency changed; nodes added or removed rebuild as setNodes does.
    void followNodes(const QList<NodeModel> &nodes, const NodeIndex &index,
                     const NodeListChange &change);
    void setCommentBoxes(const QList<CommentBoxModel> &boxes);
    void setCanvasSize(QSizeF size);
    void setToolMode(CanvasToolMode mode);
    void setAnimation(bool on);
    void setAnimationSpeed(double seconds);
    // The canvas area's size (the viewer's viewport) and the whole window's, logical pixels.
    void setViewSize(QSizeF size);
    void setWindowSize(QSizeF size);
    // The box a node's card really draws (canvas units), once the canvas area has measured it:
    // a card taller than the nominal box can be grabbed anywhere on it. `tallest` bounds every
    // such box's height.
    using DrawnCardBox = std::function<std::optional<QRectF>(int nodeIndex)>;
    void setDrawnCards(DrawnCardBox box) { m_drawnCardBox = std::move(box); }
    void setTallestDrawnCard(double height) { m_tallestDrawnCard = height; }
    // The topmost card under a canvas point (its nominal box or its drawn box), or -1.
    int cardAt(QPointF canvasPoint) const;
    // How far a press on a card or a comment box must move before it drags rather than clicks
    // (view pixels).
    void setDragThreshold(double pixels) { m_dragThreshold = pixels; }
    double dragThreshold() const { return m_dragThreshold; }

    const QList<NodeModel> &nodes() const { return m_nodes; }
    const NodeIndex &nodeIndex() const { return m_ids; }
    CanvasToolMode toolMode() const { return m_toolMode; }
    QSizeF canvasSize() const { return m_canvasSize; }
    QSizeF viewSize() const { return m_viewSize; }
    ViewportHolder *viewport() const { return m_viewport; }
    bool animation() const { return m_animation; }
    double animationSpeed() const { return m_animationSpeed; }

    // Pointer and wheel input.
    void pointerDown(const CanvasPointerEvent &event);
    void pointerMove(const CanvasPointerEvent &event);
    void pointerUp(const CanvasPointerEvent &event);
    // A wheel's vertical scroll in logical pixels (positive scrolls down, which zooms out).
    void wheel(QPointF viewPosition, double deltaY);
    // A pinch zooms about its centre by `factor` under the same limits as the wheel.
    void pinch(QPointF viewFocus, double factor);

    // The card's drag reports (the pointer handlers call them for card drags).
    void handleNodeDrag(const QString &id, QPointF position);
    void handleNodeDragEnd(const QString &id, QPointF position);
    // A drag given up: the dragged nodes show their records again, and nothing is reported.
    void dropDragPositions();
    // Shows the nodes with these ids at these points, as while they are dragged, without
    // reporting anything (the steps of a glide to where a command put them); dropDragPositions()
    // ends it.
    void showPositions(const QHash<QString, QPointF> &positions);

    // Brings the node's box centre to the middle of the window at the current scale.
    void locateNode(const QString &id);

    // The glide after a pan in pan mode: advance it by the time since the last step; returns
    // whether it is still gliding.
    bool isGliding() const { return m_glide != nullptr; }
    QPointF glideVelocity() const;
    bool advanceGlide(double seconds);
    void stopGlide();

    // The marker clock: progress t in [0, 1), advanced by the frame clock while running.
    int markerPeriodMs() const { return m_markerPeriodMs; }
    bool isMarkerClockRunning() const { return m_markerClockRunning; }
    double markerProgress() const { return m_markerProgress; }
    void advanceMarkers(qint64 elapsedMs);

    // What to paint.
    // The drag position stored for the id, else the first node's position with that id, else
    // the unknown node's.
    QPointF nodePosition(const QString &id) const;
    QPointF effectivePosition(int nodeIndex) const { return m_index.position(nodeIndex); }
    // Every node's, by index.
    const QList<QPointF> &effectivePositions() const { return m_index.positions(); }
    const QHash<QString, QPointF> &dragPositions() const { return m_dragPositions; }
    // Every node index with the id, in list order.
    QList<int> indicesOf(const QString &id) const;
    // The first node with the id, or null.
    const NodeModel *nodeById(const QString &id) const;
    // The nodes whose nominal boxes overlap a rectangle of the canvas, in list order.
    QList<int> nodesIn(const QRectF &canvasRect) const { return m_index.overlapping(canvasRect); }
    // The links of the current nodes, built once per node list.
    const QList<LinkModel> &dependencyConnections() const;
    // Per link, the node indices whose effective positions its ends follow (the first node with
    // each id), so painting needs no lookups by id.
    using ConnectionEnds = NodeIndex::LinkEnds;
    const QList<ConnectionEnds> &connectionEnds() const;

    // The editor's selection, which this shows and changes.
    NodeSelection *selection() const { return m_selection; }
    // The marquee rectangle while one is being drawn.
    std::optional<QRectF> marqueeRect() const;
    bool isDraggingNode() const;
    // While a connection is drawn (Alt and a drag from a card): its prerequisite's index and
    // the pointer's canvas point.
    struct ConnectionDraft {
        int from;
        QPointF end;
    };
    std::optional<ConnectionDraft> connectionDraft() const;
    Qt::CursorShape cursorShape() const { return m_cursor; }

    // Comment boxes. A press on a box's body and a drag moves it, on its handle resizes it, a
    // click on its close button removes it, a click on its text starts editing. While a gesture
    // goes on the box shows its own position and size; every step is reported with the
    // gesture's session, so that the editor merges one gesture into one step of its history.
    const QList<CommentBoxModel> &commentBoxes() const { return m_commentBoxes; }
    // The box as it shows now: the record, with the gesture's position and size while one goes
    // on.
    CommentBoxModel shownCommentBox(int index) const;
    // The topmost box under a canvas point (the last in list order), or -1. Cards lie above.
    int commentBoxAt(QPointF canvasPoint) const;
    bool isMovingCommentBox() const;
    bool isResizingCommentBox() const;
    // The id of the box a drag moves or resizes now, or empty.
    QString commentBoxInGesture() const;
    // Where the session numbers of comment box gestures come from (the editor's, so they never
    // meet one of its own); without one, the controller counts.
    void setSessionSource(std::function<int()> source) { m_sessionSource = std::move(source); }
    // A new session number, for one gesture or one stay in a box's text.
    int nextSession();
    // Text editing in place: the box being edited, its text changed in the editor (the box
    // grows to fit and never shrinks by itself), and the end of the editing (focus out).
    std::optional<QString> editingCommentId() const;
    void startCommentEditing(const QString &id);
    void editCommentText(const QString &text);
    void finishCommentEditing();

signals:
    // Something to paint changed (positions, selection, marquee, markers).
    void changed();
    // The end of a single node's drag, clamped: one Move command.
    void nodeMoved(const QString &id, QPointF position);
    // The end of a group drag, clamped, in selection order: one Move command for all.
    void nodesMoved(const NodePositions &positions);
    // A click on a card: opens its detail view.
    void nodeTapped(const QString &id);
    // A secondary click that did not move (a secondary drag pans): the context menu, at the
    // pointer's view position.
    void secondaryTapped(QPointF viewPosition);
    // A connection drawn from one card onto another: the dependent is to depend on the
    // prerequisite.
    void connectionRequested(const QString &prerequisiteId, const QString &dependentId);
    // A released pan glides on: drive advanceGlide() per frame until it returns false.
    void glideStarted();
    void cursorChanged(Qt::CursorShape shape);
    // A comment box moved, resized or edited: the editor's updateCommentBox. The steps of one
    // gesture or one stay in the editor share the session number.
    void commentBoxChanged(const CommentBoxModel &box, int session);
    // The close button: the editor's deleteCommentBox.
    void commentBoxRemoved(const QString &id);
    // Editing in place starts and ends: the canvas area lays a text editor over the box.
    void commentEditingStarted(const QString &id);
    void commentEditingFinished(const QString &id);

private:
    QPointF clamped(QPointF position) const;
    // Takes a new list with its index, rebuilding the spatial index and the connections.
    void replaceNodes(const QList<NodeModel> &nodes, const NodeIndex &index);
    void setDragPosition(const QString &id, QPointF position);
    void removeDragPosition(const QString &id);
    void clearDragPositions();
    struct CommentEditing {
        QString id;
        int session;
    };
    int commentBoxIndex(const QString &id) const;
    // Ends the gesture going on without its effect.
    void cancelGesture();
    // The gesture a primary press starts, by what lies under it.
    std::unique_ptr<CanvasGesture> primaryGesture(const CanvasPointerEvent &event);
    // The gesture going on, when it is a G.
    template <typename G> G *gesture() const { return dynamic_cast<G *>(m_gesture.get()); }
    void followCommentRecords(const QList<CommentBoxModel> &previous);
    // Shows the cursor for the pointer at a view point: the gesture's, a card's, or the mode's.
    void updateCursor(QPointF viewPosition);

    ViewportHolder *m_viewport;
    QList<NodeModel> m_nodes;
    QList<CommentBoxModel> m_commentBoxes;
    QSizeF m_canvasSize = defaultCanvasSize();
    QSizeF m_viewSize;
    QSizeF m_windowSize;
    CanvasToolMode m_toolMode = CanvasToolMode::select;
    double m_dragThreshold = 10;
    DrawnCardBox m_drawnCardBox;
    double m_tallestDrawnCard = 0;

    // Lookups over m_nodes: node indices by id, and by place.
    NodeIndex m_ids;
    NodeSpatialIndex m_index;
    mutable std::optional<QList<LinkModel>> m_connections;
    mutable QList<ConnectionEnds> m_connectionEnds;

    QHash<QString, QPointF> m_dragPositions;
    NodeSelection *m_selection;

    std::unique_ptr<CanvasGesture> m_gesture;
    // A pan released in motion, gliding on.
    std::unique_ptr<PanGesture> m_glide;
    QPointF m_lastPointer;

    bool m_animation = false;
    double m_animationSpeed = kDefaultAnimationSpeed;
    int m_markerPeriodMs;
    bool m_markerClockRunning = false;
    double m_markerProgress = 0;

    Qt::CursorShape m_cursor = Qt::ArrowCursor;

    std::optional<CommentEditing> m_commentEditing;
    std::function<int()> m_sessionSource;
    int m_lastSession = 0;
};

} // namespace nodara
