/*
 * Keeps screens, modal layers and overlays as three stacks of children of one root, and restack()
 * restores their order after a change. Replacing and pushing meet in show(), which ends a running
 * transition before it starts the next; finishTransition() then deletes the screens that left and
 * hides the one covered. Modal layers enter through openModal() and leave through
 * closeTopDialog(), and both update the key filter and the disabled state of the screens. The
 * stacks hold guarded pointers, because a widget may be deleted elsewhere, so the code expects
 * null entries and skips or removes them.
 */
#include "shell/navigator.h"

#include "shell/delays.h"
#include "shell/modal_barrier.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>

namespace nodara {

namespace {

// Each new navigator overwrites this. Once the newest is destroyed it is null, even if an older
// one still lives.
Navigator *g_instance = nullptr;

} // namespace

// The root owns the navigator, and the filter on it reports the resizes that layoutChildren()
// needs.
Navigator::Navigator(QWidget *root) : QObject(root), m_root(root)
{
    Q_ASSERT(root);
    root->installEventFilter(this);
    g_instance = this;
}

Navigator::~Navigator()
{
    if (m_keyboardGuard && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // A newer navigator may have taken the place and must keep it.
    if (g_instance == this)
        g_instance = nullptr;
}

Navigator *Navigator::instance()
{
    return g_instance;
}

QWidget *Navigator::currentScreen() const
{
    for (auto it = m_screens.crbegin(); it != m_screens.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

int Navigator::screenCount() const
{
    int count = 0;
    for (const auto &screen : m_screens)
        count += screen ? 1 : 0;
    return count;
}

void Navigator::replace(QWidget *screen, ScreenTransition transition)
{
    QList<QWidget *> leaving;
    if (!m_screens.isEmpty()) {
        if (QWidget *top = m_screens.takeLast())
            leaving.append(top);
    }
    show(screen, transition, leaving, nullptr);
}

void Navigator::replaceAll(QWidget *screen, ScreenTransition transition)
{
    QList<QWidget *> leaving;
    // Collected from bottom to top, so restack() keeps the old screens layered as they were while
    // they leave.
    for (const auto &old : std::as_const(m_screens)) {
        if (old)
            leaving.append(old);
    }
    m_screens.clear();
    show(screen, transition, leaving, nullptr);
}

void Navigator::push(QWidget *screen, ScreenTransition transition)
{
    // currentScreen() is evaluated before show() appends the new screen, so it names the one about
    // to be covered.
    show(screen, transition, {}, currentScreen());
}

bool Navigator::pop()
{
    // Deleted screens must not count: with one live screen and one null entry there is nothing to
    // go back to.
    m_screens.removeAll(nullptr);
    if (m_screens.size() < 2)
        return false;
    // A push still running hides the screen below here, before it is shown again further down. It
    // also clears m_incoming, which could otherwise still name the screen being closed.
    finishTransition();
    QWidget *top = m_screens.takeLast();
    if (QWidget *below = currentScreen())
        below->show();
    top->hide();
    // Deletion waits for the event loop, since the call may come from a handler of this very
    // screen.
    top->deleteLater();
    restack();
    emit currentScreenChanged(currentScreen());
    return true;
}

void Navigator::registerRoute(const QString &name, RouteFactory factory)
{
    m_routes.insert(name, std::move(factory));
}

QWidget *Navigator::replace(const QString &route, const QVariant &argument,
                            ScreenTransition transition)
{
    QWidget *screen = build(route, argument);
    if (screen)
        replace(screen, transition);
    return screen;
}

QWidget *Navigator::replaceAll(const QString &route, const QVariant &argument,
                               ScreenTransition transition)
{
    QWidget *screen = build(route, argument);
    if (screen)
        replaceAll(screen, transition);
    return screen;
}

QWidget *Navigator::push(const QString &route, const QVariant &argument,
                         ScreenTransition transition)
{
    QWidget *screen = build(route, argument);
    if (screen)
        push(screen, transition);
    return screen;
}

QWidget *Navigator::build(const QString &route, const QVariant &argument) const
{
    // Without a root there is nowhere to show a screen, so none is built to be lost.
    if (!m_root)
        return nullptr;
    const auto factory = m_routes.constFind(route);
    // An empty function is treated like an unknown name, because calling it would throw.
    if (factory == m_routes.cend() || !*factory) {
        qWarning().noquote() << QStringLiteral("No route named \"%1\"").arg(route);
        return nullptr;
    }
    QWidget *screen = (*factory)(argument);
    if (!screen)
        qWarning().noquote() << QStringLiteral("The route \"%1\" refused its argument").arg(route);
    return screen;
}

// Both `leaving` and `covered` stay visible under the new screen until the transition ends. The
// callers have already taken the leaving screens off m_screens; the covered one remains on it.
void Navigator::show(QWidget *screen, ScreenTransition transition, QList<QWidget *> leaving,
                     QWidget *covered)
{
    if (!screen || !m_root)
        return;
    // Must run before the transition members are overwritten, or the screens of an interrupted
    // transition would never be hidden and deleted.
    finishTransition();

    screen->setParent(m_root);
    screen->setGeometry(m_root->rect());
    m_screens.append(screen);
    m_leaving.clear();
    for (QWidget *old : leaving)
        m_leaving.append(old);
    m_covered = covered;
    m_incoming = screen;
    restack();
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    screen->show();

    const int duration = Delays::animation(transition.durationMs);
    if (transition.kind == ScreenTransition::Kind::none || duration <= 0) {
        // Listeners are told while the leaving screens still exist, as in the animated case.
        emit currentScreenChanged(screen);
        finishTransition();
        return;
    }

    auto *effect = new QGraphicsOpacityEffect(screen);
    // Set before the first animation step, so the screen does not flash up fully opaque.
    effect->setOpacity(0);
    screen->setGraphicsEffect(effect);
    const bool slide = transition.kind == ScreenTransition::Kind::slideFromRightFade;
    if (slide)
        screen->move(m_root->width(), 0);

    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    // Guarded copies, because the screen and its effect may be deleted while the animation runs.
    QPointer<QWidget> target(screen);
    QPointer<QGraphicsOpacityEffect> opacity(effect);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, target, opacity, slide](const QVariant &value) {
                const qreal progress = value.toReal();
                if (opacity)
                    opacity->setOpacity(progress);
                // With a root 1000 wide, progress 0.25 puts the screen at x = 750. The width is
                // read at each step, so a resize during the slide is followed.
                if (target && slide && m_root)
                    target->move(qRound((1.0 - progress) * m_root->width()), 0);
            });
    connect(animation, &QVariantAnimation::finished, this, &Navigator::finishTransition);
    m_transition = animation;
    emit currentScreenChanged(screen);
    // The animation deletes itself when it stops, and the guarded m_transition becomes null with
    // it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Navigator::isTransitioning() const
{
    return m_transition != nullptr;
}

// Runs at the natural end of an animation, and early when another change cuts in. It clears what
// it handles, so calling it with nothing running is harmless. A covered screen that has become the
// current one again, because the screen over it was deleted, is not hidden.
void Navigator::finishTransition()
{
    if (m_transition) {
        QVariantAnimation *animation = m_transition;
        // Cleared and disconnected before stopping, so no signal of the animation can lead back
        // into this function.
        m_transition = nullptr;
        animation->disconnect(this);
        animation->stop(); // deletes it
    }
    if (m_incoming) {
        // This also deletes the effect. The full geometry is set next because a slide may have
        // been cut off halfway.
        m_incoming->setGraphicsEffect(nullptr);
        if (m_root)
            m_incoming->setGeometry(m_root->rect());
    }
    m_incoming = nullptr;
    for (const auto &old : std::as_const(m_leaving)) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_leaving.clear();
    // A covered screen keeps its state but leaves the focus chain and stops painting.
    if (m_covered && m_covered != currentScreen())
        m_covered->hide();
    m_covered = nullptr;
}

ModalBarrier *Navigator::showDialog(QWidget *content, DialogOptions options)
{
    if (!m_root)
        return nullptr;
    return openModal(new ModalBarrier(content, std::move(options), m_root));
}

ModalBarrier *Navigator::showSheet(QWidget *content, DialogOptions options)
{
    if (!m_root)
        return nullptr;
    return openModal(
        new ModalBarrier(content, std::move(options), m_root, ModalBarrier::Presentation::sheet));
}

// The layer joins m_dialogs first, since the stacking, the key guard and the disabled state are
// all worked out from that list.
ModalBarrier *Navigator::openModal(ModalBarrier *barrier)
{
    QWidget *content = barrier->content();
    barrier->setGeometry(m_root->rect());
    m_dialogs.append(barrier);
    // A request from a layer that is not the topmost is ignored. Dismissal passes no result, so
    // onClosed receives an invalid QVariant.
    connect(barrier, &ModalBarrier::dismissRequested, this, [this, target = QPointer(barrier)] {
        if (target && !m_dialogs.isEmpty() && m_dialogs.constLast() == target)
            closeTopDialog();
    });
    restack();
    barrier->show();
    // The focus must land inside the layer, as the key guard drops keys sent to the screens. If
    // the content itself takes no focus, the layer does and can still receive Escape.
    if (content && content->focusPolicy() != Qt::NoFocus)
        content->setFocus();
    else
        barrier->setFocus();
    updateKeyboardGuard();
    updateInert();
    emit dialogOpened(content);
    return barrier;
}

bool Navigator::isDialogOpen() const
{
    for (const auto &dialog : m_dialogs) {
        if (dialog)
            return true;
    }
    return false;
}

bool Navigator::closeDialog(const QWidget *content, const QVariant &result)
{
    Navigator *navigator = instance();
    // A null `content` has to be ruled out first, because topDialog() is also null when no dialog
    // is open.
    return navigator && content && navigator->topDialog() == content &&
           navigator->closeTopDialog(result);
}

bool Navigator::closeTopDialog(const QVariant &result)
{
    m_dialogs.removeAll(nullptr);
    if (m_dialogs.isEmpty())
        return false;
    ModalBarrier *barrier = m_dialogs.takeLast();
    // What is needed after closing is taken from the layer now, before it is hidden and queued for
    // deletion.
    QWidget *content = barrier->content();
    QPointer<QWidget> previousFocus = barrier->previousFocus();
    auto onClosed = barrier->options().onClosed;
    barrier->hide();
    barrier->deleteLater();
    updateKeyboardGuard();
    updateInert();
    // This comes after updateInert(), since a disabled widget cannot take the focus. A widget on a
    // hidden screen is left alone.
    if (previousFocus && previousFocus->isVisible())
        previousFocus->setFocus();
    emit dialogClosed(content);
    // Called last, when the stack, the focus and the screens are settled, so the callback can open
    // another dialog.
    if (onClosed)
        onClosed(result);
    return true;
}

// Also null when the topmost layer is still open but its content was deleted.
QWidget *Navigator::topDialog() const
{
    for (auto it = m_dialogs.crbegin(); it != m_dialogs.crend(); ++it) {
        if (*it)
            return (*it)->content();
    }
    return nullptr;
}

int Navigator::dialogCount() const
{
    int count = 0;
    for (const auto &dialog : m_dialogs)
        count += dialog ? 1 : 0;
    return count;
}

void Navigator::addOverlay(QWidget *overlay, bool inertBehind)
{
    if (!overlay || !m_root)
        return;
    overlay->setParent(m_root);
    m_overlays.append(overlay);
    if (inertBehind) {
        m_inertOverlays.append(overlay);
        connect(overlay, &QObject::destroyed, this, [this](QObject *gone) {
            // The widget is already being destroyed here, so its pointer is only compared and
            // never used to reach it.
            m_inertOverlays.removeAll(gone);
            updateInert();
        });
    }
    overlay->show();
    // Restacking also updates the disabled state, so an inert overlay takes effect at once.
    restack();
    emit overlayAdded(overlay);
}

// Each raise() puts a widget above all its siblings, so the last one raised ends on top: screens A
// and B, dialog D and overlay O end up in the order A, B, D, O.
void Navigator::restack()
{
    // Leaving screens under the remaining ones, then dialogs, then overlays on top.
    for (const auto &old : std::as_const(m_leaving)) {
        if (old)
            old->raise();
    }
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen)
            screen->raise();
    }
    for (const auto &dialog : std::as_const(m_dialogs)) {
        if (dialog)
            dialog->raise();
    }
    m_overlays.removeAll(nullptr);
    for (const auto &overlay : std::as_const(m_overlays))
        overlay->raise();
    updateInert();
}

void Navigator::updateInert()
{
    // Disabled rather than merely covered: assistive technology then reports the screen as
    // disabled and cannot press anything on it. Overlays all sit above the dialogs (banners
    // stay usable), so only the screens go inert.
    m_inert = isDialogOpen() || !m_inertOverlays.isEmpty();
    // Equality means the screen is in the wrong state: enabled while inert, or disabled while not.
    // A screen shown under an open dialog is disabled here too, through restack().
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen && screen->isEnabled() == m_inert)
            screen->setEnabled(!m_inert);
    }
    for (const auto &old : std::as_const(m_leaving)) {
        if (old && old->isEnabled() == m_inert)
            old->setEnabled(!m_inert);
    }
}

void Navigator::layoutChildren()
{
    if (!m_root)
        return;
    const QRect area = m_root->rect();
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen && screen != m_incoming)
            screen->setGeometry(area);
    }
    for (const auto &old : std::as_const(m_leaving)) {
        if (old)
            old->setGeometry(area);
    }
    // Only the size is changed, because the running slide controls the position.
    if (m_incoming)
        m_incoming->resize(area.size());
    // The new geometry makes each layer place its own content again.
    for (const auto &dialog : std::as_const(m_dialogs)) {
        if (dialog)
            dialog->setGeometry(area);
    }
}

// The filter sits on the whole application and sees every event there, so it is installed with the
// first dialog and removed after the last; m_keyboardGuard prevents doing either twice.
void Navigator::updateKeyboardGuard()
{
    const bool wanted = isDialogOpen();
    QCoreApplication *app = QCoreApplication::instance();
    if (wanted == m_keyboardGuard || !app)
        return;
    m_keyboardGuard = wanted;
    if (wanted)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
}

bool Navigator::isInsideTopDialog(QObject *object) const
{
    ModalBarrier *top = nullptr;
    for (auto it = m_dialogs.crbegin(); it != m_dialogs.crend() && !top; ++it)
        top = *it;
    // The layer itself counts as inside. With no live dialog `top` is null and the walk ends
    // without a match.
    for (QObject *o = object; o; o = o->parent()) {
        if (o == top)
            return true;
    }
    return false;
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize) {
        layoutChildren();
        return false;
    }
    if (m_keyboardGuard) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Qt sends this ahead of the key press to ask whether a widget wants the key for itself; a
        // covered widget must not claim it.
        case QEvent::ShortcutOverride: {
            // Keys meant for the screens under a modal dialog go nowhere.
            auto *widget = qobject_cast<QWidget *>(watched);
            // Separate windows, such as popups, are not descendants of the root in this sense and
            // keep their keys. Dialogs below the topmost one lose theirs.
            if (widget && m_root && m_root->isAncestorOf(widget) && !isInsideTopDialog(widget))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nodara
