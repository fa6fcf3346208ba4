/*
 * Paints a translucent veil over its whole area, keeps a spinner at its centre and accepts mouse
 * and wheel events so that they go no further up the parent chain.
 */
#include "editor/saving_layer.h"

#include "render/theme.h"
#include "shell/double_ring_spinner.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

namespace nodara {

SavingLayer::SavingLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SavingLayer"));
    setAccessibleName(QStringLiteral("Saving"));
    // Hovers and cursors of the controls underneath end while it covers them.
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    m_spinner =
        new DoubleRingSpinner(Theme::white, spinnerSize, spinnerLineWidth, spinnerTurnMs, this);
}

void SavingLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::black54);
}

void SavingLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_spinner->sizeHint();
    // Integer division drops the half pixel: a ring 50 wide in a layer 401 wide starts at x = 175.
    m_spinner->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2,
                           size.width(), size.height());
}

void SavingLayer::mousePressEvent(QMouseEvent *event)
{
    // The default handler ignores the event, which would pass it on to the parent.
    event->accept();
}

void SavingLayer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void SavingLayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void SavingLayer::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void SavingLayer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace nodara
