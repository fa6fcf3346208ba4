#pragma once

#include "platform/window_manager.h"

#include <QtCore/QList>
#include <QtCore/QPair>

#include <functional>

namespace nodara::test {

// A window manager with a scripted current window that records every minimum size it is asked
// to set.
class FakeWindowManager final : public WindowManager {
public:
    QWidget *window = nullptr;
    QList<QPair<QWidget *, QSize>> minimumSizes;
    // Runs on every currentWindow() call, to look at the state at that moment.
    std::function<void()> onAsked;

    QWidget *currentWindow() override
    {
        if (onAsked)
            onAsked();
        return window;
    }
    void setMinimumSize(QWidget *target, QSize size) override
    {
        minimumSizes.append({target, size});
    }
};

} // namespace nodara::test
