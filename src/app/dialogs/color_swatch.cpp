/*
 * Draws a round colour button in two forms: a checkable circle that shows a ring when checked, and
 * a circle with its name written below, made by named(). The m_showsName flag separates them in
 * both sizing and painting, and circleRect() places the circle for either.
 */
#include "dialogs/color_swatch.h"

#include "render/theme.h"

#include <QtGui/QFontMetrics>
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

ColorSwatch *ColorSwatch::named(const QColor &color, const QString &name, int circleDiameter,
                                QWidget *parent)
{
    auto *swatch = new ColorSwatch(color, name, parent);
    swatch->setCheckable(false);
    // The name shows: no tooltip repeats it.
    swatch->setToolTip(QString());
    swatch->setText(name);
    swatch->setFont(Theme::textFont(namePixelSize));
    swatch->m_diameter = circleDiameter;
    swatch->m_showsName = true;
    // Comes last because sizeHint() reads the text, font, diameter and name flag set above;
    // measured earlier, the fixed size would not fit the name.
    swatch->setFixedSize(swatch->sizeHint());
    return swatch;
}

QSize ColorSwatch::sizeHint() const
{
    if (!m_showsName)
        return {m_diameter, m_diameter};
    const QFontMetrics metrics(font());
    return {qMax(m_diameter, metrics.horizontalAdvance(text())),
            m_diameter + nameGap + metrics.height()};
}

QRectF ColorSwatch::circleRect() const
{
    // Centres the circle when the name is wider: a 40 pixel circle in a 60 pixel widget starts at
    // x = 10. It stays at the top, leaving the room below for the name.
    return {(width() - m_diameter) / 2.0, 0, qreal(m_diameter), qreal(m_diameter)};
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const QRectF circle = circleRect();
    painter.drawEllipse(circle);
    // A named swatch cannot be checked, so it carries the ring at all times.
    if (isChecked() || m_showsName) {
        // The ring lies inside the circle, as a border would.
        const qreal inset = ringWidth / 2.0;
        painter.setPen(QPen(Theme::white, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    if (m_showsName) {
        painter.setPen(Theme::white);
        painter.drawText(QRectF(0, m_diameter + nameGap, width(), height() - m_diameter - nameGap),
                         Qt::AlignHCenter | Qt::AlignTop, text());
    }
}

} // namespace nodara
