#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

class QPainter;

namespace nodara {

// The canvas's background grid: lines every 40 units over the layer, white at 10 %, 0.5 wide.
class GridPainter {
public:
    static constexpr double kSpacing = 40.0;
    static constexpr double kLineWidth = 0.5;

    explicit GridPainter(QSizeF size) : m_size(size) {}

    // Paints the lines that meet `visible` (canvas coordinates; a null rectangle means all).
    void paint(QPainter &painter, const QRectF &visible = QRectF()) const;
    // The picture depends on the layer's size only.
    bool shouldRepaint(const GridPainter &previous) const { return previous.m_size != m_size; }

    QSizeF size() const { return m_size; }

private:
    QSizeF m_size;
};

} // namespace nodara
