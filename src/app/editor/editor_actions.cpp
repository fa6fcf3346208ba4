#include "editor/editor_actions.h"

#include "canvas/node_selection.h"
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

// One command: its action's text, its keys, and whether a held key repeats it. A held key makes
// one node, one save, one export, one tool switch.
struct CommandSpec {
    EditorActions::Command command;
    const char *text;
    QList<QKeySequence> keys;
    bool autoRepeat;
};

const QList<CommandSpec> &commandSpecs()
{
    using Command = EditorActions::Command;
    static const QList<CommandSpec> specs{
        // The history's actions take their texts from the history.
        {Command::undo, "", {ctrl(Qt::Key_Z)}, true},
        {Command::redo,
         "",
         {key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), ctrl(Qt::Key_Y)},
         true},
        {Command::deleteSelection,
         "Delete",
         {key(Qt::NoModifier, Qt::Key_Delete), key(Qt::NoModifier, Qt::Key_Backspace)},
         true},
        {Command::selectAll, "Select All", {ctrl(Qt::Key_A)}, true},
        {Command::clearSelection, "Clear Selection", {key(Qt::NoModifier, Qt::Key_Escape)}, true},
        {Command::copy, "Copy", {ctrl(Qt::Key_C)}, true},
        {Command::paste, "Paste", {ctrl(Qt::Key_V)}, true},
        {Command::duplicate, "Duplicate", {ctrl(Qt::Key_D)}, true},
        {Command::newNode, "New Node", {ctrl(Qt::Key_N)}, false},
        {Command::save, "Save", {ctrl(Qt::Key_S)}, false},
        {Command::exportMap, "Export", {ctrl(Qt::Key_E)}, false},
        // Plus is a shifted key on many layouts; X11 reports Ctrl+Shift+= as Ctrl++, other
        // platforms keep the Shift.
        {Command::zoomIn,
         "Zoom In",
         {ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus),
          key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus)},
         true},
        {Command::zoomOut, "Zoom Out", {ctrl(Qt::Key_Minus)}, true},
        {Command::fit, "Fit", {ctrl(Qt::Key_0)}, true},
        {Command::selectTool, "Select Tool", {key(Qt::NoModifier, Qt::Key_V)}, false},
        {Command::handTool, "Hand Tool", {key(Qt::NoModifier, Qt::Key_H)}, false},
        {Command::togglePlan, "Plan", {ctrl(Qt::Key_P)}, false},
        {Command::arrange,
         "Arrange",
         {key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L)},
         false},
    };
    return specs;
}

} // namespace

QList<EditorActions::Command> EditorActions::commands()
{
    QList<Command> all;
    for (const CommandSpec &spec : commandSpecs())
        all.append(spec.command);
    return all;
}

QList<QKeySequence> EditorActions::keys(Command command)
{
    return commandSpecs().at(qsizetype(command)).keys;
}

EditorActions::EditorActions(EditorDocument &document, NodeSelection &selection,
                             PastePoint pastePoint, QWidget *scope)
    : QObject(scope), m_document(document), m_selection(selection),
      m_pastePoint(std::move(pastePoint)), m_scope(scope), m_group(new QActionGroup(this))
{
    // Not exclusive: the group only switches every action off while a dialog is open.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const CommandSpec &spec : commandSpecs()) {
        QAction *action = spec.command == Command::undo ? document.history().createUndoAction(this)
                          : spec.command == Command::redo
                              ? document.history().createRedoAction(this)
                              : new QAction(QString::fromLatin1(spec.text), this);
        action->setShortcuts(spec.keys);
        action->setAutoRepeat(spec.autoRepeat);
        // Only while the keyboard is on the editor screen, not on another screen in a
        // transition.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_group->addAction(action);
        scope->addAction(action);
        m_actions.append(action);
    }
    // The commands on the document and the selection; the screen connects the others.
    connect(action(Command::deleteSelection), &QAction::triggered, this,
            // No question asked: undo brings them back.
            [this] { m_document.deleteNodes(m_selection.ids()); });
    connect(action(Command::selectAll), &QAction::triggered, this, &EditorActions::selectAll);
    connect(action(Command::clearSelection), &QAction::triggered, this,
            [this] { m_selection.clear(); });
    connect(action(Command::copy), &QAction::triggered, this, &EditorActions::copySelection);
    connect(action(Command::paste), &QAction::triggered, this, &EditorActions::pasteNodes);
    connect(action(Command::duplicate), &QAction::triggered, this,
            &EditorActions::duplicateSelection);
    scope->installEventFilter(this);
    followDialogs();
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
    for (const QString &id : m_selection.ids()) {
        if (const NodeModel *node = m_document.nodeIndex().find(m_document.nodes(), id))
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
        m_selection.replace(pasted);
}

void EditorActions::duplicateSelection()
{
    const QList<QString> copies = m_document.duplicateNodes(m_selection.ids());
    if (!copies.isEmpty())
        m_selection.replace(copies);
}

void EditorActions::selectAll()
{
    QList<QString> ids;
    ids.reserve(m_document.nodes().size());
    for (const NodeModel &node : m_document.nodes())
        ids.append(node.id());
    m_selection.replace(ids);
}

} // namespace nodara
