/*
 * Lays its pages side by side and shows the part that a fractional position selects: 0 is the
 * first page and 0.5 is halfway to the second. Buttons, drags, wheel and touchpad all end in
 * movePosition(), which bounds the position, places the pages and emits positionChanged(). When a
 * drag or swipe ends, settle() chooses a page and animates there with the time and curve given to
 * setSnap().
 */
#include "welcome/page_view.h"

#include "shell/delays.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <cmath>

namespace nodara {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { movePosition(value.toReal()); });
    m_swipeSettle.setSingleShot(true);
    m_swipeSettle.setInterval(kSwipeSettleMs);
    // Ends a touchpad swipe that brings no ScrollEnd event: each step restarts the timer, and once
    // the steps cease the pages snap.
    connect(&m_swipeSettle, &QTimer::timeout, this, [this] { settle(0); });
}

void PageView::addPage(QWidget *page)
{
    page->setParent(this);
    m_pages.append(page);
    layoutPages();
    page->show();
}

void PageView::setPosition(qreal position)
{
    m_animation->stop();
    movePosition(position);
}

// Starts from wherever the pages are, and an index past either end goes to the nearest page. A
// duration of 0 or less moves there at once.
void PageView::animateToPage(int index, int durationMs, const QEasingCurve &curve)
{
    if (m_pages.isEmpty())
        return;
    index = qBound(0, index, int(m_pages.size()) - 1);
    m_animation->stop();
    if (durationMs <= 0) {
        movePosition(index);
        return;
    }
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(qreal(index));
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    m_animation->start();
}

bool PageView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void PageView::setSnap(int durationMs, const QEasingCurve &curve)
{
    m_snapMs = durationMs;
    m_snapCurve = curve;
}

// Chooses the page to rest on; velocity is in pages per second, positive toward later pages. At
// 1.3 a forward flick goes to 2, a backward one to 1, and a slow release to the nearest, 1. That
// last way is 0.3 of a page, so a 500 ms snap asks for 150 ms.
void PageView::settle(qreal velocity)
{
    if (m_pages.isEmpty() || width() <= 0)
        return;
    const qreal flick = kFlickPixelsPerSecond / width();
    int target = int(std::lround(m_position));
    if (velocity >= flick)
        target = int(std::floor(m_position)) + 1;
    else if (velocity <= -flick)
        target = int(std::ceil(m_position)) - 1;
    target = qBound(0, target, pageCount() - 1);
    // The way left takes its share of a whole page's time.
    const qreal way = qAbs(target - m_position);
    animateToPage(target, Delays::animation(qRound(m_snapMs * way)), m_snapCurve);
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press catches pages that are still moving.
    m_animation->stop();
    // Not moving yet: until the pointer has gone the drag distance, this counts as a click.
    m_drag = Drag{event->position().x(), m_position,         false,
                  event->position().x(), event->timestamp(), 0};
    event->accept();
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag || !(event->buttons() & Qt::LeftButton) || width() <= 0)
        return;
    const qreal x = event->position().x();
    if (!m_drag->moving) {
        if (qAbs(x - m_drag->pressX) < QApplication::startDragDistance())
            return;
        m_drag->moving = true;
    }
    const quint64 elapsed = event->timestamp() - m_drag->lastMs;
    // Two events with the same timestamp would divide by zero, so the velocity stays as it was.
    if (elapsed > 0) {
        // Moving left turns toward later pages, hence the minus sign. On a width of 400, 20 pixels
        // left in 10 ms are 5 pages per second; weighted 0.8 against an earlier 0, that gives 4.
        const qreal latest = -(x - m_drag->lastX) / width() * 1000.0 / qreal(elapsed);
        m_drag->velocity = 0.8 * latest + 0.2 * m_drag->velocity;
    }
    m_drag->lastX = x;
    m_drag->lastMs = event->timestamp();
    // Measured from the press and not from the last event, so rounding and the bounds at either
    // end do not add up.
    movePosition(m_drag->startPosition - (x - m_drag->pressX) / width());
    event->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Drag drag = *m_drag;
    m_drag.reset();
    event->accept();
    if (!drag.moving) {
        // A click that caught moving pages lets them go on to a page.
        if (m_position != std::round(m_position))
            settle(0);
        return;
    }
    // Holding still sends no move events, so the last velocity would be stale; after such a pause
    // the release counts as slow.
    const bool paused = event->timestamp() - drag.lastMs > quint64(kFlickPauseMs);
    settle(paused ? 0 : drag.velocity);
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->phase() == Qt::ScrollEnd && m_swipeSettle.isActive()) {
        // The fingers lifted.
        m_swipeSettle.stop();
        event->accept();
        settle(0);
        return;
    }
    // Only a sideways swipe or tilt turns pages; an up-and-down scroll is left alone.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool sideways =
        pixels.isNull() ? qAbs(angle.x()) > qAbs(angle.y()) : qAbs(pixels.x()) > qAbs(pixels.y());
    if (!sideways || m_pages.isEmpty() || width() <= 0) {
        event->ignore();
        return;
    }
    event->accept();
    if (pixels.isNull()) {
        // A wheel's sideways notch turns one page.
        const int from = int(std::lround(m_position));
        // animateToPage() bounds the index, so a notch past the first or last page stays there.
        animateToPage(from + (angle.x() < 0 ? 1 : -1), Delays::animation(m_snapMs), m_snapCurve);
        return;
    }
    // A touchpad's swipe: the pages follow the fingers, and snap once they are lifted.
    m_animation->stop();
    movePosition(m_position - pixels.x() / qreal(width()));
    m_swipeSettle.start();
}

// The only place that changes m_position. The pages are placed before the signal goes out, so
// listeners find them where the position says.
void PageView::movePosition(qreal position)
{
    const qreal last = qMax(0, int(m_pages.size()) - 1);
    position = qBound(0.0, position, last);
    // qFuzzyCompare() does not work against 0, which is the first page's position, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(position + 1.0, m_position + 1.0))
        return;
    m_position = position;
    layoutPages();
    emit positionChanged(m_position);
}

void PageView::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void PageView::layoutPages()
{
    const int pageWidth = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        // At position 1.25 and a width of 400, page 1 lies at -100 and page 2 at 300, both partly
        // in sight, while page 0 at -500 is hidden.
        const int x = qRound((i - m_position) * pageWidth);
        QWidget *page = m_pages.at(i);
        page->setGeometry(x, 0, pageWidth, height());
        // Pages out of sight leave painting and the focus chain.
        page->setVisible(x < pageWidth && x + pageWidth > 0);
    }
}

} // namespace nodara
