/*
 * Paints a rounded panel with a grab handle above its content and turns left-button drags on that
 * handle into signals. A press inside the handle records the start position and starts a timer,
 * moves update the velocity and emit the offset, and the release emits the final offset with a
 * velocity. Nothing here moves the widget itself.
 */
#include "shell/bottom_sheet.h"

#include "render/theme.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace nodara {

namespace {

constexpr int kGrabberWidth = 32;
constexpr int kGrabberHeight = 4;
// A release this long after the last movement is a stop, not a flick.
constexpr qint64 kFlickWindowMs = 100;

} // namespace

BottomSheet::BottomSheet(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    // The top margin keeps the content off the handle strip, so presses there reach the sheet
    // itself.
    layout->setContentsMargins(0, handleAreaHeight, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
}

QRect BottomSheet::handleArea() const
{
    return {0, 0, width(), handleAreaHeight};
}

QSize BottomSheet::sizeHint() const
{
    // The guarded pointer turns null if the content is destroyed; the hint then shrinks to the
    // bare handle strip.
    const QSize inner =
        m_content ? m_content->sizeHint().expandedTo(m_content->minimumSize()) : QSize(0, 0);
    return {maxWidth, inner.height() + handleAreaHeight};
}

void BottomSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded on top only: the rectangle runs a radius past the bottom edge.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.fillPath(path, Theme::panel);
    const QRectF grabber((width() - kGrabberWidth) / 2.0, (handleAreaHeight - kGrabberHeight) / 2.0,
                         kGrabberWidth, kGrabberHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::greyDark);
    painter.drawRoundedRect(grabber, kGrabberHeight / 2.0, kGrabberHeight / 2.0);
}

int BottomSheet::offsetAt(qreal globalY) const
{
    // Pressed at 300, a pointer at 345 gives 45, while one at 280 gives 0 because the sheet is not
    // pulled upwards.
    return std::max(0, qRound(globalY - m_pressY));
}

void BottomSheet::mousePressEvent(QMouseEvent *event)
{
    // Presses the content left unhandled arrive here too; only the handle starts a drag.
    event->accept();
    if (event->button() != Qt::LeftButton || !handleArea().contains(event->position().toPoint()))
        return;
    m_dragging = true;
    // Global coordinates stay valid while the sheet moves under the pointer; local ones would
    // shift with it.
    m_pressY = m_lastY = event->globalPosition().y();
    m_velocity = 0;
    m_lastMove.start();
}

void BottomSheet::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    const qreal y = event->globalPosition().y();
    // At least 1 ms, so two events within the same millisecond cannot divide by zero.
    const qint64 elapsed = std::max<qint64>(1, m_lastMove.restart());
    // For example, 12 pixels in 16 ms give 750 pixels per second, just above flickVelocity.
    m_velocity = (y - m_lastY) * 1000.0 / elapsed;
    m_lastY = y;
    emit dragMoved(offsetAt(y));
}

void BottomSheet::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const qreal y = event->globalPosition().y();
    qreal velocity = m_velocity;
    // A release at a new position counts as one more move and sets the velocity by its own step.
    // Otherwise the last move's velocity stands, unless the pointer has rested too long.
    if (y != m_lastY) {
        const qint64 elapsed = std::max<qint64>(1, m_lastMove.elapsed());
        velocity = (y - m_lastY) * 1000.0 / elapsed;
    } else if (m_lastMove.elapsed() > kFlickWindowMs) {
        velocity = 0;
    }
    emit dragReleased(offsetAt(y), velocity);
}

} // namespace nodara
