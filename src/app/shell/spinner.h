#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QPainter;
class QVariantAnimation;

namespace nodara {

// A small looping animation painted in one colour: the base of the busy indicator's ring and
// the onboarding's page animations. It runs while it is visible.
class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(int cycleMs, const QColor &color, int size, QWidget *parent = nullptr);

    int cycleMs() const { return m_cycleMs; }
    QColor color() const { return m_color; }
    bool isRunning() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    // Paints the frame at `phase` into the centred square `box`.
    virtual void paintFrame(QPainter &painter, const QRectF &box, qreal phase) = 0;

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Where the loop is, 0 to 1.
    qreal phase() const { return m_phase; }
    void setPhase(qreal phase);

    int m_cycleMs;
    QColor m_color;
    int m_size;
    qreal m_phase = 0;
    QVariantAnimation *m_loop = nullptr;
};

} // namespace nodara
