#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

// A row of dots, one per page; the current page's dot is coloured and, as the pages move,
// stretches toward the next dot and then slides onto it.
class PageIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSize = 10;
    static constexpr int spacing = 12;

    explicit PageIndicator(int count, QWidget *parent = nullptr);

    qreal position() const { return m_position; }
    void setPosition(qreal position);

    // The coloured dot's extent along the row at `position`, from its left to its right edge.
    static QPair<qreal, qreal> activeSpan(qreal position);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int count() const { return m_count; }

    int m_count;
    qreal m_position = 0;
};

} // namespace nodara
