#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtGui/QKeySequence>

#include <functional>

class QAction;
class QActionGroup;
class QKeyEvent;
class QWidget;

namespace nodara {

class EditorDocument;
class NodeSelection;

// The editor's commands as actions, each with its keys. The actions act while the keyboard is
// anywhere on the editor screen (`scope`), except where a text field has it: a text field
// keeps every key, and Escape, which it leaves to the screen, gives the keyboard back to the
// screen. While an in-window dialog or sheet is open the actions are disabled.
//
// The commands on the document and the selection run here; the screen connects the others
// (new node, save, export, the view, the tools) to what it does.
class EditorActions : public QObject {
    Q_OBJECT

public:
    // In the order of commands().
    enum class Command {
        undo,
        redo,
        deleteSelection,
        selectAll,
        // Escape: menus and dialogs on top take it themselves.
        clearSelection,
        copy,
        paste,
        duplicate,
        newNode,
        save,
        exportMap,
        zoomIn,
        zoomOut,
        fit,
        selectTool,
        handTool,
        // Shows the Plan panel in the side bar's place, or the side bar again.
        togglePlan,
        // Lays out the selected nodes, or all, in columns by dependency.
        arrange,
    };
    static QList<Command> commands();
    // The keys of a command, exactly: Qt's standard key tables differ between platforms (on X11
    // the standard Delete also binds Ctrl+D, which is Duplicate here).
    static QList<QKeySequence> keys(Command command);

    // Where pasted nodes go, canvas units.
    using PastePoint = std::function<QPointF()>;

    EditorActions(EditorDocument &document, NodeSelection &selection, PastePoint pastePoint,
                  QWidget *scope);

    QAction *action(Command command) const;

    // Runs the enabled action whose keys are the event's, for a layer over the screen that
    // passes the editor's keys on (the context menu). A release of such keys is taken too.
    // Returns whether the event was the editor's.
    bool trigger(QKeyEvent *event);

    // A text field (line, multi-line, spin box, editable combo box) is or holds `widget`.
    static bool isTextInput(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followDialogs();
    void copySelection();
    void pasteNodes();
    void selectAll();
    void duplicateSelection();

    EditorDocument &m_document;
    NodeSelection &m_selection;
    PastePoint m_pastePoint;
    QWidget *m_scope;
    QActionGroup *m_group;
    // In the order of commands().
    QList<QAction *> m_actions;
};

} // namespace nodara
