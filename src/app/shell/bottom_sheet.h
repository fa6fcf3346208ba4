#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace nodara {

// The panel of a modal sheet: a grab handle on top of the content, on a panel with rounded top
// corners. Dragging the handle reports how far the sheet was pulled down; the barrier that
// holds the sheet moves it and decides whether the drag dismisses it.
class BottomSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 500;
    static constexpr int handleAreaHeight = 24;
    static constexpr int radius = 16;
    // A release moving down faster than this, in logical pixels per second, is a flick.
    static constexpr qreal flickVelocity = 700;

    explicit BottomSheet(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Where a drag can start, in the sheet's coordinates.
    QRect handleArea() const;

    QSize sizeHint() const override;

signals:
    // The pointer pulled the sheet `offset` pixels below where the drag began (never negative).
    void dragMoved(int offset);
    // The drag ended `offset` pixels down, moving down at `velocity` pixels per second.
    void dragReleased(int offset, qreal velocity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int offsetAt(qreal globalY) const;

    QPointer<QWidget> m_content;
    bool m_dragging = false;
    qreal m_pressY = 0;
    qreal m_lastY = 0;
    qreal m_velocity = 0;
    QElapsedTimer m_lastMove;
};

} // namespace nodara
