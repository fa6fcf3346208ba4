#include "editor/editor_actions.h"

#include "canvas/canvas_controller.h"
#include "editor/editor_document.h"
#include "editor/node_clipboard_io.h"
#include "shell/navigator.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

namespace nodara {

namespace {

// The modifiers a key of the editor is told by; the keypad's keys count as the main
// keyboard's, as in Qt's own shortcut matching.
constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

QKeySequence key(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeySequence(QKeyCombination(modifiers, key));
}

QKeySequence ctrl(Qt::Key k)
{
    return key(Qt::ControlModifier, k);
}

} // namespace

QList<EditorActions::Command> EditorActions::commands()
{
    return {Command::undo,           Command::redo, Command::deleteSelection, Command::selectAll,
            Command::clearSelection, Command::copy, Command::paste,           Command::duplicate,
            Command::newNode,        Command::save, Command::exportMap,       Command::zoomIn,
            Command::zoomOut,        Command::fit,  Command::selectTool,      Command::handTool};
}

QList<QKeySequence> EditorActions::keys(Command command)
{
    switch (command) {
    case Command::undo:
        return {ctrl(Qt::Key_Z)};
    case Command::redo:
        return {key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), ctrl(Qt::Key_Y)};
    case Command::deleteSelection:
        return {key(Qt::NoModifier, Qt::Key_Delete), key(Qt::NoModifier, Qt::Key_Backspace)};
    case Command::selectAll:
        return {ctrl(Qt::Key_A)};
    case Command::clearSelection:
        return {key(Qt::NoModifier, Qt::Key_Escape)};
    case Command::copy:
        return {ctrl(Qt::Key_C)};
    case Command::paste:
        return {ctrl(Qt::Key_V)};
    case Command::duplicate:
        return {ctrl(Qt::Key_D)};
    case Command::newNode:
        return {ctrl(Qt::Key_N)};
    case Command::save:
        return {ctrl(Qt::Key_S)};
    case Command::exportMap:
        return {ctrl(Qt::Key_E)};
    case Command::zoomIn:
        // Plus is a shifted key on many layouts; X11 reports Ctrl+Shift+= as Ctrl++, other
        // platforms keep the Shift.
        return {ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus),
                key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus)};
    case Command::zoomOut:
        return {ctrl(Qt::Key_Minus)};
    case Command::fit:
        return {ctrl(Qt::Key_0)};
    case Command::selectTool:
        return {key(Qt::NoModifier, Qt::Key_V)};
    case Command::handTool:
        return {key(Qt::NoModifier, Qt::Key_H)};
    }
    return {};
}

EditorActions::EditorActions(EditorDocument &document, CanvasController &canvas,
                             PastePoint pastePoint, QWidget *scope)
    : QObject(scope), m_document(document), m_canvas(canvas), m_pastePoint(std::move(pastePoint)),
      m_scope(scope), m_group(new QActionGroup(this))
{
    // Not exclusive: the group only switches every action off while a dialog is open.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const Command command : commands()) {
        QAction *action = nullptr;
        switch (command) {
        case Command::undo:
            action = document.history().createUndoAction(this);
            break;
        case Command::redo:
            action = document.history().createRedoAction(this);
            break;
        case Command::deleteSelection:
            action = add(QStringLiteral("Delete"), true);
            // No question asked: undo brings them back.
            connect(action, &QAction::triggered, this,
                    [this] { m_document.deleteNodes(m_canvas.selectedIds()); });
            break;
        case Command::selectAll:
            action = add(QStringLiteral("Select All"), true);
            connect(action, &QAction::triggered, this, [this] { m_canvas.selectAll(); });
            break;
        case Command::clearSelection:
            action = add(QStringLiteral("Clear Selection"), true);
            connect(action, &QAction::triggered, this, [this] { m_canvas.clearSelection(); });
            break;
        case Command::copy:
            action = add(QStringLiteral("Copy"), true);
            connect(action, &QAction::triggered, this, &EditorActions::copySelection);
            break;
        case Command::paste:
            action = add(QStringLiteral("Paste"), true);
            connect(action, &QAction::triggered, this, &EditorActions::pasteNodes);
            break;
        case Command::duplicate:
            action = add(QStringLiteral("Duplicate"), true);
            connect(action, &QAction::triggered, this, &EditorActions::duplicateSelection);
            break;
        // What the screen does; it connects them. A held key makes one node, one save, one
        // export, one tool switch.
        case Command::newNode:
            action = add(QStringLiteral("New Node"), false);
            break;
        case Command::save:
            action = add(QStringLiteral("Save"), false);
            break;
        case Command::exportMap:
            action = add(QStringLiteral("Export"), false);
            break;
        case Command::zoomIn:
            action = add(QStringLiteral("Zoom In"), true);
            break;
        case Command::zoomOut:
            action = add(QStringLiteral("Zoom Out"), true);
            break;
        case Command::fit:
            action = add(QStringLiteral("Fit"), true);
            break;
        case Command::selectTool:
            action = add(QStringLiteral("Select Tool"), false);
            break;
        case Command::handTool:
            action = add(QStringLiteral("Hand Tool"), false);
            break;
        }
        action->setShortcuts(keys(command));
        // Only while the keyboard is on the editor screen, not on another screen in a
        // transition.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_group->addAction(action);
        scope->addAction(action);
        m_actions.append(action);
    }
    scope->installEventFilter(this);
    followDialogs();
}

QAction *EditorActions::add(const QString &text, bool autoRepeat)
{
    auto *action = new QAction(text, this);
    action->setAutoRepeat(autoRepeat);
    return action;
}

QAction *EditorActions::action(Command command) const
{
    return m_actions.value(qsizetype(command));
}

void EditorActions::followDialogs()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    const auto update = [this, navigator] { m_group->setEnabled(!navigator->isDialogOpen()); };
    connect(navigator, &Navigator::dialogOpened, this, update);
    connect(navigator, &Navigator::dialogClosed, this, update);
    update();
}

bool EditorActions::trigger(QKeyEvent *event)
{
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & kCommandModifiers, Qt::Key(event->key())));
    for (QAction *action : std::as_const(m_actions)) {
        if (!action->shortcuts().contains(pressed))
            continue;
        if (event->type() == QEvent::KeyPress && action->isEnabled() &&
            (!event->isAutoRepeat() || action->autoRepeat()))
            action->trigger();
        return true;
    }
    return false;
}

bool EditorActions::isTextInput(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
            qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        if (const auto *combo = qobject_cast<const QComboBox *>(w); combo && combo->isEditable())
            return true;
    }
    return false;
}

bool EditorActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scope || !isTextInput(QApplication::focusWidget()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The field claims the key even when it leaves it unhandled (a read-only field, a
        // shortcut it does not know): no action runs while a field has the keyboard.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Escape, which the field did not take, leaves the field.
            m_scope->setFocus(Qt::ShortcutFocusReason);
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorActions::copySelection()
{
    QList<NodeModel> copied;
    for (const QString &id : m_canvas.selectedIds()) {
        if (const NodeModel *node = m_canvas.nodeById(id))
            copied.append(*node);
    }
    if (!copied.isEmpty())
        NodeClipboardIo::put(*QGuiApplication::clipboard(), copied);
}

void EditorActions::pasteNodes()
{
    const QByteArray json = NodeClipboardIo::read(*QGuiApplication::clipboard());
    if (json.isEmpty())
        return;
    const QList<QString> pasted = m_document.pasteNodes(json, m_pastePoint());
    if (!pasted.isEmpty())
        m_canvas.setSelection(pasted);
}

void EditorActions::duplicateSelection()
{
    const QList<QString> copies = m_document.duplicateNodes(m_canvas.selectedIds());
    if (!copies.isEmpty())
        m_canvas.setSelection(copies);
}

} // namespace nodara
