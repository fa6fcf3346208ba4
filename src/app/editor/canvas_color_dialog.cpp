/*
 * Builds a dialog whose buttons each carry one colour, so that a single click both picks it and
 * dismisses the dialog. The palette swatches and the reset button all end in choose(), which emits
 * the signal and then closes; Cancel closes without emitting. The chosen colour is not stored
 * here, so whoever opens the dialog must connect to colorChosen() to learn the result.
 */
#include "editor/canvas_color_dialog.h"

#include "dialogs/color_swatch.h"
#include "render/theme.h"
#include "shell/flow_layout.h"
#include "shell/navigator.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace nodara {

CanvasColorDialog::CanvasColorDialog(QWidget *parent)
    : AlertDialog(QStringLiteral("Choose Canvas Color"), parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *swatches = new QWidget;
    auto *flow = new FlowLayout(swatchSpacing, swatchSpacing, swatches);
    for (const Theme::NamedColor &entry : Theme::canvasPalette()) {
        ColorSwatch *swatch = ColorSwatch::named(entry.color, entry.name, swatchDiameter, swatches);
        // The colour is captured by value because `entry` is a reference that ends with its loop
        // pass, while the click comes later.
        connect(swatch, &ColorSwatch::clicked, this, [this, color = entry.color] { choose(color); });
        flow->addWidget(swatch);
    }
    column->addWidget(swatches);
    column->addSpacing(resetGap);

    auto *reset = new QPushButton(QStringLiteral("Reset to Default"));
    reset->setProperty("role", QStringLiteral("filled"));
    reset->setCursor(Qt::PointingHandCursor);
    connect(reset, &QPushButton::clicked, this, [this] { choose(Theme::defaultCanvas); });
    column->addWidget(reset, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The content keeps its height; a narrow window scrolls what no longer fits.
    addScrollingBody(content)->setFixedHeight(contentHeight);

    QPushButton *cancel = addAction(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { Navigator::closeDialog(this); });
}

CanvasColorDialog *CanvasColorDialog::open()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new CanvasColorDialog;
    navigator->showDialog(dialog);
    return dialog;
}

// Emits before closing, so directly connected receivers run before the close is requested.
void CanvasColorDialog::choose(const QColor &color)
{
    emit colorChosen(color);
    Navigator::closeDialog(this);
}

} // namespace nodara
