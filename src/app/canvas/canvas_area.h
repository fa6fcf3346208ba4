#pragma once

#include "canvas/canvas_controller.h"
#include "canvas/comment_box_editor.h"
#include "model/canvas_tool_mode.h"
#include "model/comment_box_model.h"
#include "model/node_model.h"
#include "model/project_model.h"
#include "render/canvas_base_layer.h"
#include "render/comment_box_view.h"
#include "render/node_card.h"
#include "render/theme.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTransform>
#include <QtWidgets/QWidget>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class QWheelEvent;

namespace nodara {

class NodeSelection;
class Plan;
class OverviewRasterizer;
class ViewportHolder;

// The editor's drawing surface: forwards pointer and wheel input to its CanvasController and
// paints the canvas layers under the viewport transform, only where the view can see them.
class CanvasArea : public QWidget {
    Q_OBJECT

public:
    // Frames of the marker clock and the glide.
    static constexpr int kFrameIntervalMs = 16;
    // How far one line of a mouse wheel's scroll goes, logical pixels.
    static constexpr double kWheelLinePixels = 20;
    // A changed map's base layer is drawn at once when the last one took at most this long,
    // else in the background.
    static constexpr qint64 kDrawBaseAtOnceMs = 50;

    // The selection is the editor's, shared with its other views.
    CanvasArea(ViewportHolder *viewport, NodeSelection *selection, QWidget *parent = nullptr);
    ~CanvasArea() override;

    // Inputs from the editor. A value equal to the one held changes nothing: no redraw, and the
    // kept base layer stays.
    void setNodes(const QList<NodeModel> &nodes);
    // The node list after `change`, with its index: only what changed is looked at again.
    void followNodes(const QList<NodeModel> &nodes, const NodeIndex &index,
                     const NodeListChange &change);
    void setCommentBoxes(const QList<CommentBoxModel> &boxes);
    void setCanvasSize(QSizeF size);
    void setToolMode(CanvasToolMode mode);
    void setShowGrid(bool on);
    void setAnimation(bool on);
    void setAnimationSpeed(double seconds);
    void setCanvasColor(const QColor &color);
    void setBlurEffect(bool on);
    // Where the plan of the shown nodes comes from (asked at each frame that shows it), and
    // whether to show it: critical and loop arrows, and the cards' status marks.
    void setPlanSource(std::function<const Plan &()> source);
    void setShowPlan(bool on);
    bool showsPlan() const { return m_showPlan; }
    // What the cards report: taps, and the detail view's and context menu's requests. Locating a
    // dependency stays with the canvas, whatever `callbacks.locate` holds.
    void setCardCallbacks(NodeCard::Callbacks callbacks);
    // What every card reports through.
    const NodeCard::Callbacks &cardCallbacks() const { return *m_cardCallbacks; }

    // A child laid over the canvas as frosted glass: every frame blurs the canvas under it (its
    // rectangle with corners of `radius`, by a blur of `sigma`, logical pixels) while it shows.
    void addFrostedPanel(QWidget *panel, qreal radius, qreal sigma);

    CanvasController *controller() const { return m_controller; }
    // Maps with this many nodes keep their base layer (see CanvasBaseLayer) between frames.
    static constexpr int kBaseLayerFromNodes = 500;

    // Painting everything, visible or not, every frame: the reference for measuring the
    // culling and the base layer.
    void setCullingEnabled(bool on);
    bool isFrameTimerActive() const { return m_frameTimer.isActive(); }
    // Cards built so far (one per node id that has been visible).
    qsizetype cardCount() const { return m_cards.size(); }
    // The text editor over the comment box being edited, or null.
    CommentBoxEditor *commentEditor() const { return m_commentEditor; }
    // The hover text of a comment box's control under a point of the view, or nothing.
    QString toolTipAt(QPointF viewPosition) const;

    QTransform viewTransform() const;
    // A large map's base layer is being drawn in the background.
    bool isDrawingBase() const { return m_pendingBase.has_value(); }
    // How many base layers have been drawn so far (at once or in the background).
    int baseLayersDrawn() const { return m_baseLayersDrawn; }
    // The wheel's vertical scroll in logical pixels (positive scrolls down).
    static double wheelScrollPixels(const QWheelEvent &event);
    // Paints one whole frame of the canvas, no base layer kept, at `viewSize` logical pixels.
    void paintCanvas(QPainter &painter, QSizeF viewSize);
    // Renders the frame the widget shows, at `viewSize` logical pixels and the device pixel
    // ratio, into an image kept between frames (painted off the GUI thread, see PaintThread).
    const QImage &renderFrame(QSize viewSize, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The node list was replaced or changed: the cards of ids no longer present go.
    void nodesChanged(bool reordered);
    void syncFrameTimer();
    void onFrame();
    NodeCard &cardFor(int nodeIndex);
    // Comment boxes: drawn between the markers and the cards, only those in view.
    void paintCommentBoxes(QPainter &painter, const QRectF &visible);
    // At the smallest scales the base layer holds the boxes but the one under a gesture.
    void paintTinyLiveCommentBox(OverviewRasterizer &rasterizer, const CanvasScene &scene);
    CommentBoxView &commentViewFor(const CommentBoxModel &box);
    std::optional<CommentBoxModel> editedCommentBox() const;
    void openCommentEditor(const QString &id);
    void closeCommentEditor();
    // Lays the editor over the box's text at the current view, with the record's text.
    void syncCommentEditor();

    // Blurs the frame under each frosted panel that shows; the painter draws device pixels.
    struct Frost {
        QRectF rect;
        qreal radius;
        qreal sigma;
    };
    QList<Frost> shownFrosts() const;
    static void frost(QPainter &painter, qreal devicePixelRatio, const QList<Frost> &frosts);

    // The view transform in device pixels, its translation snapped to whole pixels.
    QTransform deviceTransform(qreal devicePixelRatio) const;
    // What the lower layers show now; `live` flags the nodes being dragged.
    CanvasScene scene(QList<bool> live) const;
    QList<bool> liveNodes() const;
    // The layers over the base layer: the connections of live nodes, markers, cards, marquee.
    // `zooming`: the base layer is shown stretched, and so are the cards' kept faces.
    void paintOnTop(QPainter &painter, const QTransform &toDevice, QSizeF deviceSize, bool zooming,
                    const CanvasScene &scene);
    bool usesBaseLayer() const
    {
        return m_culling && m_controller->nodes().size() >= kBaseLayerFromNodes;
    }

    // The base layer of a large map, in device pixels at one scale: pans copy from it, and it
    // is drawn again when the map, the scale or the nodes being dragged change, or when the
    // view leaves it.
    struct BaseLayer {
        QImage image;
        qreal scale = 0;
        // Where the image's top-left pixel lies, in canvas units times the scale.
        QPoint origin;
        quint64 revision = 0;
        // The selection it shows, when it holds the cards.
        quint64 selection = 0;
        QList<bool> live;
        // The comment boxes it shows, when it holds them.
        quint64 comments = 0;
        QString liveComment;
        qint64 drawMs = 0;

        bool shows(quint64 revision, quint64 selection, const CanvasScene &now) const;
        bool covers(qreal scale, const QRect &need) const;
    };
    // Draws a base layer; any thread.
    static BaseLayer drawBase(const CanvasScene &scene, qreal scale, const QRect &region,
                              quint64 revision, quint64 selection);
    // Draws one in the background; the next frame after it is ready shows it.
    void startBase(CanvasScene scene, qreal scale, const QRect &region);
    void adoptPendingBase();

    ViewportHolder *m_viewport;
    CanvasController *m_controller;
    QList<CommentBoxModel> m_commentBoxes;
    QSizeF m_canvasSize = defaultCanvasSize();
    bool m_showGrid = true;
    bool m_blurEffect = false;
    std::function<const Plan &()> m_planSource;
    bool m_showPlan = false;
    bool m_culling = true;
    QColor m_canvasColor = Theme::defaultCanvas;
    struct FrostedChild {
        QPointer<QWidget> widget;
        qreal radius;
        qreal sigma;
    };
    QList<FrostedChild> m_frostedPanels;
    // Shared by every card, so that new callbacks reach the cards already built.
    std::shared_ptr<NodeCard::Callbacks> m_cardCallbacks;

    QHash<QString, std::shared_ptr<NodeCard>> m_cards;
    QHash<QString, std::shared_ptr<CommentBoxView>> m_commentViews;
    QPointer<CommentBoxEditor> m_commentEditor;
    // The text of the record the editor last took.
    QString m_editorRecordText;
    // The cards that keep an image of their face: those painted in the last frame.
    QSet<QString> m_facedCards;

    QImage m_frame;
    BaseLayer m_base;
    std::optional<std::future<BaseLayer>> m_pendingBase;
    int m_baseLayersDrawn = 0;
    // Counts the changes to what the base layer shows.
    quint64 m_revision = 1;
    // Counts the changes to the comment box records (which it shows at the smallest scales).
    quint64 m_commentRevision = 1;
    quint64 m_selectionRevision = 1;
    // The tallest card box measured so far, for hit tests on tall cards.
    qreal m_tallestCard = 0;
    QTimer m_frameTimer;
    // A click on a dependency chip opens the card's detail view only once no double click
    // (which locates the dependency instead) can follow it.
    QTimer m_chipTapTimer;
    QString m_chipTapId;
    QPointF m_pressCanvasPoint;
    QElapsedTimer m_frameClock;
};

} // namespace nodara
