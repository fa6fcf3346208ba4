/*
 * Prepares an empty view with the theme's background and a vertical layout without margins, so
 * mounted content reaches its edges.
 */
#include "engine/engine_view.h"

#include "render/theme.h"
#include "shell/widget_style.h"

#include <QtWidgets/QVBoxLayout>

namespace nodara {

EngineView::EngineView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EngineView"));
    WidgetStyle::fillBackground(this, Theme::background);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

} // namespace nodara
