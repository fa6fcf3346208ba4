#pragma once

#include "shell/dialog_options.h"
#include "shell/screen_transition.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace nodara {

class ModalBarrier;

// The window's navigation: the stack of screens, the modal dialogs and sheets over them and the
// overlays above everything (banners, menus). One navigator is installed at the application root;
// any code reaches it through instance() without a handle on the current screen.
//
// Screens, dialogs and overlays become children of the root and are owned by it; a screen or
// dialog that leaves is deleted.
//
// The navigator knows no screen: it builds them through routes registered by name, so that a
// screen can ask for another without including it.
class Navigator : public QObject {
    Q_OBJECT

public:
    // Builds a route's screen for the argument its caller hands over (e.g. the project to open).
    // Returns nullptr when the argument does not suit the route.
    using RouteFactory = std::function<QWidget *(const QVariant &argument)>;

    explicit Navigator(QWidget *root);
    ~Navigator() override;

    // The navigator installed last and still alive, or nullptr.
    static Navigator *instance();

    QWidget *root() const { return m_root; }

    // The top screen (the new one already while it transitions in), or nullptr.
    QWidget *currentScreen() const;
    int screenCount() const;

    // Replaces the current screen with `screen`; the old one stays under it until the
    // transition ends and is deleted then.
    void replace(QWidget *screen, ScreenTransition transition = {});
    // Replaces every screen with `screen`.
    void replaceAll(QWidget *screen, ScreenTransition transition = {});
    // Opens `screen` over the current one, which comes back when it is closed.
    void push(QWidget *screen, ScreenTransition transition = {});
    // Closes the top screen unless it is the only one. Returns whether it did.
    bool pop();

    // Makes `factory` build the screens of the route `name`, in place of any earlier one.
    void registerRoute(const QString &name, RouteFactory factory);
    // replace(), replaceAll() and push() with the screen the route `route` builds for
    // `argument`. Each returns that screen, or nullptr (with a warning, the screens unchanged)
    // when the route is unknown or refuses the argument.
    QWidget *replace(const QString &route, const QVariant &argument = {},
                     ScreenTransition transition = {});
    QWidget *replaceAll(const QString &route, const QVariant &argument = {},
                        ScreenTransition transition = {});
    QWidget *push(const QString &route, const QVariant &argument = {},
                  ScreenTransition transition = {});

    // Opens `content` as a modal dialog over the current screen. Returns its layer.
    ModalBarrier *showDialog(QWidget *content, DialogOptions options = {});
    // Opens `content` in a modal sheet that rises from the bottom of the window, at most
    // BottomSheet::maxWidth wide; a click outside, Escape or dragging it down dismisses it (when
    // the options allow). Sheets and dialogs share one stack: everything below about dialogs
    // holds for sheets too.
    ModalBarrier *showSheet(QWidget *content, DialogOptions options = {});
    bool isDialogOpen() const;
    // Closes the topmost dialog, handing `result` to its onClosed. Returns false when no
    // dialog is open.
    bool closeTopDialog(const QVariant &result = {});
    // Closes the dialog or sheet showing `content` if it is the topmost one (a dialog must not
    // close another that opened over it). Returns whether it did.
    static bool closeDialog(const QWidget *content, const QVariant &result = {});
    // The content of the topmost dialog, or nullptr.
    QWidget *topDialog() const;
    int dialogCount() const;

    // Puts `overlay` above the screens and dialogs until it is deleted; it places itself.
    // With `inertBehind` the screens are disabled while it lives, as under a dialog.
    void addOverlay(QWidget *overlay, bool inertBehind = false);
    // Whether the screens are disabled because a dialog, sheet or inert overlay is open.
    bool isScreenInert() const { return m_inert; }

    // Whether a screen transition is running.
    bool isTransitioning() const;
    // Ends a running transition at once.
    void finishTransition();

signals:
    void currentScreenChanged(QWidget *screen);
    void dialogOpened(QWidget *content);
    void dialogClosed(QWidget *content);
    void overlayAdded(QWidget *overlay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build(const QString &route, const QVariant &argument) const;
    void show(QWidget *screen, ScreenTransition transition, QList<QWidget *> leaving,
              QWidget *covered);
    void restack();
    void layoutChildren();
    ModalBarrier *openModal(ModalBarrier *barrier);
    void updateKeyboardGuard();
    // Disables the screens while something modal is open, and enables them again after.
    void updateInert();
    bool isInsideTopDialog(QObject *object) const;

    QPointer<QWidget> m_root;
    QHash<QString, RouteFactory> m_routes;
    QList<QPointer<QWidget>> m_screens; // bottom to top
    QList<QPointer<ModalBarrier>> m_dialogs;
    QList<QPointer<QWidget>> m_overlays;
    QList<QObject *> m_inertOverlays; // removed when destroyed

    // The running transition: the screen coming in, the screens deleted and the screen hidden
    // when it ends.
    QPointer<QVariantAnimation> m_transition;
    QPointer<QWidget> m_incoming;
    QList<QPointer<QWidget>> m_leaving;
    QPointer<QWidget> m_covered;
    bool m_keyboardGuard = false;
    bool m_inert = false;
};

} // namespace nodara
