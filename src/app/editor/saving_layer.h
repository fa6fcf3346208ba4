#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

class DoubleRingSpinner;

// The layer over the whole editor while a save runs: a dark veil with a turning ring that
// takes every pointer event, so nothing under it can be used until the save ends.
class SavingLayer : public QWidget {
    Q_OBJECT

public:
    static constexpr int spinnerSize = 50;
    static constexpr int spinnerLineWidth = 7;
    static constexpr int spinnerTurnMs = 1200;

    explicit SavingLayer(QWidget *parent = nullptr);

    DoubleRingSpinner *spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    DoubleRingSpinner *m_spinner = nullptr;
};

} // namespace nodara
