#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

// The projects dashboard, the screen the application settles on after the splash screen and
// the onboarding.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(QWidget *parent = nullptr);
};

} // namespace nodara
