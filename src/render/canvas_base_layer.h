#pragma once

#include "model/comment_box_model.h"
#include "model/node_model.h"
#include "render/overview_rasterizer.h"
#include "rules/node_index.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtGui/QColor>
#include <QtGui/QTransform>

#include <optional>

class QPainter;

namespace nodara {

// What the canvas's lower layers show, copied (the lists are shared, not duplicated) so that
// they can be drawn on another thread while the user goes on.
struct CanvasScene {
    QList<NodeModel> nodes;
    // Per node index, its effective position.
    QList<QPointF> positions;
    QList<NodeIndex::LinkEnds> connections;
    // Per node index, whether it is being dragged; empty when none is.
    QList<bool> live;
    // The selected node ids.
    QSet<QString> selected;
    QSizeF canvasSize;
    QColor canvasColor;
    bool showGrid = true;
    // The hint an empty canvas shows; a picture of the map leaves it out.
    bool showHint = true;
    // Off: everything is drawn, visible or not.
    bool culling = true;
    // The comment box records, and the id of the one a gesture moves or resizes (drawn over
    // the base layer from the gesture's own geometry); counts the changes to the records.
    QList<CommentBoxModel> commentBoxes;
    QString liveCommentBox;
    quint64 commentRevision = 0;
};

// The canvas layers under the markers and cards: the fill, the grid, the hint on an empty
// canvas and the dependency connections; and, when the cards are a few pixels in size, the
// comment boxes and the cards too (what lies between them and the connections is too small to
// see at that size). A
// large map keeps them as an image between frames (the "base layer"), without the nodes being
// dragged and their connections, which are drawn over it frame by frame.
class CanvasBaseLayer {
public:
    // The part of the canvas in view when the painter's world transform is set to the canvas's
    // and the device shows `deviceSize` pixels under `outside`; empty when nothing is.
    static QRectF visibleCanvas(const QPainter &painter, const QTransform &outside,
                                QSizeF deviceSize, QSizeF canvasSize);
    // Draws curves and tiny cards straight into the painter's image, when it is one that can
    // take them; `inView` in canvas units.
    static std::optional<OverviewRasterizer> rasterizerFor(QPainter &painter, const QRectF &inView);

    // Paints the layers into `deviceSize` device pixels: the painter's transform maps device
    // pixels, `toDevice` maps the canvas onto them. Leaves out the connections of live nodes.
    static void paint(QPainter &painter, const QTransform &toDevice, QSizeF deviceSize,
                      const CanvasScene &scene);
    // The connections, in list order: those that touch a live node (`moving`), or the others.
    // The painter's world transform is the canvas's.
    static void paintConnections(QPainter &painter, OverviewRasterizer *rasterizer,
                                 const QRectF &visible, const CanvasScene &scene, bool moving);
    static void paintHint(QPainter &painter, QSizeF canvasSize);
    // The tiny cards of the nodes in view, in list order: those of live nodes (`moving`), or the
    // others.
    static void paintTinyCards(OverviewRasterizer &rasterizer, const QRectF &visible,
                               const CanvasScene &scene, bool moving);
    // The tiny comment boxes in view, in list order, but the one a gesture holds (drawn over
    // the base layer).
    static void paintTinyCommentBoxes(OverviewRasterizer &rasterizer, const QRectF &visible,
                                      const CanvasScene &scene);
    // Whether the base layer holds the cards (and the comment boxes) at this scale.
    static bool holdsCards(qreal deviceScale);
};

} // namespace nodara
