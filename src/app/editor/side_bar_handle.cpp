/*
 * Turns horizontal drags on the strip into dragged() signals and paints it by its hover state. A
 * left press stores the pointer's global x in m_lastX, each later move reports the difference from
 * it and stores the new x, and the left release empties it, so moves outside a drag report
 * nothing.
 */
#include "editor/side_bar_handle.h"

#include "render/theme.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace nodara {

SideBarHandle::SideBarHandle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SideBarHandle"));
    setAccessibleName(QStringLiteral("Resize side bar"));
    setFixedWidth(kWidth);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
}

void SideBarHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_hovered ? Theme::handleHovered : Theme::handle);
    painter.fillRect(QRectF((width() - 1) / 2.0, 0, 1, height()),
                     m_hovered ? Theme::cyanAccent : Theme::white10);
}

void SideBarHandle::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void SideBarHandle::leaveEvent(QEvent *)
{
    setHovered(false);
}

void SideBarHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_lastX = event->globalPosition().x();
}

void SideBarHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_lastX)
        return;
    // Global, because the strip shifts with the edge it resizes, which would distort local
    // positions. A pointer going 300, 304, 303 reports 4, then -1.
    const qreal x = event->globalPosition().x();
    const qreal dx = x - *m_lastX;
    m_lastX = x;
    if (dx != 0)
        emit dragged(dx);
}

void SideBarHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_lastX.reset();
}

void SideBarHandle::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

} // namespace nodara
