/*
 * Draws a switch on top of QAbstractButton, which handles clicks, keys and the checked state.
 * paintEvent reads that state to choose the colours and the side on which the thumb sits.
 */
#include "shell/toggle_switch.h"

#include "render/theme.h"

#include <QtGui/QPainter>

namespace nodara {

ToggleSwitch::ToggleSwitch(const QColor &onColor, QWidget *parent)
    : QAbstractButton(parent), m_onColor(onColor)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The fixed policy makes layouts keep the size from sizeHint, 36 by 20.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {trackWidth, trackHeight};
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The half-pixel inset leaves room for the one-pixel focus ring, which is centred on this
    // outline. A 36 by 20 widget gives a 35 by 19 track.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(isChecked() ? m_onColor : Theme::greyDark);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // For that track the thumb is 19 - 6 = 13 wide. Its left edge is at 0.5 + 3 = 3.5 when off and
    // at 35.5 - 3 - 13 = 19.5 when on.
    const qreal diameter = track.height() - 2 * thumbMargin;
    const qreal x =
        isChecked() ? track.right() - thumbMargin - diameter : track.left() + thumbMargin;
    painter.setBrush(isChecked() ? Theme::white : Theme::greyLight);
    painter.drawEllipse(QRectF(x, track.top() + thumbMargin, diameter, diameter));
    if (hasFocus()) {
        painter.setPen(QPen(Theme::cyanAccent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    }
}

} // namespace nodara
