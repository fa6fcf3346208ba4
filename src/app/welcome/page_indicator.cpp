/*
 * Paints a fixed-size row of grey dots and one coloured shape over them. setPosition() stores a
 * fractional page position and asks for a repaint, and paintEvent() turns it into the shape's
 * edges through activeSpan().
 */
#include "welcome/page_indicator.h"

#include "render/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace nodara {

PageIndicator::PageIndicator(int count, QWidget *parent) : QWidget(parent), m_count(count)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    setPosition(0);
}

QSize PageIndicator::sizeHint() const
{
    // Three dots take 3 * 10 + 2 * 12 = 54 pixels; without dots the width is 0, not a negative
    // gap.
    return {m_count * dotSize + qMax(0, m_count - 1) * spacing, dotSize};
}

void PageIndicator::setPosition(qreal position)
{
    // Kept within the row, so the coloured shape cannot leave the widget.
    m_position = qBound(0.0, position, qreal(qMax(0, m_count - 1)));
    setAccessibleName(QStringLiteral("Page %1 of %2").arg(qRound(m_position) + 1).arg(m_count));
    update();
}

QPair<qreal, qreal> PageIndicator::activeSpan(qreal position)
{
    // First half of the way: the front edge runs ahead to the next dot; second half: the back
    // edge follows it there.
    const qreal step = dotSize + spacing;
    // One step is 22 pixels. Position 0.25 gives 0 to 21, the front edge halfway to the next dot;
    // 0.75 gives 11 to 32, the front edge arrived and the back edge halfway.
    const qreal index = std::floor(position);
    const qreal fraction = position - index;
    const qreal left = index * step + qBound(0.0, fraction * 2.0 - 1.0, 1.0) * step;
    const qreal right = index * step + dotSize + qBound(0.0, fraction * 2.0, 1.0) * step;
    return {left, right};
}

void PageIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal step = dotSize + spacing;
    const qreal radius = dotSize / 2.0;
    painter.setBrush(Theme::greyDark);
    for (int i = 0; i < m_count; ++i)
        painter.drawEllipse(QRectF(i * step, 0, dotSize, dotSize));
    const auto [left, right] = activeSpan(m_position);
    painter.setBrush(Theme::blueAccent);
    painter.drawRoundedRect(QRectF(left, 0, right - left, dotSize), radius, radius);
}

} // namespace nodara
