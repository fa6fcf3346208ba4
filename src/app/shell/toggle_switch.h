#pragma once

#include <QtWidgets/QAbstractButton>

namespace nodara {

// An on/off switch: a rounded track with a round thumb, checkable like a check box. Its
// accessible name is the label of the row it sits in, set by the caller.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace nodara
