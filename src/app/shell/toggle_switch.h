#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

namespace nodara {

// An on/off switch: a rounded track with a round thumb, the track in `onColor` when on. A
// checkable button, so assistive technology reports and toggles its checked state.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int trackWidth = 36;
    static constexpr int trackHeight = 20;
    static constexpr int thumbMargin = 3;

    explicit ToggleSwitch(const QColor &onColor, QWidget *parent = nullptr);

    QColor onColor() const { return m_onColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_onColor;
};

} // namespace nodara
