#pragma once

#include "shell/spinner.h"

namespace nodara {

// Five bars rising and falling one after another in a wave.
class WaveSpinner : public Spinner {
    Q_OBJECT

public:
    static constexpr int barCount = 5;

    WaveSpinner(const QColor &color, int size, int cycleMs, QWidget *parent = nullptr);

protected:
    void paintFrame(QPainter &painter, const QRectF &box, qreal phase) override;

private:
    // The height of bar `index` at `phase`, as a share of the full height (0.4 to 1).
    static qreal barScale(int index, qreal phase);
};

} // namespace nodara
