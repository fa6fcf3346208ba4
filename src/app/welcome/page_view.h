#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace nodara {

// A horizontally paged view: its pages lie side by side, one per width, and its position (in
// pages, 0 for the first) says which part of the row is shown. It can be animated to a page.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    // Appends a page; the view takes it over.
    void addPage(QWidget *page);

    qreal position() const { return m_position; }
    // Moves at once, stopping a running animation. Clamped to the pages.
    void setPosition(qreal position);
    void animateToPage(int index, int durationMs, const QEasingCurve &curve);
    bool isAnimating() const;

signals:
    void positionChanged(qreal position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageCount() const { return int(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.value(index); }

    void movePosition(qreal position);
    void layoutPages();

    QList<QWidget *> m_pages;
    qreal m_position = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace nodara
