#include "dialogs/color_swatch.h"

#include "shell/theme.h"

#include <QtGui/QPainter>

namespace nodara {

ColorSwatch::ColorSwatch(const QColor &color, const QString &name, QWidget *parent)
    : QAbstractButton(parent), m_color(color)
{
    setCheckable(true);
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(diameter, diameter);
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
    if (isChecked()) {
        // The ring lies inside the circle, as a border would.
        const qreal inset = ringWidth / 2.0;
        painter.setPen(QPen(Theme::white, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace nodara
