#include "canvas/canvas_area.h"

#include "canvas/animated_markers_painter.h"
#include "canvas/connection_painter.h"
#include "canvas/grid_painter.h"
#include "canvas/marquee_selection_painter.h"
#include "canvas/node_widget.h"
#include "canvas/overview_rasterizer.h"
#include "canvas/canvas_pens.h"
#include "canvas/paint_thread.h"
#include "editor/viewport_holder.h"
#include "rules/canvas_geometry.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"
#include "shell/theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <cmath>
#include <optional>

namespace nodara {

namespace {

// A card narrower than this on screen is drawn as a small box straight into the pixels.
constexpr double kCardWidthPx = 200;
constexpr double kTinyCardPixels = 24;

CanvasPointerEvent pointerEvent(const QMouseEvent *event)
{
    return {event->position(), event->buttons(), qint64(event->timestamp())};
}

} // namespace

CanvasArea::CanvasArea(ViewportHolder *viewport, QWidget *parent)
    : QWidget(parent), m_viewport(viewport), m_controller(new CanvasController(viewport, this))
{
    setObjectName(QStringLiteral("CanvasArea"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Canvas"));

    m_zoomSettle.setSingleShot(true);
    m_zoomSettle.setInterval(kZoomSettleMs);
    connect(&m_zoomSettle, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_frameTimer.setInterval(kFrameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &CanvasArea::onFrame);
    connect(m_controller, &CanvasController::changed, this, [this] {
        update();
        syncFrameTimer();
    });
    connect(m_controller, &CanvasController::glideStarted, this, &CanvasArea::syncFrameTimer);
    connect(m_controller, &CanvasController::cursorChanged, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
    connect(m_viewport, &ViewportHolder::changed, this, qOverload<>(&QWidget::update));
    setCursor(m_controller->cursorShape());
    m_controller->setDrawnCards([this](int index) -> std::optional<QRectF> {
        const auto card = m_cards.constFind(m_controller->nodes().at(index).id);
        if (card == m_cards.cend() || !card.value()->isMeasured())
            return std::nullopt;
        return card.value()->cardBox();
    });
}

CanvasArea::~CanvasArea() = default;

void CanvasArea::setNodes(const QList<NodeModel> &nodes)
{
    // The controller ignores the list object it already holds; so do the lookups here.
    if (nodes.constData() == m_controller->nodes().constData() &&
        nodes.size() == m_controller->nodes().size())
        return;
    m_controller->setNodes(nodes);
    ++m_revision;
    m_firstById.clear();
    m_firstById.reserve(nodes.size());
    QSet<QString> present;
    present.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        if (!m_firstById.contains(node.id))
            m_firstById.insert(node.id, node);
        present.insert(node.id);
    }
    // Cards of removed ids go; the others keep their measured layout until their node changes.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = m_cards.erase(it);
    }
    update();
}

void CanvasArea::setCommentBoxes(const QList<CommentBoxModel> &boxes)
{
    m_commentBoxes = boxes;
    m_controller->setCommentBoxes(boxes);
    update();
}

void CanvasArea::setCanvasSize(QSizeF size)
{
    ++m_revision;
    m_canvasSize = size;
    m_controller->setCanvasSize(size);
    update();
}

void CanvasArea::setToolMode(CanvasToolMode mode)
{
    m_controller->setToolMode(mode);
    setCursor(m_controller->cursorShape());
}

void CanvasArea::setShowGrid(bool on)
{
    ++m_revision;
    m_showGrid = on;
    update();
}

void CanvasArea::setAnimation(bool on)
{
    m_controller->setAnimation(on);
    syncFrameTimer();
    update();
}

void CanvasArea::setAnimationSpeed(double seconds)
{
    m_controller->setAnimationSpeed(seconds);
    syncFrameTimer();
}

void CanvasArea::setCanvasColor(const QColor &color)
{
    ++m_revision;
    m_canvasColor = color;
    update();
}

void CanvasArea::setBlurEffect(bool on)
{
    m_blurEffect = on;
    update();
}

QTransform CanvasArea::viewTransform() const
{
    const ViewportTransform &m = m_viewport->value();
    return QTransform(m.entry(0), m.entry(1), m.entry(4), m.entry(5), m.entry(12), m.entry(13));
}

void CanvasArea::syncFrameTimer()
{
    const bool needed = m_controller->isMarkerClockRunning() || m_controller->isGliding();
    if (needed && !m_frameTimer.isActive()) {
        m_frameClock.start();
        m_frameTimer.start();
    } else if (!needed && m_frameTimer.isActive()) {
        m_frameTimer.stop();
    }
}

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

NodeWidget &CanvasArea::cardFor(int nodeIndex)
{
    const NodeModel &node = m_controller->nodes().at(nodeIndex);
    std::shared_ptr<NodeWidget> &card = m_cards[node.id];
    if (!card) {
        card = std::make_shared<NodeWidget>(node, m_controller->effectivePosition(nodeIndex));
        NodeWidget::Callbacks callbacks;
        callbacks.locate = [this](const QString &id) { m_controller->_locateNode(id); };
        card->setCallbacks(std::move(callbacks));
    }
    // The card measures itself again only when the node value or its dependencies change.
    card->update(node, m_firstById, m_controller->effectivePosition(nodeIndex),
                 m_controller->isSelected(node.id), m_blurEffect);
    return *card;
}

void CanvasArea::paintHint(QPainter &painter) const
{
    const QString text = QStringLiteral("Right-click to\ncreate a node");
    painter.setFont(Theme::textFont(600));
    painter.setPen(kHintColor);
    const QFontMetricsF metrics(painter.font());
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text);
    const QRectF area(0, 0, m_canvasSize.width(), m_canvasSize.height() - 2000);
    QRectF placed(QPointF(0, 0), box.size());
    placed.moveCenter(area.center());
    painter.drawText(placed, Qt::AlignLeft, text);
}

QTransform CanvasArea::deviceTransform(qreal devicePixelRatio) const
{
    // Translations snap to whole device pixels, so that a cached base layer lines up exactly
    // with what is drawn over it.
    const QTransform view = viewTransform() * QTransform::fromScale(devicePixelRatio,
                                                                     devicePixelRatio);
    return QTransform(view.m11(), view.m12(), view.m21(), view.m22(), std::round(view.dx()),
                      std::round(view.dy()));
}

void CanvasArea::paintCanvas(QPainter &painter, QSizeF viewSize)
{
    painter.save();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Device pixels from here on, whatever the device's pixel ratio.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
    paintLayers(painter, deviceTransform(ratio), viewSize * ratio, Layers::all, {});
    painter.restore();
}

void CanvasArea::paintLayers(QPainter &painter, const QTransform &toDevice, QSizeF deviceSize,
                             Layers layers, const QList<bool> &live)
{
    const QTransform outside = painter.worldTransform();
    const bool base = layers != Layers::live;
    const bool onTop = layers != Layers::base;
    if (base)
        painter.fillRect(QRectF(QPointF(0, 0), deviceSize), m_canvasColor);
    painter.setWorldTransform(toDevice, true);
    const QRectF content(QPointF(0, 0), m_canvasSize);
    painter.setClipRect(content);
    if (base)
        painter.fillRect(content, m_canvasColor);

    bool invertible = false;
    const QTransform fromDevice = painter.worldTransform().inverted(&invertible);
    const QRectF inView =
        invertible ? fromDevice.mapRect(QRectF(outside.mapRect(QRectF(QPointF(0, 0), deviceSize))))
                         .intersected(content)
                   : QRectF();
    // A null rectangle asks the painters for everything.
    const QRectF visible = m_culling ? inView : QRectF();
    if (inView.isEmpty())
        return;

    if (base && m_showGrid)
        GridPainter(m_canvasSize).paint(painter, visible);
    const QList<NodeModel> &nodes = m_controller->nodes();
    if (base && nodes.isEmpty())
        paintHint(painter);

    // Curves and tiny cards go straight into the frame's pixels where it can take them.
    const double scale = CanvasPens::deviceScale(painter);
    std::optional<OverviewRasterizer> rasterizer;
    if (OverviewRasterizer::canDrawInto(painter.device()) && scale > 0) {
        const QRectF area = painter.deviceTransform().mapRect(inView);
        const QRect clip(QPoint(int(std::ceil(area.left())), int(std::ceil(area.top()))),
                         QPoint(int(std::floor(area.right())) - 1,
                                int(std::floor(area.bottom())) - 1));
        rasterizer.emplace(*static_cast<QImage *>(painter.device()), painter.deviceTransform(),
                           clip);
    }

    // The base layer holds the connections of nodes that stay put; those of the nodes being
    // dragged ("live") are drawn over it frame by frame.
    const QList<LinkModel> &links = m_controller->_dependencyConnections();
    const QList<CanvasController::ConnectionEnds> &ends = m_controller->connectionEnds();
    const bool showEnds = ConnectionPainter::showsEnds(scale);
    for (const CanvasController::ConnectionEnds &link : ends) {
        if (layers != Layers::all) {
            const bool moving = !live.isEmpty() && (live.at(link.from) || live.at(link.to));
            if (moving != (layers == Layers::live))
                continue;
        }
        const QPointF start = connectionStart(m_controller->effectivePosition(link.from));
        const QPointF end = connectionEnd(m_controller->effectivePosition(link.to));
        const ConnectionPainter connection(start, end, QColor::fromRgba(nodes.at(link.from).color));
        if (m_culling && !connection.bounds().intersects(visible))
            continue;
        if (rasterizer) {
            connection.paintCurve(*rasterizer, visible);
            if (showEnds)
                connection.paintEnds(painter, visible);
        } else {
            connection.paint(painter, visible);
        }
    }
    if (!onTop)
        return;

    // The markers layer shows only while animation is on.
    if (m_controller->isMarkerClockRunning())
        AnimatedMarkersPainter(links, m_controller->markerProgress(), m_firstById,
                               m_controller->dragPositions())
            .paint(painter, visible);

    // Cards: a footprint reaches 8 units past the nominal box, and a card may be taller than
    // its nominal 150 units, so look a little wider than the view.
    QList<int> shown;
    if (m_culling) {
        shown = m_controller->nodesIn(visible.adjusted(-8, -400, 8, 8));
    } else {
        shown.reserve(nodes.size());
        for (int i = 0; i < nodes.size(); ++i)
            shown.append(i);
    }
    const bool tinyCards = rasterizer && kCardWidthPx * scale < kTinyCardPixels;
    const bool detailed = scale >= NodeWidget::kDetailScale;
    for (int index : shown) {
        if (tinyCards) {
            const NodeModel &node = nodes.at(index);
            const auto card = m_cards.constFind(node.id);
            NodeWidget::paintTiny(*rasterizer, node, m_controller->effectivePosition(index),
                                  m_controller->isSelected(node.id),
                                  card == m_cards.cend() ? std::nullopt
                                                         : card.value()->measuredHeight());
            continue;
        }
        NodeWidget &card = cardFor(index);
        // The detailed look measures the card anyway; the simple one needs no measuring.
        const QRectF bounds = detailed ? card.footprint() : card.paintBounds();
        if (m_culling && !bounds.intersects(visible))
            continue;
        card.paint(painter);
        if (const std::optional<qreal> height = card.measuredHeight(); height > m_tallestCard) {
            m_tallestCard = *height;
            m_controller->setTallestDrawnCard(m_tallestCard);
        }
    }

    if (const std::optional<QRectF> marquee = m_controller->marqueeRect())
        MarqueeSelectionPainter(*marquee).paint(painter);
}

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

bool CanvasArea::BaseLayer::covers(qreal scale, const QRect &need, quint64 revision,
                                   const QList<bool> &live) const
{
    return !image.isNull() && this->scale == scale && this->revision == revision &&
           this->live == live && QRect(origin, image.size()).contains(need);
}

void CanvasArea::renderBase(const QTransform &toDevice, QSize deviceSize, const QRect &need,
                            const QList<bool> &live)
{
    const qreal scale = toDevice.m11();
    // A pan keeps the scale: then draw a margin around the view, so that the next frames only
    // copy. After a zoom only the view itself, as the next frame may well zoom again.
    const bool panned = !m_base.image.isNull() && m_base.scale == scale;
    const int marginX = panned ? deviceSize.width() / 4 : 0;
    const int marginY = panned ? deviceSize.height() / 4 : 0;
    const QRect region = need.adjusted(-marginX, -marginY, marginX, marginY);
    if (m_base.image.size() != region.size())
        m_base.image = QImage(region.size(), QImage::Format_RGB32);
    QPainter painter(&m_base.image);
    const QTransform toImage(scale, 0, 0, scale, -region.x(), -region.y());
    paintLayers(painter, toImage, QSizeF(region.size()), Layers::base, live);
    m_base.scale = scale;
    m_base.origin = region.topLeft();
    m_base.revision = m_revision;
    m_base.live = live;
}

const QImage &CanvasArea::renderFrame(QSize viewSize, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(viewSize) * devicePixelRatio).toSize();
    if (m_frame.size() != pixels)
        m_frame = QImage(pixels, QImage::Format_RGB32);
    if (m_frame.isNull())
        return m_frame;
    const QTransform toDevice = deviceTransform(devicePixelRatio);
    const bool cached = usesBaseLayer();
    // While the scale keeps changing (a wheel or pinch zoom), a large map shows its last base
    // layer stretched and draws it sharp once the zoom rests.
    bool zooming = false;
    if (cached && toDevice.m11() != m_lastScale) {
        m_lastScale = toDevice.m11();
        zooming = true;
        m_zoomSettle.start();
    }
    PaintThread::run([&] {
        if (!cached) {
            QPainter painter(&m_frame);
            paintLayers(painter, toDevice, QSizeF(pixels), Layers::all, {});
            return;
        }
        // The view's pixels in the base layer's terms: canvas units times the scale.
        const QRect need(QPoint(int(-toDevice.dx()), int(-toDevice.dy())), pixels);
        const QList<bool> live = liveNodes();
        QPainter painter(&m_frame);
        if (m_base.covers(toDevice.m11(), need, m_revision, live)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), m_base.image,
                              QRect(need.topLeft() - m_base.origin, need.size()));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else if (zooming && m_base.revision == m_revision && m_base.live == live &&
                   !m_base.image.isNull()) {
            const qreal stretch = toDevice.m11() / m_base.scale;
            painter.fillRect(m_frame.rect(), m_canvasColor);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(QTransform(stretch, 0, 0, stretch,
                                            m_base.origin.x() * stretch + toDevice.dx(),
                                            m_base.origin.y() * stretch + toDevice.dy()));
            painter.drawImage(QPoint(0, 0), m_base.image);
            painter.restore();
        } else {
            painter.end();
            renderBase(toDevice, pixels, need, live);
            painter.begin(&m_frame);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), m_base.image,
                              QRect(need.topLeft() - m_base.origin, need.size()));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        paintLayers(painter, toDevice, QSizeF(pixels), Layers::live, live);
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
    // The right click also opens the editor's context menu.
    if (event->button() == Qt::RightButton)
        event->ignore();
}

void CanvasArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF canvasPoint = m_viewport->value().mapToCanvas(event->position());
    // The topmost card under the point takes the double click.
    const int hit = m_controller->cardAt(canvasPoint);
    if (hit >= 0 && cardFor(hit).handleDoubleClick(canvasPoint))
        return;
    // Otherwise the second press of a double click counts as an ordinary press.
    m_controller->pointerDown(pointerEvent(event));
}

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
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_controller->pinch(gesture->position(), 1.0 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace nodara
