/*
 * Drives a repeating phase from 0 to 1 and repaints the widget at each step. The animation reports
 * a value, setPhase stores it and requests a repaint, and paintEvent passes it to the subclass's
 * paintFrame. Showing and hiding the widget start and stop the loop.
 */
#include "shell/spinner.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

namespace nodara {

Spinner::Spinner(int cycleMs, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), m_cycleMs(cycleMs), m_color(color), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Loading"));
    // A loop, not a pause: it keeps its real speed under every time scale.
    m_loop = new QVariantAnimation(this);
    m_loop->setStartValue(0.0);
    m_loop->setEndValue(1.0);
    // With a cycle of 1000 ms, the phase is 0.25 after 250 ms. A cycle of zero or less becomes 1
    // ms here, while cycleMs() still returns the value passed in.
    m_loop->setDuration(qMax(1, cycleMs));
    m_loop->setLoopCount(-1);
    connect(m_loop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPhase(value.toReal()); });
}

void Spinner::setPhase(qreal phase)
{
    m_phase = phase;
    update();
}

bool Spinner::isRunning() const
{
    return m_loop->state() == QAbstractAnimation::Running;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The largest centred square: a 40 by 24 widget gives a side of 24 and a box starting at (8,
    // 0).
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintFrame(painter, box, m_phase);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Starting a stopped animation rewinds it, so a spinner shown again begins at phase 0.
    if (m_loop->state() != QAbstractAnimation::Running)
        m_loop->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_loop->stop();
}

} // namespace nodara
