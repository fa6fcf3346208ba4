#include "shell/toggle_switch.h"

#include "shell/theme.h"

#include <QtGui/QPainter>

namespace nodara {

namespace {

constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 22;
constexpr int kThumbInset = 3;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {kTrackWidth, kTrackHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(hasFocus() ? QPen(Theme::white, 1) : Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::blueAccent : Theme::greyDark);
    painter.drawRoundedRect(track, radius, radius);

    const qreal diameter = track.height() - 2 * kThumbInset;
    const qreal left =
        isChecked() ? track.right() - kThumbInset - diameter : track.left() + kThumbInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::white);
    painter.drawEllipse(QRectF(left, track.top() + kThumbInset, diameter, diameter));
}

} // namespace nodara
