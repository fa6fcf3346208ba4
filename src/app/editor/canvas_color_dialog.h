#pragma once

#include "shell/alert_dialog.h"

#include <QtCore/QList>
#include <QtGui/QColor>

#include <functional>

class QPushButton;

namespace nodara {

class ColorSwatch;

// "Choose Canvas Color": the canvas backgrounds of the theme's palette as named swatches and
// "Reset to Default". A choice goes to the opener's callback and closes the dialog; "Cancel"
// or a click outside leaves the colour as it is. The current colour is not marked.
class CanvasColorDialog : public AlertDialog {
    Q_OBJECT

public:
    using ColorChosen = std::function<void(const QColor &color)>;

    static constexpr int contentHeight = 180;
    static constexpr int swatchDiameter = 40;
    static constexpr int swatchSpacing = 10;
    static constexpr int resetGap = 20;

    explicit CanvasColorDialog(ColorChosen chosen, QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside closes it); nullptr without one.
    static CanvasColorDialog *open(ColorChosen chosen);

    const QList<ColorSwatch *> &swatches() const { return m_swatches; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void choose(const QColor &color);

    ColorChosen m_chosen;
    QList<ColorSwatch *> m_swatches;
    QPushButton *m_reset = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace nodara
