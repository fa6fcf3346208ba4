#include "window_close_guard.h"

#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "shell/navigator.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>
#include <QtWidgets/QWidget>

namespace nodara {

namespace {

QPointer<WindowCloseGuard> g_instance;

// The editor when it is the screen on top.
MainScreen *openEditor()
{
    const Navigator *navigator = Navigator::instance();
    return navigator ? qobject_cast<MainScreen *>(navigator->currentScreen()) : nullptr;
}

} // namespace

WindowCloseGuard::WindowCloseGuard(QObject *parent) : QObject(parent)
{
    g_instance = this;
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The session manager may not wait for a question: the work is kept instead, and the
        // next start offers it back.
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { commitData(); });
    }
}

WindowCloseGuard::~WindowCloseGuard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

WindowCloseGuard *WindowCloseGuard::instance()
{
    return g_instance;
}

void WindowCloseGuard::watch(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool WindowCloseGuard::allowClose(std::function<void()> closeAgain)
{
    if (m_closing)
        return true;
    MainScreen *editor = openEditor();
    if (!editor || !editor->document()->isModified())
        return true;
    const QPointer<WindowCloseGuard> self(this);
    editor->askBeforeClosingWindow([self, closeAgain = std::move(closeAgain)] {
        if (self)
            self->m_closing = true;
        closeAgain();
    });
    return false;
}

void WindowCloseGuard::commitData()
{
    if (MainScreen *editor = openEditor())
        editor->writeRecoveryCopyNow();
}

bool WindowCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    const QPointer<QWidget> window = m_window;
    if (allowClose([window] {
            if (window)
                window->close();
        }))
        return false;
    // An ignored close leaves the window open; the host quits only on an accepted one.
    event->ignore();
    return true;
}

} // namespace nodara
