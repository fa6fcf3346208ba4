/*
 * Shows the node map and turns mouse, wheel and gesture events into calls on a CanvasController,
 * which holds the nodes, comment boxes, drag and animation state. A frame is made in two steps: a
 * base layer image, kept between frames and redrawn in the background when that is slow, and then
 * what moves or changes often, painted over it. Revision counters, raised by the setters, tell
 * whether the kept image still shows the current map. Views of cards and comment boxes are kept by
 * id so that their laid-out text outlives a single frame. An editor widget is laid over the
 * comment box being edited and follows it as the viewport moves.
 */
#include "canvas/canvas_area.h"

#include "canvas/comment_box_editor.h"
#include "canvas/node_selection.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "render/animated_markers_painter.h"
#include "render/backdrop_blur.h"
#include "render/canvas_base_layer.h"
#include "render/canvas_pens.h"
#include "render/connection_painter.h"
#include "render/grid_painter.h"
#include "render/marquee_selection_painter.h"
#include "render/node_card.h"
#include "render/overview_rasterizer.h"
#include "render/plan_marks_painter.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QStyleHints>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace nodara {

namespace {

CanvasPointerEvent pointerEvent(const QMouseEvent *event)
{
    return {event->position(), event->buttons(), qint64(event->timestamp()), event->modifiers()};
}

// Drops the entries whose ids are not in `present` (a QSet or a NodeIndex).
template <typename Value, typename Present>
void keepOnly(QHash<QString, Value> &byId, const Present &present)
{
    for (auto it = byId.begin(); it != byId.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = byId.erase(it);
    }
}

} // namespace

// Connects the controller, selection and viewport to repainting. The controller is a child of this
// widget, while the viewport and selection are only pointed to here, so they have to outlive it.
CanvasArea::CanvasArea(ViewportHolder *viewport, NodeSelection *selection, QWidget *parent)
    : QWidget(parent), m_viewport(viewport),
      m_controller(new CanvasController(viewport, selection, this)),
      m_cardCallbacks(std::make_shared<NodeCard::Callbacks>())
{
    setObjectName(QStringLiteral("CanvasArea"));
    // paintEvent covers the whole widget with the frame, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and the controller would
    // not hear of a pointer that merely hovers.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // The top bar already has a button named "Canvas".
    setAccessibleName(QStringLiteral("Map canvas"));

    m_frameTimer.setInterval(kFrameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &CanvasArea::onFrame);
    connect(m_controller, &CanvasController::changed, this, [this] {
        update();
        syncFrameTimer();
    });
    connect(m_controller, &CanvasController::glideStarted, this, &CanvasArea::syncFrameTimer);
    // The selection has its own counter because a change of it makes the base layer out of date
    // only at scales where that layer holds the cards.
    connect(selection, &NodeSelection::changed, this, [this] { ++m_selectionRevision; });
    connect(m_controller, &CanvasController::cursorChanged, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
    // The controller tells a click from a drag; the card reports it.
    connect(m_controller, &CanvasController::nodeTapped, this, [this](const QString &id) {
        const QList<int> indices = m_controller->indicesOf(id);
        if (indices.isEmpty())
            return;
        // Tests the point of the press. A tap outside a dependency chip is reported at once; a tap
        // on a chip waits for the double click interval, since a second click may turn it into a
        // double click, which stops the timer in mouseDoubleClickEvent.
        if (cardFor(indices.first()).dependencyChipAt(m_pressCanvasPoint) < 0) {
            cardFor(indices.first()).handleTap();
            return;
        }
        // Keeps the id and not the index, because the node list may change before the timer fires;
        // the handler looks the id up again and does nothing when the node is gone.
        m_chipTapId = id;
        m_chipTapTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    });
    m_chipTapTimer.setSingleShot(true);
    connect(&m_chipTapTimer, &QTimer::timeout, this, [this] {
        if (const QList<int> indices = m_controller->indicesOf(m_chipTapId); !indices.isEmpty())
            cardFor(indices.first()).handleTap();
    });
    m_cardCallbacks->locate = [this](const QString &id) { m_controller->locateNode(id); };
    connect(m_viewport, &ViewportHolder::changed, this, qOverload<>(&QWidget::update));
    connect(m_controller, &CanvasController::commentEditingStarted, this,
            &CanvasArea::openCommentEditor);
    connect(m_controller, &CanvasController::commentEditingFinished, this,
            &CanvasArea::closeCommentEditor);
    connect(m_viewport, &ViewportHolder::changed, this, &CanvasArea::syncCommentEditor);
    setCursor(m_controller->cursorShape());
    // Gives the controller the box of a card as it was measured. The lookup uses constFind so that
    // asking does not create a card, and a node whose card does not exist or is not measured yet
    // gives nullopt.
    m_controller->setDrawnCards([this](int index) -> std::optional<QRectF> {
        const auto card = m_cards.constFind(m_controller->nodes().at(index).id());
        if (card == m_cards.cend() || !card.value()->isMeasured())
            return std::nullopt;
        return card.value()->cardBox();
    });
}

CanvasArea::~CanvasArea()
{
    // A base layer drawn in the background refers to this object until it is handed over.
    if (m_pendingBase)
        m_pendingBase->wait();
}

void CanvasArea::setNodes(const QList<NodeModel> &nodes)
{
    // The controller ignores a list equal to the one it holds; so do the lookups here.
    if (nodes == m_controller->nodes())
        return;
    m_controller->setNodes(nodes);
    nodesChanged(true);
}

// Takes a list together with its index and a description of the change, so no comparison with the
// old list is made here, unlike in setNodes. Stored cards are pruned only when the change says
// that it reorders.
void CanvasArea::followNodes(const QList<NodeModel> &nodes, const NodeIndex &index,
                             const NodeListChange &change)
{
    m_controller->followNodes(nodes, index, change);
    nodesChanged(change.reorders());
}

void CanvasArea::nodesChanged(bool reordered)
{
    ++m_revision;
    // Cards of removed ids go; the others keep their measured layout until their node changes
    // (each card compares its node when it is next drawn).
    if (reordered)
        keepOnly(m_cards, m_controller->nodeIndex());
    update();
}

// Raises the comment revision and not the general one: at scales where the boxes are painted over
// the base layer, an edited comment leaves the kept image valid.
void CanvasArea::setCommentBoxes(const QList<CommentBoxModel> &boxes)
{
    // QList compares its shared data first: the list already held costs nothing.
    if (boxes == m_commentBoxes)
        return;
    m_commentBoxes = boxes;
    m_controller->setCommentBoxes(boxes);
    ++m_commentRevision;
    // Views of removed boxes go; the others keep their laid-out text.
    QSet<QString> present;
    for (const CommentBoxModel &box : boxes)
        present.insert(box.id);
    keepOnly(m_commentViews, present);
    syncCommentEditor();
    update();
}

// The canvas size is part of what the base layer shows, so the general revision goes up and the
// next frame finds the kept image out of date. The same holds for the grid, the canvas colour and
// culling.
void CanvasArea::setCanvasSize(QSizeF size)
{
    if (sameSize(size, m_canvasSize))
        return;
    ++m_revision;
    m_canvasSize = size;
    m_controller->setCanvasSize(size);
    update();
}

void CanvasArea::setToolMode(CanvasToolMode mode)
{
    if (mode == m_controller->toolMode())
        return;
    m_controller->setToolMode(mode);
    setCursor(m_controller->cursorShape());
}

void CanvasArea::setShowGrid(bool on)
{
    if (on == m_showGrid)
        return;
    ++m_revision;
    m_showGrid = on;
    update();
}

// Raises no revision, as the markers are painted over the base layer. The timer is brought in line
// here because the marker clock may start or stop with this setting.
void CanvasArea::setAnimation(bool on)
{
    if (on == m_controller->animation())
        return;
    m_controller->setAnimation(on);
    syncFrameTimer();
    update();
}

void CanvasArea::setAnimationSpeed(double seconds)
{
    if (seconds == m_controller->animationSpeed())
        return;
    m_controller->setAnimationSpeed(seconds);
    syncFrameTimer();
}

void CanvasArea::setCanvasColor(const QColor &color)
{
    if (color == m_canvasColor)
        return;
    ++m_revision;
    m_canvasColor = color;
    update();
}

// Needs no new base layer: cardFor hands the setting to a card each time it fetches one, so a
// repaint is enough.
void CanvasArea::setBlurEffect(bool on)
{
    if (on == m_blurEffect)
        return;
    m_blurEffect = on;
    update();
}

void CanvasArea::setPlanSource(std::function<const Plan &()> source)
{
    m_planSource = std::move(source);
    if (m_showPlan)
        update();
}

void CanvasArea::setShowPlan(bool on)
{
    if (on == m_showPlan)
        return;
    m_showPlan = on;
    update();
}

void CanvasArea::setCullingEnabled(bool on)
{
    if (on == m_culling)
        return;
    m_culling = on;
    ++m_revision;
    update();
}

// Overwrites the shared object in place, so cards created earlier, which were given the same
// pointer, use the new callbacks too. The area's own locate callback is moved across first;
// otherwise the assignment would replace it with the caller's.
void CanvasArea::setCardCallbacks(NodeCard::Callbacks callbacks)
{
    callbacks.locate = std::move(m_cardCallbacks->locate);
    *m_cardCallbacks = std::move(callbacks);
}

void CanvasArea::addFrostedPanel(QWidget *panel, qreal radius, qreal sigma)
{
    m_frostedPanels.append({panel, radius, sigma});
    update();
}

// Collects plain rectangles, in this widget's coordinates, so that the painting code run through
// PaintThread has no need to touch a widget.
QList<CanvasArea::Frost> CanvasArea::shownFrosts() const
{
    QList<Frost> frosts;
    for (const FrostedChild &panel : m_frostedPanels) {
        if (panel.widget && panel.widget->isVisibleTo(this))
            frosts.append({QRectF(panel.widget->mapTo(this, QPoint(0, 0)), panel.widget->size()),
                           panel.radius, panel.sigma});
    }
    return frosts;
}

// Panel rectangles are in widget units while the frame is in device pixels, so the world transform
// is replaced by the pixel ratio alone: at ratio 2, a panel at x = 10 is frosted from pixel 20.
// This has to come after the canvas is painted, since the blur works on what is already there.
void CanvasArea::frost(QPainter &painter, qreal devicePixelRatio, const QList<Frost> &frosts)
{
    if (frosts.isEmpty())
        return;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(devicePixelRatio, devicePixelRatio));
    painter.setClipping(false);
    for (const Frost &frost : frosts)
        BackdropBlur::paint(painter, frost.rect, frost.radius, frost.sigma);
    painter.restore();
}

// Picks the two-dimensional part out of the 4x4 matrix, stored column by column: entries 0, 1, 4
// and 5 scale and turn, 12 and 13 move. The result maps canvas units to widget units.
QTransform CanvasArea::viewTransform() const
{
    const ViewportTransform &m = m_viewport->value();
    return QTransform(m.entry(0), m.entry(1), m.entry(4), m.entry(5), m.entry(12), m.entry(13));
}

// Can be called after any change of state, since it acts only when the need and the timer
// disagree. The timer runs while markers move or a glide goes on, and rests otherwise.
void CanvasArea::syncFrameTimer()
{
    const bool needed = m_controller->isMarkerClockRunning() || m_controller->isGliding();
    if (needed && !m_frameTimer.isActive()) {
        // Restarted together with the timer: onFrame measures from the last restart, and without
        // this the first frame would count the whole idle time and make the markers jump.
        m_frameClock.start();
        m_frameTimer.start();
    } else if (!needed && m_frameTimer.isActive()) {
        m_frameTimer.stop();
    }
}

// Advances by the time really passed, not by the timer's interval, so late ticks do not slow the
// movement. The glide takes seconds: 16 ms become 0.016. The timer is checked last because
// advancing may have ended the glide.
void CanvasArea::onFrame()
{
    const qint64 elapsed = m_frameClock.restart();
    if (m_controller->isMarkerClockRunning())
        m_controller->advanceMarkers(elapsed);
    if (m_controller->isGliding())
        m_controller->advanceGlide(double(elapsed) / 1000.0);
    update();
    syncFrameTimer();
}

// Creates the card on first use and brings it up to date on each call, so a caller may paint or
// question it right away. Cards are held by shared pointers, so the reference stays valid when the
// hash grows, but not after the card is removed from it. Nodes with equal ids share one card,
// which then takes the values of the index asked for last.
NodeCard &CanvasArea::cardFor(int nodeIndex)
{
    const NodeModel &node = m_controller->nodes().at(nodeIndex);
    std::shared_ptr<NodeCard> &card = m_cards[node.id()];
    if (!card) {
        card = std::make_shared<NodeCard>(node, m_controller->effectivePosition(nodeIndex));
        card->setCallbacks(m_cardCallbacks);
    }
    // The card measures itself again only when the node value or its dependencies change.
    card->update(node, m_controller->nodes(), m_controller->nodeIndex(),
                 m_controller->effectivePosition(nodeIndex),
                 m_controller->selection()->contains(node.id()), m_blurEffect);
    return *card;
}

QTransform CanvasArea::deviceTransform(qreal devicePixelRatio) const
{
    // Translations snap to whole device pixels, so that a kept base layer lines up exactly
    // with what is drawn over it.
    const QTransform view =
        viewTransform() * QTransform::fromScale(devicePixelRatio, devicePixelRatio);
    // With a pixel ratio of 1.5, a view offset of 10.3 becomes 15.45 and then 15. renderFrame
    // relies on these whole numbers when it turns the offsets into integers.
    return QTransform(view.m11(), view.m12(), view.m21(), view.m22(), std::round(view.dx()),
                      std::round(view.dy()));
}

// Copies what the painters need into one value, so a base layer can be drawn in the background
// while the controller moves on. An empty live list means that no node is being dragged;
// paintCanvas and the path without a base layer pass one to have everything drawn in one go.
CanvasScene CanvasArea::scene(QList<bool> live) const
{
    CanvasScene scene;
    scene.nodes = m_controller->nodes();
    scene.positions = m_controller->effectivePositions();
    scene.connections = m_controller->connectionEnds();
    scene.live = std::move(live);
    scene.selected = m_controller->selection()->idSet();
    scene.canvasSize = m_canvasSize;
    scene.canvasColor = m_canvasColor;
    scene.showGrid = m_showGrid;
    scene.culling = m_culling;
    scene.commentBoxes = m_controller->commentBoxes();
    scene.liveCommentBox = m_controller->commentBoxInGesture();
    scene.commentRevision = m_commentRevision;
    return scene;
}

// Paints the map straight onto a given painter, without the kept base layer or frosted panels. At
// a pixel ratio of 2 the painter is first scaled by 0.5, which combines with the transform it
// already has, and deviceTransform then brings the factor back in.
void CanvasArea::paintCanvas(QPainter &painter, QSizeF viewSize)
{
    painter.save();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Device pixels from here on, whatever the device's pixel ratio.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
    const QTransform toDevice = deviceTransform(ratio);
    const CanvasScene everything = scene({});
    CanvasBaseLayer::paint(painter, toDevice, viewSize * ratio, everything);
    paintOnTop(painter, toDevice, viewSize * ratio, false, everything);
    painter.restore();
}

// Order decides what covers what: connections of dragged nodes, plan arrows, markers, comment
// boxes, cards, plan marks, and last the marquee and the connection being drawn. At tiny scales
// the base layer already holds the resting cards and boxes, so only live ones are added here.
void CanvasArea::paintOnTop(QPainter &painter, const QTransform &toDevice, QSizeF deviceSize,
                            bool zooming, const CanvasScene &scene)
{
    painter.save();
    // Taken before the canvas transform is added, since visibleCanvas needs the painter as the
    // caller set it up.
    const QTransform outside = painter.worldTransform();
    painter.setWorldTransform(toDevice, true);
    painter.setClipRect(QRectF(QPointF(0, 0), m_canvasSize));
    const QRectF inView =
        CanvasBaseLayer::visibleCanvas(painter, outside, deviceSize, m_canvasSize);
    if (inView.isEmpty()) {
        painter.restore();
        return;
    }
    // A null rectangle asks the painters for everything.
    const QRectF visible = m_culling ? inView : QRectF();
    const double scale = CanvasPens::deviceScale(painter);
    std::optional<OverviewRasterizer> rasterizer = CanvasBaseLayer::rasterizerFor(painter, inView);

    // The connections of the nodes being dragged, which the base layer leaves out.
    if (!scene.live.isEmpty())
        CanvasBaseLayer::paintConnections(painter, rasterizer ? &*rasterizer : nullptr, visible,
                                          scene, true);
    std::optional<PlanMarksPainter> planMarks;
    if (m_showPlan && m_planSource) {
        planMarks.emplace(m_planSource(), scene.positions);
        planMarks->paintArrows(painter, visible);
    }

    // The markers layer shows only while animation is on.
    if (m_controller->isMarkerClockRunning())
        AnimatedMarkersPainter(m_controller->dependencyConnections(),
                               m_controller->markerProgress(), m_controller->nodes(),
                               m_controller->nodeIndex(), m_controller->dragPositions())
            .paint(painter, visible);

    if (rasterizer && NodeCard::isTiny(scale))
        paintTinyLiveCommentBox(*rasterizer, scene);
    else
        paintCommentBoxes(painter, visible);

    // Cards: a footprint reaches a margin past the nominal box, and a card may be taller than
    // the nominal box, so look a little wider than the view.
    if (rasterizer && NodeCard::isTiny(scale)) {
        // The base layer holds the others.
        CanvasBaseLayer::paintTinyCards(*rasterizer, visible, scene, true);
    } else {
        QList<int> shown;
        if (m_culling) {
            // The wide margin lies above the view because a tall card hangs below its nominal box:
            // one whose box ends 300 units above the view may still reach into it. The test
            // against the card's own bounds below drops those that do not.
            shown = m_controller->nodesIn(visible.adjusted(-8, -400, 8, 8));
        } else {
            shown.reserve(m_controller->nodes().size());
            for (int i = 0; i < m_controller->nodes().size(); ++i)
                shown.append(i);
        }
        const bool detailed = scale >= NodeCard::kDetailScale;
        QSet<QString> faced;
        QList<int> painted;
        for (int index : shown) {
            NodeCard &card = cardFor(index);
            // The detailed look measures the card anyway; the simple one needs no measuring.
            const QRectF bounds = detailed ? card.footprint() : card.paintBounds();
            if (m_culling && !bounds.intersects(visible))
                continue;
            painted.append(index);
            // While a zoom shows a stretched base layer, the cards may stretch the image of their
            // face as well; otherwise it is kept at the present scale. Without culling no face
            // images are used.
            card.paint(painter, !m_culling ? NodeCard::FaceImage::none
                                : zooming  ? NodeCard::FaceImage::stretch
                                           : NodeCard::FaceImage::keep);
            if (card.hasFace())
                faced.insert(card.node().id());
            // An empty optional compares as less than a number, so a card not yet measured fails
            // the test and its height is not read. The recorded height only grows.
            if (const std::optional<qreal> height = card.measuredHeight(); height > m_tallestCard) {
                m_tallestCard = *height;
                m_controller->setTallestDrawnCard(m_tallestCard);
            }
        }
        // Only cards in view keep the image of their face.
        for (const QString &id : std::as_const(m_facedCards)) {
            if (!faced.contains(id)) {
                // Looked up again, since a card that had a face in the last frame may have been
                // removed along with its node.
                if (const auto card = m_cards.constFind(id); card != m_cards.cend())
                    card.value()->releaseFace();
            }
        }
        m_facedCards = std::move(faced);
        if (planMarks)
            planMarks->paintMarks(painter, painted);
    }

    if (const std::optional<QRectF> marquee = m_controller->marqueeRect())
        MarqueeSelectionPainter(*marquee).paint(painter);
    if (const auto draft = m_controller->connectionDraft()) {
        // The connection being drawn: a line from the prerequisite's card to the pointer.
        const QPointF from =
            m_controller->effectivePosition(draft->from) + QPointF(kNodeWidth / 2, kNodeHeight / 2);
        // Divided by the scale because the painter works in canvas units: at scale 0.5 the width
        // is 4 units, which comes out as 2 device pixels. The dot at the pointer keeps its size in
        // the same way.
        QPen pen(Theme::cyanAccent, 2 / scale);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Theme::cyanAccent);
        painter.drawLine(from, draft->end);
        painter.drawEllipse(draft->end, 4 / scale, 4 / scale);
    }
    painter.restore();
}

// Gives one flag per node, in the order of the node list: with B dragged out of A, B and C, the
// result is false, true, false. Nodes that share an id are marked together. With no drag the list
// is empty rather than all false, and an empty list is what the painters test for.
QList<bool> CanvasArea::liveNodes() const
{
    const QHash<QString, QPointF> &dragged = m_controller->dragPositions();
    if (dragged.isEmpty())
        return {};
    QList<bool> live(m_controller->nodes().size(), false);
    for (auto it = dragged.cbegin(); it != dragged.cend(); ++it) {
        for (const int index : m_controller->indicesOf(it.key()))
            live[index] = true;
    }
    return live;
}

// Tells whether the image still has the right content, whatever its place or scale. The live list
// stays equal during a drag, so the image serves for the whole of it although positions change; it
// differs when the drag starts or ends. Selection and comments count only where the layer holds
// cards.
bool CanvasArea::BaseLayer::shows(quint64 revision, quint64 selection, const CanvasScene &now) const
{
    return !image.isNull() && this->revision == revision && live == now.live &&
           (!CanvasBaseLayer::holdsCards(scale) ||
            (this->selection == selection && comments == now.commentRevision &&
             liveComment == now.liveCommentBox));
}

// The scale must match exactly, as an image of another scale could not be copied pixel for pixel.
// The region is in canvas units times the scale, the same terms as the origin.
bool CanvasArea::BaseLayer::covers(qreal scale, const QRect &need) const
{
    return this->scale == scale && QRect(origin, image.size()).contains(need);
}

// Works from its arguments alone, which is what lets startBase run it in the background. The
// revisions are stored with the image so that shows can judge it later, and the time taken decides
// whether the next changed map is drawn at once.
CanvasArea::BaseLayer CanvasArea::drawBase(const CanvasScene &scene, qreal scale,
                                           const QRect &region, quint64 revision, quint64 selection)
{
    BaseLayer base;
    base.selection = selection;
    base.image = QImage(region.size(), QImage::Format_RGB32);
    base.scale = scale;
    base.origin = region.topLeft();
    base.revision = revision;
    base.live = scene.live;
    base.comments = scene.commentRevision;
    base.liveComment = scene.liveCommentBox;
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&base.image);
    // Moves the region's corner to the image's corner: at scale 2 with a region starting at 100,
    // canvas x = 80 lands on 2 * 80 - 100 = 60.
    CanvasBaseLayer::paint(painter, QTransform(scale, 0, 0, scale, -region.x(), -region.y()),
                           QSizeF(region.size()), scene);
    painter.end();
    base.drawMs = timer.elapsed();
    return base;
}

// Reached both from renderFrame, when the future is ready, and from the worker's posted call.
// Whichever comes first takes the image and clears the future, so the other finds nothing to do.
// The posted call may arrive slightly before the image, in which case get waits for it.
void CanvasArea::adoptPendingBase()
{
    if (!m_pendingBase)
        return;
    // The worker posts its news just before it hands the image over.
    m_base = m_pendingBase->get();
    m_pendingBase.reset();
    ++m_baseLayersDrawn;
}

void CanvasArea::startBase(CanvasScene scene, qreal scale, const QRect &region)
{
    // A promise can be moved but not copied; behind a shared pointer it can be captured by a
    // function object that has to be copyable, and it lives until the worker is done.
    auto promise = std::make_shared<std::promise<BaseLayer>>();
    m_pendingBase = promise->get_future();
    // Read here, on the calling thread, because the counters may go up while the worker draws. The
    // image then carries the revisions of the scene it was given and is recognised as outdated.
    const quint64 revision = m_revision;
    const quint64 selection = m_selectionRevision;
    PaintThread::start(
        [this, promise, scene = std::move(scene), scale, region, revision, selection] {
            BaseLayer base = drawBase(scene, scale, region, revision, selection);
            // Posted before the hand-over: the destructor waits for the hand-over, so this object
            // is still there to receive it (a deleted object's posted events are dropped).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    adoptPendingBase();
                    update();
                },
                Qt::QueuedConnection);
            promise->set_value(std::move(base));
        });
}

// Brings the frame up to date in three steps: adopt a finished background layer, make or order a
// new one if the present one does not fit, then copy or stretch what there is and paint the rest
// over it. The returned reference is to the member image, which the next call overwrites.
const QImage &CanvasArea::renderFrame(QSize viewSize, qreal devicePixelRatio)
{
    // The frame is in device pixels: a view of 800 x 600 at ratio 1.5 needs 1200 x 900. A view
    // without area gives a null image, on which no painter can be opened, hence the early return
    // below.
    const QSize pixels = (QSizeF(viewSize) * devicePixelRatio).toSize();
    if (m_frame.size() != pixels)
        m_frame = QImage(pixels, QImage::Format_RGB32);
    if (m_frame.isNull())
        return m_frame;
    const QTransform toDevice = deviceTransform(devicePixelRatio);
    // Widgets are read here, on this thread.
    const QList<Frost> frosts = shownFrosts();
    if (!usesBaseLayer()) {
        PaintThread::run([&] {
            QPainter painter(&m_frame);
            const CanvasScene everything = scene({});
            CanvasBaseLayer::paint(painter, toDevice, QSizeF(pixels), everything);
            paintOnTop(painter, toDevice, QSizeF(pixels), false, everything);
            frost(painter, devicePixelRatio, frosts);
        });
        return m_frame;
    }

    if (m_pendingBase &&
        m_pendingBase->wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        adoptPendingBase();
    const qreal scale = toDevice.m11();
    // The view's pixels in the base layer's terms: canvas units times the scale.
    const QRect need(QPoint(int(-toDevice.dx()), int(-toDevice.dy())), pixels);
    const CanvasScene now = scene(liveNodes());
    const bool current = m_base.shows(m_revision, m_selectionRevision, now);
    if (!current || !m_base.covers(scale, need)) {
        // A changed map is drawn at once when that is quick: a moment of the old map would
        // show edits undone. Otherwise the view keeps what it has (moved, or stretched while
        // a zoom goes on) and the new base is drawn in the background.
        if (!current && (m_base.image.isNull() || m_base.drawMs <= kDrawBaseAtOnceMs)) {
            // The layer drawn below takes the place of the one in progress. The worker has to
            // finish before the future is dropped, because the destructor knows of a running
            // worker only through m_pendingBase.
            if (m_pendingBase) {
                m_pendingBase->wait();
                m_pendingBase.reset();
            }
            PaintThread::run(
                [&] { m_base = drawBase(now, scale, need, m_revision, m_selectionRevision); });
            ++m_baseLayersDrawn;
        } else if (!m_pendingBase) {
            // A pan keeps the scale: draw a margin around the view, so that the next frames
            // only copy. After a zoom only the view, as the next frame may well zoom again.
            const bool panned = current && m_base.scale == scale;
            // A view of 1200 x 800 gets 300 pixels on the left and right and 200 above and below,
            // so the image is 1800 x 1200 and serves until the pan leaves that margin.
            const int marginX = panned ? pixels.width() / 4 : 0;
            const int marginY = panned ? pixels.height() / 4 : 0;
            startBase(now, scale, need.adjusted(-marginX, -marginY, marginX, marginY));
        }
    }

    PaintThread::run([&] {
        QPainter painter(&m_frame);
        const bool covered = m_base.covers(scale, need);
        if (covered) {
            // Source mode copies the pixels without blending. With the view starting at 350 and
            // the image at 50, the copy begins at image column 300.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), m_base.image,
                              QRect(need.topLeft() - m_base.origin, need.size()));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            // What the last base layer holds of the view, moved and stretched into place.
            painter.fillRect(m_frame.rect(), m_canvasColor);
            // A layer drawn at 0.5 and shown at 0.75 is stretched by 1.5. Its origin, in pixels of
            // the old scale, is stretched too: 100 becomes 150, and the view's offset is added.
            // After a pan that left the image the factor is 1 and it is only moved.
            const qreal stretch = scale / m_base.scale;
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(QTransform(stretch, 0, 0, stretch,
                                            m_base.origin.x() * stretch + toDevice.dx(),
                                            m_base.origin.y() * stretch + toDevice.dy()));
            painter.drawImage(QPoint(0, 0), m_base.image);
            painter.restore();
        }
        paintOnTop(painter, toDevice, QSizeF(pixels), !covered && m_base.scale != scale, now);
        frost(painter, devicePixelRatio, frosts);
    });
    return m_frame;
}

void CanvasArea::paintEvent(QPaintEvent *)
{
    const QImage &frame = renderFrame(size(), devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), frame);
}

void CanvasArea::mousePressEvent(QMouseEvent *event)
{
    // Stored before the controller hears of the press, since nodeTapped reads this point to tell a
    // tap on a dependency chip from one on the rest of the card.
    m_pressCanvasPoint = m_viewport->value().mapToCanvas(event->position());
    m_controller->pointerDown(pointerEvent(event));
    event->accept();
}

void CanvasArea::mouseMoveEvent(QMouseEvent *event)
{
    m_controller->pointerMove(pointerEvent(event));
    event->accept();
}

void CanvasArea::mouseReleaseEvent(QMouseEvent *event)
{
    m_controller->pointerUp(pointerEvent(event));
    syncFrameTimer();
    event->accept();
}

// Qt sends this in place of the second press. If the card under the pointer takes it, the waiting
// chip tap is cancelled, so that one gesture does not cause both actions.
void CanvasArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF canvasPoint = m_viewport->value().mapToCanvas(event->position());
    // The topmost card under the point takes the double click.
    const int hit = m_controller->cardAt(canvasPoint);
    if (hit >= 0 && cardFor(hit).handleDoubleClick(canvasPoint)) {
        m_chipTapTimer.stop();
        return;
    }
    // Otherwise the second press of a double click counts as an ordinary press.
    m_pressCanvasPoint = canvasPoint;
    m_controller->pointerDown(pointerEvent(event));
}

// With three lines per notch of 20 pixels, turning the wheel one notch away from the user (+120)
// gives -60, which zooms in. Pixel deltas come first because they carry the finer movement of a
// touchpad.
double CanvasArea::wheelScrollPixels(const QWheelEvent &event)
{
    // Positive scrolls down: that zooms out. Touchpads report pixels; a mouse wheel reports
    // notches of 120, each scrolling as far as it would in a list: the system's lines per notch
    // of 20 pixels each.
    if (!event.pixelDelta().isNull())
        return -event.pixelDelta().y();
    return -event.angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelLinePixels;
}

void CanvasArea::wheelEvent(QWheelEvent *event)
{
    m_controller->wheel(event->position(), wheelScrollPixels(*event));
    event->accept();
}

void CanvasArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_controller->setViewSize(size());
    m_controller->setWindowSize(window()->size());
}

bool CanvasArea::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports the change since its last event, so 0.1 becomes a factor of 1.1
            // and a negative value shrinks the view.
            m_controller->pinch(gesture->position(), 1.0 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

// --- comment boxes ----------------------------------------------------------------------------

CommentBoxView &CanvasArea::commentViewFor(const CommentBoxModel &box)
{
    std::shared_ptr<CommentBoxView> &view = m_commentViews[box.id];
    if (!view)
        view = std::make_shared<CommentBoxView>(box);
    else
        view->update(box);
    return *view;
}

// A null visible rectangle means that culling is off, so the test is skipped; a null rectangle
// intersects nothing and would hide the boxes. Each box is taken as the controller shows it at the
// moment, not as recorded.
void CanvasArea::paintCommentBoxes(QPainter &painter, const QRectF &visible)
{
    const QList<CommentBoxModel> &boxes = m_controller->commentBoxes();
    if (boxes.isEmpty())
        return;
    const std::optional<QString> editing = m_controller->editingCommentId();
    for (int i = 0; i < boxes.size(); ++i) {
        const CommentBoxModel box = m_controller->shownCommentBox(i);
        if (!visible.isNull() && !QRectF(box.position, box.size).intersects(visible))
            continue;
        // The editor laid over the box being edited shows its text.
        commentViewFor(box).paint(painter, editing && *editing == box.id
                                               ? CommentBoxView::Show::controlsOnly
                                               : CommentBoxView::Show::everything);
    }
}

// At tiny scales the base layer leaves out the box being moved or resized, named in the scene, and
// it is drawn here in its current place. Redrawing the base for every step of the gesture is thus
// not needed.
void CanvasArea::paintTinyLiveCommentBox(OverviewRasterizer &rasterizer, const CanvasScene &scene)
{
    if (scene.liveCommentBox.isEmpty())
        return;
    const QList<CommentBoxModel> &boxes = m_controller->commentBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i).id == scene.liveCommentBox)
            CommentBoxView::paintTiny(rasterizer, m_controller->shownCommentBox(i));
    }
}

QString CanvasArea::toolTipAt(QPointF viewPosition) const
{
    const QPointF q = m_viewport->value().mapToCanvas(viewPosition);
    // Cards lie over the boxes.
    if (m_controller->cardAt(q) >= 0)
        return {};
    const int index = m_controller->commentBoxAt(q);
    if (index < 0)
        return {};
    switch (CommentBoxView::partAt(m_controller->shownCommentBox(index), q)) {
    case CommentBoxView::Part::close:
        return QStringLiteral("Remove Comment");
    case CommentBoxView::Part::handle:
        return QStringLiteral("Drag to Resize");
    default:
        return {};
    }
}

// Gives nullopt when no box is being edited, and also when the edited id is no longer in the list,
// so callers have to handle a box that has gone.
std::optional<CommentBoxModel> CanvasArea::editedCommentBox() const
{
    const std::optional<QString> id = m_controller->editingCommentId();
    if (!id)
        return std::nullopt;
    const QList<CommentBoxModel> &boxes = m_controller->commentBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i).id == *id)
            return m_controller->shownCommentBox(i);
    }
    return std::nullopt;
}

// The id is not needed, as editedCommentBox asks the controller which box is being edited. An
// editor still open is closed first, so there is at most one.
void CanvasArea::openCommentEditor(const QString &id)
{
    Q_UNUSED(id);
    closeCommentEditor();
    const std::optional<CommentBoxModel> box = editedCommentBox();
    if (!box)
        return;
    m_commentEditor = new CommentBoxEditor(this);
    // Filled before the signals are connected, so that putting in the recorded text cannot reach
    // the controller as an edit by the user.
    m_commentEditor->replaceText(box->text);
    m_editorRecordText = box->text;
    connect(m_commentEditor, &CommentBoxEditor::textEdited, m_controller,
            &CanvasController::editCommentText);
    connect(m_commentEditor, &CommentBoxEditor::finished, m_controller,
            &CanvasController::finishCommentEditing);
    syncCommentEditor();
    m_commentEditor->show();
    m_commentEditor->setFocus(Qt::MouseFocusReason);
    update();
}

void CanvasArea::closeCommentEditor()
{
    if (!m_commentEditor)
        return;
    CommentBoxEditor *editor = m_commentEditor;
    // Cleared before the editor is hidden, because hiding can take its focus away and lead back
    // into this function, which then returns at once. Deletion is put off since the call may come
    // from one of the editor's own signals.
    m_commentEditor = nullptr;
    // It may be reporting its focus out right now.
    editor->disconnect(m_controller);
    editor->hide();
    editor->deleteLater();
    update();
}

void CanvasArea::syncCommentEditor()
{
    if (!m_commentEditor)
        return;
    const std::optional<CommentBoxModel> box = editedCommentBox();
    if (!box)
        return;
    // A record with a new text (an undo) replaces the editor's, the caret at its end; the
    // records that answer the typing hold what the editor holds.
    if (box->text != m_editorRecordText) {
        m_editorRecordText = box->text;
        m_commentEditor->replaceText(box->text);
    }
    const double scale = m_viewport->value().scale();
    if (m_commentEditor->scale() != scale)
        m_commentEditor->setScale(scale);
    // The text rectangle is in canvas units and mapped to widget units. Rounding outwards to whole
    // pixels keeps the edges of the text inside the editor.
    m_commentEditor->setGeometry(
        viewTransform().mapRect(CommentBoxView::textRect(*box)).toAlignedRect());
}

} // namespace nodara
