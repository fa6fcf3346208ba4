#include "welcome/page_view.h"

#include <QtCore/QVariantAnimation>

namespace nodara {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { movePosition(value.toReal()); });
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

void PageView::movePosition(qreal position)
{
    const qreal last = qMax(0, int(m_pages.size()) - 1);
    position = qBound(0.0, position, last);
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
        const int x = qRound((i - m_position) * pageWidth);
        QWidget *page = m_pages.at(i);
        page->setGeometry(x, 0, pageWidth, height());
        // Pages out of sight leave painting and the focus chain.
        page->setVisible(x < pageWidth && x + pageWidth > 0);
    }
}

} // namespace nodara
