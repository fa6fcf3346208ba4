#pragma once

#include <QtGui/QColor>
#include <QtGui/QPen>

class QPainter;

namespace nodara {

// The pen rules every canvas painter shares: anti-aliasing, butt ends, mitred joins, and the
// colour helpers for "colour C at alpha a".
class CanvasPens {
public:
    static QPen pen(const QColor &color, qreal width);
    // Anti-aliasing on, no brush, default composition.
    static void prepare(QPainter &painter);
    static QColor withAlpha(QColor color, int alpha);
    static QColor withAlpha(quint32 argb, int alpha);
    // How many device pixels one canvas unit spans under the painter's transform.
    static qreal deviceScale(const QPainter &painter);
};

} // namespace nodara
