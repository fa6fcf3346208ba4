#pragma once

#include "shell/spinner.h"

namespace nodara {

// A square that flips over one axis and then the other, as if dancing.
class DancingSquareSpinner : public Spinner {
    Q_OBJECT

public:
    DancingSquareSpinner(const QColor &color, int size, int cycleMs, QWidget *parent = nullptr);

protected:
    void paintFrame(QPainter &painter, const QRectF &box, qreal phase) override;
};

} // namespace nodara
