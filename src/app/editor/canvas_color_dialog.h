#pragma once

#include "shell/alert_dialog.h"

#include <QtGui/QColor>

namespace nodara {

// "Choose Canvas Color": the canvas backgrounds of the theme's palette as named swatches and
// "Reset to Default". A choice is reported by colorChosen() and closes the dialog; "Cancel"
// or a click outside leaves the colour as it is. The current colour is not marked.
class CanvasColorDialog : public AlertDialog {
    Q_OBJECT

public:
    static constexpr int contentHeight = 180;
    static constexpr int swatchDiameter = 40;
    static constexpr int swatchSpacing = 10;
    static constexpr int resetGap = 20;

    explicit CanvasColorDialog(QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside closes it); nullptr without one.
    static CanvasColorDialog *open();

signals:
    void colorChosen(const QColor &color);

private:
    void choose(const QColor &color);
};

} // namespace nodara
