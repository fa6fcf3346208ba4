#pragma once

#include "model/project_model.h"
#include "render/canvas_base_layer.h"
#include "render/node_card.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <vector>

class QPainter;

namespace nodara {

// A whole map drawn by the canvas's own painters, as the canvas shows it at a scale: the
// background, the grid if asked for, the connections, the comment boxes and the cards; no
// selection, no markers, no hint, nothing culled. For pictures that leave the application.
class MapPicture {
public:
    // Canvas units around the drawn map, and the corner of the canvas an empty map shows.
    static constexpr qreal kMargin = 40;
    static constexpr QSizeF kEmptySize{400, 300};

    // `background` invalid: the default canvas colour.
    MapPicture(const ProjectModel &project, bool grid, const QColor &background = QColor());

    // The canvas units the picture shows: every card's footprint and every comment box, with
    // kMargin around them. Cards not measured yet count at the nominal card's size, as the
    // canvas draws them without detail.
    QRectF area() const;
    // Measures every card, as drawing them in detail does; the area then follows the real
    // card heights.
    void measureCards();
    // Paints the area at `deviceScale` device units per canvas unit onto the device, whose
    // top-left corner lies at `deviceOrigin` in the whole picture (a band of it may be painted
    // on its own); the painter's world transform must be the identity. Bands may be painted on
    // several threads at once only where the cards show no detail (no text, no shadows).
    void paint(QPainter &painter, qreal deviceScale, QPointF deviceOrigin = {}) const;

private:
    CanvasScene m_scene;
    std::vector<NodeCard> m_cards;
};

} // namespace nodara
