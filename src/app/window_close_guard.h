#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace nodara {

// Stands between closing the application's window and unsaved work: a close while the open
// editor has unsaved changes asks the editor's exit question instead, and the window closes
// again once the answer lets the application end. Without unsaved changes a close goes
// through at once. A session that ends (logout) gets the recovery copy written at once.
class WindowCloseGuard : public QObject {
    Q_OBJECT

public:
    explicit WindowCloseGuard(QObject *parent = nullptr);
    ~WindowCloseGuard() override;

    // The guard made last and still alive, or nullptr.
    static WindowCloseGuard *instance();

    // Answers the close events of the top-level `window` (the host's window).
    void watch(QWidget *window);

    // Whether the window may close now. When it may not, the editor asks, and `closeAgain`
    // runs once the user's answer lets the application end.
    bool allowClose(std::function<void()> closeAgain);

    // The desktop session is ending: what is unsaved goes into the recovery copy now.
    void commitData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    // The user's answer let the application end: the next close goes through.
    bool m_closing = false;
};

} // namespace nodara
