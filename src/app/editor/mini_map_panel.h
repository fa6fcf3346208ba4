#pragma once

#include "editor/frosted_panel.h"
#include "render/mini_map_painter.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <future>
#include <optional>

namespace nodara {

class ViewportHolder;

// The minimap floating over the canvas area's bottom right: an overview of the whole canvas in
// a 150 × 150 box, with the part of the canvas in view outlined. A press or drag on it asks for
// the view to be centred there (steered). The picture is drawn into an image when its inputs or the
// panel change, not with every frame of the canvas under it (which repaints the panel too). A large
// map's picture is drawn in the background, so that an edit does not hold up the editor: the old
// picture stays up until the new one is ready.
class MiniMapPanel : public FrostedPanel {
    Q_OBJECT

public:
    static constexpr int kRight = 20;
    static constexpr int kBottom = 10;
    static constexpr int kBoxSize = 150;
    // From this many nodes on, a picture takes about a frame's time or more (some 3.5 µs a node
    // with its connection, measured on a 100k-node map): drawn in the background. Below, at
    // once, so that an edit shows in the next frame.
    static constexpr int kDrawInBackgroundFromNodes = 5000;
    static constexpr qreal kViewOutlineWidth = 1.5;

    explicit MiniMapPanel(CanvasArea *canvas);
    ~MiniMapPanel() override;

    // The painter's inputs; unchanged ones keep the image. With `change`, the nodes are the
    // last ones given after that change, and only the changed nodes are compared.
    void setInputs(const QList<NodeModel> &nodes, const QList<NodeIndex::LinkEnds> &connections,
                   QSizeF canvasSize, const NodeListChange &change = {});

    // The drawing area in the panel's coordinates: inside the box's border, kept far enough
    // from it that a dot at the canvas's corner shows whole within the rounded corner.
    static constexpr int kDotInset = 5;
    static_assert(kDotInset >= MiniMapPainter::kDotRadius + 1, "a dot would touch the border");
    QRect drawingArea() const
    {
        return insideRect().adjusted(kDotInset, kDotInset, -kDotInset, -kDotInset);
    }
    // The picture as last drawn, the panel's size at its device pixel ratio (null before the
    // first paint), and how many times it has been drawn.
    const QImage &picture() const { return m_picture; }
    int picturesDrawn() const { return m_picturesDrawn; }
    // Draws the picture again if its inputs or the pixel ratio changed: at once for a small
    // map, otherwise in the background (the panel repaints when it is ready).
    void refreshPicture(qreal devicePixelRatio);
    // Whether a picture is being drawn in the background.
    bool isDrawing() const { return m_pending.has_value(); }
    // The view whose visible part of the canvas (the canvas area under the panel, through
    // `viewport`) is outlined over the picture.
    void setViewport(const ViewportHolder *viewport);
    // That part, in canvas units; empty without a viewport.
    QRectF visibleCanvas() const;
    // Where the canvas point lies in the panel, and the canvas point under a panel point.
    QPointF toPanel(QPointF canvasPoint) const;
    QPointF toCanvas(QPointF panelPoint) const;

signals:
    // The user pressed or dragged on the minimap: the view should centre on this canvas point.
    void steered(QPointF canvasPoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // What one drawing needs; copied, so the GUI thread may go on changing the panel's own.
    struct Request {
        MiniMapPainter painter;
        QSize pixels;
        qreal devicePixelRatio;
        QRect area;
        QImage draw() const;
    };
    void startDrawing(Request request);
    void adoptPending();

    std::optional<MiniMapPainter> m_painter;
    QSizeF m_canvasSize;
    QPointer<const ViewportHolder> m_viewport;
    bool m_stale = true;
    QImage m_picture;
    int m_picturesDrawn = 0;
    // One drawing in the background at a time; inputs that change meanwhile wait for it and
    // then start the next, so the latest inputs always win.
    std::optional<std::future<QImage>> m_pending;
};

} // namespace nodara
