#include "shell/wave_spinner.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QtMath>
#include <QtGui/QPainter>

#include <cmath>

namespace nodara {

namespace {

constexpr qreal kLowScale = 0.4;
// Each bar starts its rise a tenth of a cycle after the one to its left.
constexpr qreal kBarDelay = 0.1;

} // namespace

WaveSpinner::WaveSpinner(const QColor &color, int size, int cycleMs, QWidget *parent)
    : Spinner(cycleMs, color, size, parent)
{
}

qreal WaveSpinner::barScale(int index, qreal phase)
{
    // Up to full height in the first fifth of a bar's cycle, back down by two fifths, then rest.
    qreal local = phase - index * kBarDelay;
    local -= std::floor(local);
    static const QEasingCurve ease(QEasingCurve::InOutQuad);
    qreal amount = 0;
    if (local < 0.2)
        amount = ease.valueForProgress(local / 0.2);
    else if (local < 0.4)
        amount = ease.valueForProgress(1.0 - (local - 0.2) / 0.2);
    return kLowScale + (1.0 - kLowScale) * amount;
}

void WaveSpinner::paintFrame(QPainter &painter, const QRectF &box, qreal phase)
{
    const qreal slot = box.width() / barCount;
    const qreal barWidth = slot * 0.7;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    for (int i = 0; i < barCount; ++i) {
        const qreal height = box.height() * barScale(i, phase);
        const QRectF bar(box.left() + i * slot + (slot - barWidth) / 2.0,
                         box.center().y() - height / 2.0, barWidth, height);
        painter.drawRect(bar);
    }
}

} // namespace nodara
