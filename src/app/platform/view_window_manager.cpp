#include "platform/view_window_manager.h"

namespace nodara {

QWidget *ViewWindowManager::currentWindow()
{
    // A view without a parent is not hosted yet: it has no window of its own to configure.
    if (!m_view || !m_view->parentWidget())
        return nullptr;
    return m_view->window();
}

void ViewWindowManager::setMinimumSize(QWidget *window, QSize size)
{
    if (window)
        window->setMinimumSize(size);
}

} // namespace nodara
