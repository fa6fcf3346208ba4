#include "shell/dancing_square_spinner.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <cmath>

namespace nodara {

DancingSquareSpinner::DancingSquareSpinner(const QColor &color, int size, int cycleMs,
                                           QWidget *parent)
    : Spinner(cycleMs, color, size, parent)
{
}

void DancingSquareSpinner::paintFrame(QPainter &painter, const QRectF &box, qreal phase)
{
    // First half: a half turn about the horizontal axis; second half: about the vertical one.
    // A turn seen head-on is a squash by the cosine of its angle, with a slight perspective.
    static const QEasingCurve ease(QEasingCurve::InOutQuad);
    const bool firstHalf = phase < 0.5;
    const qreal turn = ease.valueForProgress(firstHalf ? phase * 2.0 : (phase - 0.5) * 2.0);
    // Edge-on it still shows as a thin bar rather than vanishing.
    const qreal cosine = std::cos(turn * M_PI);
    const qreal squash = std::copysign(qMax(std::abs(cosine), 0.08), cosine);
    const qreal side = box.width() * 0.8;

    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    if (firstHalf)
        transform.scale(1.0 + 0.1 * std::sin(turn * M_PI), squash);
    else
        transform.scale(squash, 1.0 + 0.1 * std::sin(turn * M_PI));
    painter.setTransform(transform, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawRect(QRectF(-side / 2.0, -side / 2.0, side, side));
}

} // namespace nodara
