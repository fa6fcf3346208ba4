#pragma once

#include "canvas/mini_map_painter.h"
#include "editor/frosted_panel.h"

#include <QtGui/QImage>

#include <optional>

namespace nodara {

// The minimap floating over the canvas area's bottom right: an overview of the whole canvas in
// a 150 × 150 box. A picture only: it takes no clicks and does not show the current view. The
// picture is drawn into an image when its inputs or the panel change, not with every frame of
// the canvas under it (which repaints the panel too).
class MiniMapPanel : public FrostedPanel {
    Q_OBJECT

public:
    static constexpr int kRight = 20;
    static constexpr int kBottom = 10;
    static constexpr int kBoxSize = 150;

    explicit MiniMapPanel(CanvasArea *canvas);

    // The painter's inputs, given at every rebuild of the editor; unchanged ones keep the image.
    void setInputs(const QList<NodeModel> &nodes, const QList<LinkModel> &connections,
                   QSizeF canvasSize);

    // The drawing area (inside the box's border) in the panel's coordinates.
    QRect drawingArea() const { return insideRect(); }
    // The picture as last drawn, the panel's size at its device pixel ratio (null before the
    // first paint), and how many times it has been drawn.
    const QImage &picture() const { return m_picture; }
    int picturesDrawn() const { return m_picturesDrawn; }
    // Draws the picture again if its inputs or the pixel ratio changed.
    void refreshPicture(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<MiniMapPainter> m_painter;
    bool m_stale = true;
    QImage m_picture;
    int m_picturesDrawn = 0;
};

} // namespace nodara
