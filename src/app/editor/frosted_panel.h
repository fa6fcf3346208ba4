#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

class CanvasArea;

// A small panel floating in a corner of the canvas area, as frosted glass: the canvas behind it
// is blurred, and it holds a dark rounded box with a light border. It keeps its distance from
// the area's right and bottom edges as the area resizes, and takes the pointer input that
// lands on it, so nothing reaches the canvas underneath.
class FrostedPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 8;
    static constexpr int kRadius = 20;
    static constexpr qreal kBlurSigma = 2;
    static constexpr int kBoxRadius = 8;
    static constexpr int kBoxBorderWidth = 1;

    // A panel of `boxSize` (its box, border included) `right` and `bottom` logical pixels from
    // the canvas area's edges.
    FrostedPanel(CanvasArea *canvas, QSize boxSize, int right, int bottom);

    // The box, in the panel's coordinates, and what lies inside its border.
    QRect boxRect() const;
    QRect insideRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    int m_right;
    int m_bottom;
};

} // namespace nodara
