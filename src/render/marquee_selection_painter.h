#pragma once

#include <QtCore/QRectF>

class QPainter;

namespace nodara {

// The marquee's rectangle while a selection drag is in progress: a faint cyan fill and a cyan
// outline centred on its edges.
class MarqueeSelectionPainter {
public:
    static constexpr float kOutlineWidth = 1.2f;

    explicit MarqueeSelectionPainter(const QRectF &rect) : m_rect(rect.normalized()) {}

    void paint(QPainter &painter) const;
    bool shouldRepaint(const MarqueeSelectionPainter &previous) const
    {
        return previous.m_rect != m_rect;
    }
    QRectF rect() const { return m_rect; }

private:
    QRectF m_rect;
};

} // namespace nodara
