#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <optional>

class QVariantAnimation;

namespace nodara {

// A horizontally paged view: its pages lie side by side, one per width, and its position (in
// pages, 0 for the first) says which part of the row is shown. It can be animated to a page.
// The pages follow a drag with the pointer, or a sideways swipe on a touchpad; let go, they
// snap to the nearest page, or to the next one in the direction of a flick.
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
    // How the pages snap into place after a drag: the time a whole page's way takes (a shorter
    // way takes its share), and the curve.
    void setSnap(int durationMs, const QEasingCurve &curve);
    bool isDragging() const { return m_drag && m_drag->moving; }

    // A release this fast (logical pixels a second) goes on to the next page whatever the
    // distance dragged.
    static constexpr qreal kFlickPixelsPerSecond = 400;
    // A pointer held still this long before its release flicks nothing.
    static constexpr int kFlickPauseMs = 100;
    // After the last sideways wheel step of a swipe, this long until the pages snap.
    static constexpr int kSwipeSettleMs = 150;

signals:
    void positionChanged(qreal position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int pageCount() const { return int(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.value(index); }

    void movePosition(qreal position);
    void layoutPages();
    // Snaps to a page from where the view is, moving at `velocity` (pages a second).
    void settle(qreal velocity);

    struct Drag {
        qreal pressX;
        qreal startPosition;
        bool moving;
        qreal lastX;
        quint64 lastMs;
        // Pages a second, from the latest moves.
        qreal velocity;
    };
    std::optional<Drag> m_drag;
    QTimer m_swipeSettle;
    int m_snapMs = 300;
    QEasingCurve m_snapCurve{QEasingCurve::OutCubic};

    QList<QWidget *> m_pages;
    qreal m_position = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace nodara
