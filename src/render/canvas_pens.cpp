#include "render/canvas_pens.h"

#include <QtGui/QPainter>

#include <cmath>

namespace nodara {

QPen CanvasPens::pen(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void CanvasPens::prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QColor CanvasPens::withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QColor CanvasPens::withAlpha(quint32 argb, int alpha)
{
    return withAlpha(QColor::fromRgba(argb), alpha);
}

qreal CanvasPens::deviceScale(const QPainter &painter)
{
    // The canvas transform is a uniform scale; the root of the determinant reads it for any
    // rotation-free transform.
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

} // namespace nodara
