#include "editor/canvas_color_dialog.h"

#include "dialogs/color_swatch.h"
#include "shell/flow_layout.h"
#include "shell/navigator.h"
#include "shell/theme.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace nodara {

CanvasColorDialog::CanvasColorDialog(ColorChosen chosen, QWidget *parent)
    : AlertDialog(QStringLiteral("Choose Canvas Color"), parent), m_chosen(std::move(chosen))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *swatches = new QWidget;
    auto *flow = new FlowLayout(swatchSpacing, swatchSpacing, swatches);
    for (const Theme::NamedColor &entry : Theme::canvasPalette()) {
        ColorSwatch *swatch = ColorSwatch::named(entry.color, entry.name, swatchDiameter, swatches);
        connect(swatch, &ColorSwatch::clicked, this, [this, color = entry.color] { choose(color); });
        flow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    column->addWidget(swatches);
    column->addSpacing(resetGap);

    m_reset = new QPushButton(QStringLiteral("Reset to Default"));
    m_reset->setProperty("role", QStringLiteral("filled"));
    m_reset->setCursor(Qt::PointingHandCursor);
    connect(m_reset, &QPushButton::clicked, this, [this] { choose(Theme::defaultCanvas); });
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The content keeps its height; a narrow window scrolls what no longer fits.
    addScrollingBody(content)->setFixedHeight(contentHeight);

    m_cancel = addAction(QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { Navigator::closeDialog(this); });
}

CanvasColorDialog *CanvasColorDialog::open(ColorChosen chosen)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new CanvasColorDialog(std::move(chosen));
    navigator->showDialog(dialog);
    return dialog;
}

void CanvasColorDialog::choose(const QColor &color)
{
    if (m_chosen)
        m_chosen(color);
    Navigator::closeDialog(this);
}

} // namespace nodara
