#pragma once

#include <QtCore/QSize>

class QWidget;

namespace nodara {

// The application's top-level window, as the native side sees it.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // The current top-level window, or nullptr when there is none.
    virtual QWidget *currentWindow() = 0;
    virtual void setMinimumSize(QWidget *window, QSize size) = 0;
};

} // namespace nodara
