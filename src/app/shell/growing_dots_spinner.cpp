/*
 * Draws a row of dots that swell in turn, deriving every diameter from the phase alone, so no
 * state is kept between frames.
 */
#include "shell/growing_dots_spinner.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>

#include <cmath>

namespace nodara {

namespace {

constexpr qreal kRestScale = 0.35;

} // namespace

GrowingDotsSpinner::GrowingDotsSpinner(const QColor &color, int size, int dotMs, int gapMs,
                                       QWidget *parent)
    : Spinner(dotCount * (dotMs + gapMs), color, size, parent), m_dotMs(dotMs), m_gapMs(gapMs)
{
}

qreal GrowingDotsSpinner::dotScale(int index, qreal phase) const
{
    // Milliseconds since this dot's turn began. With dotMs 300, gapMs 100 and a cycle of 1200,
    // phase 0.5 puts dot 1 at 200 and dot 0 at 600, past its turn.
    const qreal at = phase * cycleMs() - index * (m_dotMs + m_gapMs);
    if (at < 0 || at > m_dotMs)
        return kRestScale;
    // The sine is 0 at both ends, so the dot leaves and rejoins its rest size without a jump.
    return kRestScale + (1.0 - kRestScale) * std::sin(M_PI * at / m_dotMs);
}

void GrowingDotsSpinner::paintFrame(QPainter &painter, const QRectF &box, qreal phase)
{
    const qreal slot = box.width() / dotCount;
    const qreal fullDiameter = slot * 0.8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    for (int i = 0; i < dotCount; ++i) {
        const qreal diameter = fullDiameter * dotScale(i, phase);
        const QPointF centre(box.left() + slot * (i + 0.5), box.center().y());
        painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
    }
}

} // namespace nodara
