#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>

class QPainter;

namespace nodara {

// Soft shadows under rounded boxes, blurred once per colour, size and radius and then reused:
// a frame draws one cached image per card instead of blurring.
class CardShadow {
public:
    // Paints the shadow of a box with corner `radius`, no offset and no spread, with the given
    // blur radius (the box's outline blurred with sigma = 0.57735·blurRadius + 0.5), clipped to
    // the box grown by `clipMargin` with corners of `clipRadius`.
    static void paint(QPainter &painter, const QRectF &box, qreal radius, const QColor &color,
                      qreal blurRadius, qreal clipMargin, qreal clipRadius);
    // Pixels the shadow reaches beyond the box.
    static qreal extent(qreal blurRadius);
};

} // namespace nodara
