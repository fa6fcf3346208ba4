/*
 * Draws square pixmaps and wraps them as icons. Both functions paint in logical pixels on a
 * transparent canvas from the same helper, then register one pixmap for several icon modes.
 */
#include "shell/glyph_icon.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace nodara {

namespace {

constexpr qreal kPixelRatio = 2.0;

QPixmap canvas(int size)
{
    // A size of 24 allocates 48 by 48 device pixels; the ratio set next lets painters keep using
    // coordinates from 0 to 24.
    QPixmap pixmap(QSize(size, size) * kPixelRatio);
    pixmap.setDevicePixelRatio(kPixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon glyphIcon(MaterialIcon glyph, int pixelSize, const QColor &color)
{
    QPixmap pixmap = canvas(pixelSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Theme::iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter, Theme::glyph(glyph));
    // Painting must end before the icon takes its copies of the pixmap.
    painter.end();
    QIcon icon;
    // The same look when disabled or active: the control's own style shows those states.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Active);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

QIcon dotIcon(const QColor &color, int diameter, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A dot of 8 in a square of 20 starts at 6, leaving equal room on both sides.
    const qreal offset = (size - diameter) / 2.0;
    painter.drawEllipse(QRectF(offset, offset, diameter, diameter));
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Active);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace nodara
