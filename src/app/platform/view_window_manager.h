#pragma once

#include "platform/window_manager.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace nodara {

// The window manager of an embedded view: the current top-level window is the window that
// hosts the view, and there is none while the view is not attached to one.
class ViewWindowManager final : public WindowManager {
public:
    explicit ViewWindowManager(QWidget *view) : m_view(view) {}

    QWidget *currentWindow() override;
    void setMinimumSize(QWidget *window, QSize size) override;

private:
    QPointer<QWidget> m_view;
};

} // namespace nodara
