#include "shell/frame_watcher.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace nodara {

FrameWatcher::FrameWatcher(QWidget *view, QObject *parent) : QObject(parent), m_view(view)
{
    if (m_view)
        m_view->installEventFilter(this);
    watchWindow();
}

FrameWatcher::~FrameWatcher()
{
    if (m_view)
        m_view->removeEventFilter(this);
    if (m_window && m_window != m_view)
        m_window->removeEventFilter(this);
}

void FrameWatcher::setNextFrameCallback(std::function<void()> callback)
{
    m_callback = std::move(callback);
    watchWindow();
}

void FrameWatcher::frameDrawn()
{
    if (!m_callback || m_posted)
        return;
    m_posted = true;
    // From the event loop, so that the callback comes after the paint that reported it.
    QTimer::singleShot(0, this, [this] {
        m_posted = false;
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback)
            callback();
    });
}

void FrameWatcher::watchWindow()
{
    QWidget *window = m_view ? m_view->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window && m_window != m_view)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_view)
        m_window->installEventFilter(this);
}

bool FrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == m_view)
            watchWindow();
        break;
    case QEvent::Paint:
        if (watched == m_view)
            frameDrawn();
        break;
    case QEvent::UpdateRequest:
        // The window repaints its dirty widgets and flushes them while it handles this; the
        // view may be covered by opaque children and get no paint event of its own.
        if (watched == m_window && m_window->isVisible())
            frameDrawn();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nodara
