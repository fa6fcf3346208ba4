#include "dashboard/home_screen.h"

#include "shell/theme.h"

namespace nodara {

HomeScreen::HomeScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeScreen"));
    setAccessibleName(QStringLiteral("Projects"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background);
    setPalette(palette);
}

} // namespace nodara
