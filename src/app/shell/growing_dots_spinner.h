#pragma once

#include "shell/spinner.h"

namespace nodara {

// Three dots that grow and shrink one after another: each for `dotMs`, the next starting
// `gapMs` after the previous one ended.
class GrowingDotsSpinner : public Spinner {
    Q_OBJECT

public:
    static constexpr int dotCount = 3;

    GrowingDotsSpinner(const QColor &color, int size, int dotMs, int gapMs,
                       QWidget *parent = nullptr);

protected:
    void paintFrame(QPainter &painter, const QRectF &box, qreal phase) override;

private:
    // The size of dot `index` at `phase` of the whole cycle, as a share of its full size.
    qreal dotScale(int index, qreal phase) const;

    int m_dotMs;
    int m_gapMs;
};

} // namespace nodara
