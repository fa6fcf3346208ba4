#pragma once

#include <QtCore/QRectF>

class QImage;
class QPainter;

namespace nodara {

// Blurs what has already been painted under a rounded rectangle, as frosted glass does. Reads
// the pixels back from the painter's device, so it works when that device is an image (the
// canvas paints its frames into one); on other devices it leaves the backdrop as it is.
class BackdropBlur {
public:
    // `rect`, `radius` and `sigma` are in the painter's current coordinates.
    static void paint(QPainter &painter, const QRectF &rect, qreal radius, qreal sigma);
    // A Gaussian blur of `sigma` pixels approximated by three box blurs, in place; the image
    // must be 32 bits per pixel. Pixels beyond the edges count as the edge pixels.
    static void blur(QImage &image, qreal sigma);
};

} // namespace nodara
