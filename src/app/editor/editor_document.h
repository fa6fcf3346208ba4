#pragma once

#include "model/comment_box_model.h"
#include "model/node_list_change.h"
#include "model/node_model.h"
#include "model/project_model.h"
#include "rules/node_index.h"
#include "rules/plan.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QUndoStack>

#include <functional>
#include <optional>

namespace nodara {

class NodeStore;

// What the user of an open project can change, and the one way to change it: the node list,
// the comment boxes, the canvas size and the project's tags. Each user gesture is one command
// on the undo history; loading is not an edit and starts an empty, unmodified history. Every
// change is reported as what it changed, so that views follow it instead of taking whole lists.
// Display settings (grid, colour, animation) are not the document's.
class EditorDocument : public QObject {
    Q_OBJECT

public:
    // Starts without nodes and with the comment boxes the screen shows before the project is
    // loaded. `scratch` keeps the scratch copy of the node list (see moveNodes and feedNode).
    explicit EditorDocument(NodeStore &scratch, QList<CommentBoxModel> commentBoxes = {},
                            QObject *parent = nullptr);
    ~EditorDocument() override;

    // Takes the project's nodes, comment boxes, canvas size and tags; the history starts empty.
    void load(const ProjectModel &project);
    // `project` with this document's content: the record Save writes.
    ProjectModel applyTo(ProjectModel project) const;

    const QList<NodeModel> &nodes() const { return m_nodes; }
    // The id index of nodes(), kept until the ids or their order change.
    const NodeIndex &nodeIndex() const;
    // What the dependencies say about the work (ready, blocked, loops, the critical path),
    // computed when first asked for and kept up to date with the nodes from then on.
    const Plan &plan() const;
    const QList<CommentBoxModel> &commentBoxes() const { return m_commentBoxes; }
    QSizeF canvasSize() const { return m_canvasSize; }
    const QList<QString> &tags() const { return m_tags; }

    QUndoStack &history() { return m_history; }
    const QUndoStack &history() const { return m_history; }
    // Changed since the last load or save.
    bool isModified() const { return !m_history.isClean(); }
    // What the document holds now is what the file holds.
    void markSaved() { m_history.setClean(); }
    // What the document holds is not what the file holds, though no edit was made here (work
    // restored from a recovery copy); it stays so until a save.
    void markUnsaved() { m_history.resetClean(); }

    // A new edit session: the edits made under one session merge into one command (one stay of
    // the focus in a comment box, one opening of a dialog). Session 0 merges nothing.
    int startSession() { return ++m_lastSession; }

    // The commands. Each pushes one command, or nothing when it would change nothing (unknown
    // ids, an unchanged value). Node positions are clamped into the canvas less a node's box.
    void moveNode(const QString &id, QPointF position);
    // A group drag: one command, which also writes the scratch copy of the node list.
    void moveNodes(const QList<QPair<QString, QPointF>> &positions);
    // Arrange: the canvas takes the size (it only ever grows for it) and the nodes their
    // positions, as one step. False, and nothing pushed, when nothing would change.
    bool arrangeNodes(const QList<QPair<QString, QPointF>> &positions, QSizeF canvasSize);
    // Removes every node with the id. Dependencies on it stay: connections skip unknown ids.
    void deleteNode(const QString &id);
    // Removes every node with one of the ids, in one command (a selection deleted at once).
    void deleteNodes(const QList<QString> &ids);
    void setNodeCompleted(const QString &id, bool completed);
    void addNode(const NodeModel &node);
    // Appends the nodes in one command.
    void addNodes(const QList<NodeModel> &nodes);
    // Appends the prerequisite to the dependencies of the first node with the dependent's id.
    // Refused (false, nothing pushed) for one id twice, an id of no node, or a dependency the
    // node already has.
    bool addDependency(const QString &prerequisiteId, const QString &dependentId);
    // Adds the nodes of a copied JSON form (NodeClipboard) with their bounding box's top-left
    // corner at the point, in one command; returns the new nodes' ids (none for unreadable
    // bytes).
    QList<QString> pasteNodes(QByteArrayView json, QPointF target);
    // Adds copies of the nodes with the ids, offset from their originals, in one command;
    // returns the copies' ids.
    QList<QString> duplicateNodes(const QList<QString> &ids);
    // Replaces the first node with the node's id.
    void replaceNode(const NodeModel &node);
    // Breaks the loop group whose first node (in file order) is the node at `node`: that node
    // no longer depends on the group's other nodes (a node alone in its group, on itself: no
    // longer on itself). What remains of the group may still hold a smaller loop. False, and
    // nothing pushed, when no group starts there.
    bool breakLoop(int node);
    // Appends a node outside the history (the tutorial's nodes arriving): not an edit, so the
    // history starts again. Writes the scratch copy of the node list.
    void feedNode(const NodeModel &node);
    // Adds an empty comment box at the point; returns its id.
    QString addCommentBox(QPointF position);
    // Replaces the box with the same id; the changes of one session (typing) merge.
    void updateCommentBox(const CommentBoxModel &box, int session = 0);
    void deleteCommentBox(const QString &id);
    // The size alone, as while the user types it: nothing moves.
    void setCanvasSize(QSizeF size, int session = 0);
    // The size, with every node and comment box that lies outside it moved back inside (the
    // clamping of the moves), in one step with the size's other changes of the session.
    struct MovedInside {
        int nodes = 0;
        int commentBoxes = 0;
    };
    MovedInside resizeCanvas(QSizeF size, int session = 0);
    void setTags(const QList<QString> &tags, int session = 0);

signals:
    // What plan() says may have changed (it follows every change of the nodes; a move or a
    // new title leaves it alone).
    void planChanged();
    // After each change of the node list, with what it changed.
    void nodesChanged(const NodeListChange &change);
    void commentBoxesChanged();
    void canvasSizeChanged();
    void tagsChanged();
    void modifiedChanged(bool modified);

private:
    friend class DocumentCommand;

    void pushAddedNodes(const QList<NodeModel> &added, const QString &text);
    void pushMoves(const QList<QPair<QString, QPointF>> &positions, bool writeScratchCopy);
    void changeNodes(const std::function<void(QList<NodeModel> &)> &change,
                     const NodeListChange &what, bool writeScratchCopy);
    void applyCommentBoxes(QList<CommentBoxModel> boxes);
    void applyCanvasSize(QSizeF size);
    void applyTags(QList<QString> tags);

    NodeStore &m_scratch;
    QList<NodeModel> m_nodes;
    QList<CommentBoxModel> m_commentBoxes;
    QSizeF m_canvasSize{kDefaultCanvasSize, kDefaultCanvasSize};
    QList<QString> m_tags;
    QUndoStack m_history;
    int m_lastSession = 0;
    // Built on first use after the ids or their order changed.
    mutable std::optional<NodeIndex> m_index;
    mutable std::optional<Plan> m_plan;
};

} // namespace nodara
