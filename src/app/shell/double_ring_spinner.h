#pragma once

#include "shell/spinner.h"

namespace nodara {

// Two opposite arcs of one ring turning around its centre: the busy indicator's spinner.
class DoubleRingSpinner : public Spinner {
    Q_OBJECT

public:
    DoubleRingSpinner(const QColor &color, int size, qreal lineWidth, int turnMs,
                      QWidget *parent = nullptr);

    qreal lineWidth() const { return m_lineWidth; }

protected:
    void paintFrame(QPainter &painter, const QRectF &box, qreal phase) override;

private:
    qreal m_lineWidth;
};

} // namespace nodara
