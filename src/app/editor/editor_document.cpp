/*
 * Holds the nodes, comment boxes, canvas size and tags of the open project and runs edits through
 * an undo history. An edit compares the request with the present state, builds a command with the
 * old and new values and pushes it; the push calls redo(), which leads back through
 * DocumentCommand to changeNodes() or one of the apply functions, where the state changes and the
 * signals go out. Undo takes the same way with the old values. The node index and the plan are
 * caches that changeNodes() drops or updates, so the node list must not be changed anywhere else.
 * load() and feedNode() use no command and clear the history first.
 */
#include "editor/editor_document.h"

#include "rules/canvas_geometry.h"
#include "rules/comment_box_geometry.h"
#include "rules/fresh_id.h"
#include "rules/node_clipboard.h"
#include "store/node_store.h"

#include <QtGui/QUndoCommand>

#include <algorithm>

#include <optional>

namespace nodara {

namespace {

// Commands that merge with the one before them when they belong to the same session.
enum MergeId { kCommentBoxEdit = 1, kCanvasSizeEdit, kTagsEdit };

// One record's change in a list: inserted (no before), removed (no after) or replaced.
template <typename Record> struct ListChange {
    // For a removal this is the place in the list before the command, for an insertion the place
    // in the list after it.
    qsizetype index;
    std::optional<Record> before;
    std::optional<Record> after;
};

// Applies one command's changes, all of one kind with indices ascending, forwards or back.
// Indices stay valid because the history is linear: a command is undone on exactly the list
// its redo left, and redone on exactly the list it found.
template <typename Record>
void applyChanges(QList<Record> &list, const QList<ListChange<Record>> &changes, bool forwards)
{
    // The pair from/to turns undo into the same work as redo with the two sides swapped: undoing
    // an insertion has a from and no to, so it is handled as a removal.
    const auto from = [forwards](const ListChange<Record> &c) -> const std::optional<Record> & {
        return forwards ? c.before : c.after;
    };
    const auto to = [forwards](const ListChange<Record> &c) -> const std::optional<Record> & {
        return forwards ? c.after : c.before;
    };
    // Removals from the back keep the lower indices in place; insertions from the front put
    // each record back where it was.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        // Taking indices 1 and 3 out of a, b, c, d removes d, then b. Going back inserts b at 1,
        // then d at 3, which restores the order. Removing from the front instead would shift d to
        // index 2 before its turn.
        if (from(*it) && !to(*it))
            list.removeAt(it->index);
    }
    for (const ListChange<Record> &change : changes) {
        if (!to(change))
            continue;
        if (from(change))
            list[change.index] = *to(change);
        else
            list.insert(change.index, *to(change));
    }
}

// What a change of a comment box did, for the history: the text, else the size, else the place.
QString commentBoxChangeText(const CommentBoxModel &before, const CommentBoxModel &after)
{
    if (before.text != after.text)
        return QStringLiteral("Edit Comment");
    if (before.size.width() != after.size.width() || before.size.height() != after.size.height())
        return QStringLiteral("Resize Comment");
    // Also the text for a change that touches none of the fields compared above.
    return QStringLiteral("Move Comment");
}

} // namespace

// The commands' way into the document's state.
class DocumentCommand : public QUndoCommand {
public:
    DocumentCommand(EditorDocument &document, const QString &text)
        : QUndoCommand(text), m_document(document)
    {
    }

protected:
    const QList<CommentBoxModel> &commentBoxes() const { return m_document.commentBoxes(); }
    // Changes the node list in place, as `what` describes.
    template <typename Change>
    void changeNodes(Change &&change, const NodeListChange &what, bool writeScratchCopy = false)
    {
        m_document.changeNodes(std::function<void(QList<NodeModel> &)>(change), what,
                               writeScratchCopy);
    }
    void applyCommentBoxes(QList<CommentBoxModel> boxes)
    {
        m_document.applyCommentBoxes(std::move(boxes));
    }
    void applyCanvasSize(QSizeF size) { m_document.applyCanvasSize(size); }
    void applyTags(QList<QString> tags) { m_document.applyTags(std::move(tags)); }
    // Merging into a command the saved state ends with would change the saved state unseen.
    bool mayMerge() const { return !m_document.history().isClean(); }

    // Commands sit on this document's own history, and they name records by index, so they are of
    // use only with the list of this document.
    EditorDocument &m_document;
};

namespace {

// Moves: only the indices with their old and new positions are kept (a record is ~320 bytes;
// a position 16).
class MoveNodesCommand : public DocumentCommand {
public:
    struct Move {
        qsizetype index;
        QPointF from;
        QPointF to;
    };

    MoveNodesCommand(EditorDocument &document, QList<Move> moves, bool writeScratchCopy)
        : DocumentCommand(document, QStringLiteral("Move")), m_moves(std::move(moves)),
          m_writeScratchCopy(writeScratchCopy)
    {
        // A move touches the same records in both directions, so one description, built once,
        // serves redo and undo.
        m_changed.kind = NodeListChange::Kind::changed;
        m_changed.indices.reserve(m_moves.size());
        for (const Move &move : std::as_const(m_moves))
            m_changed.indices.append(int(move.index));
    }

    void redo() override { apply(true); }
    void undo() override { apply(false); }

private:
    void apply(bool forwards)
    {
        changeNodes(
            [&](QList<NodeModel> &list) {
                for (const Move &move : std::as_const(m_moves))
                    list[move.index].setPosition(forwards ? move.to : move.from);
            },
            m_changed, m_writeScratchCopy);
    }

    QList<Move> m_moves;
    NodeListChange m_changed;
    bool m_writeScratchCopy;
};

// Insertion, removal or replacement of nodes as one step. The list of changes must not be empty
// and must hold one kind only, because apply() judges the kind by the first change.
class NodeListCommand : public DocumentCommand {
public:
    NodeListCommand(EditorDocument &document, const QString &text,
                    QList<ListChange<NodeModel>> changes)
        : DocumentCommand(document, text), m_changes(std::move(changes))
    {
        m_indices.reserve(m_changes.size());
        for (const ListChange<NodeModel> &change : std::as_const(m_changes))
            m_indices.append(int(change.index));
    }

    void redo() override { apply(true); }
    void undo() override { apply(false); }

private:
    void apply(bool forwards)
    {
        // All changes are of one kind: insertions come back as removals when undone.
        const ListChange<NodeModel> &first = m_changes.first();
        using Kind = NodeListChange::Kind;
        // With both sides present it is a replacement either way. An insertion has only an after:
        // forwards true == true gives added, backwards true == false gives removed. A removal has
        // none: forwards false == true gives removed, backwards false == false gives added.
        const Kind kind = first.before && first.after     ? Kind::changed
                          : bool(first.after) == forwards ? Kind::added
                                                          : Kind::removed;
        changeNodes([&](QList<NodeModel> &list) { applyChanges(list, m_changes, forwards); },
                    NodeListChange{kind, m_indices});
    }

    QList<ListChange<NodeModel>> m_changes;
    QList<int> m_indices;
};

// Insertion, removal or edit of one comment box. Session 0 gives the id -1, which QUndoStack never
// merges, so such commands stay steps of their own; edits of one box in the same non-zero session
// collapse into the first of them.
class CommentBoxCommand : public DocumentCommand {
public:
    CommentBoxCommand(EditorDocument &document, const QString &text,
                      ListChange<CommentBoxModel> change, int session = 0)
        : DocumentCommand(document, text), m_change(std::move(change)), m_session(session)
    {
    }

    void redo() override { apply(true); }
    void undo() override { apply(false); }
    int id() const override { return m_session != 0 ? kCommentBoxEdit : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because QUndoStack offers only commands with an equal id(), and each kind
        // of merging command has its own number.
        const auto *next = static_cast<const CommentBoxCommand *>(other);
        if (!mayMerge() || next->m_session != m_session || next->m_change.index != m_change.index)
            return false;
        // Only the after side is taken over. The texts a to ab and then ab to abc become one step
        // from a to abc, and undo returns to a. If the session ends at a again, the stack drops
        // the obsolete step.
        m_change.after = next->m_change.after;
        // Typed and typed away again: the step changes nothing.
        setObsolete(m_change.after == m_change.before);
        return true;
    }

private:
    void apply(bool forwards)
    {
        // Works on a copy and hands the whole list back, so the document's own list is replaced in
        // one go and its signal follows the finished change.
        QList<CommentBoxModel> boxes = commentBoxes();
        applyChanges(boxes, {m_change}, forwards);
        applyCommentBoxes(std::move(boxes));
    }

    ListChange<CommentBoxModel> m_change;
    int m_session;
};

// A whole value (the tags) before and after; one dialog session merges.
template <typename Value> class ValueCommand : public DocumentCommand {
public:
    ValueCommand(EditorDocument &document, const QString &text, int mergeId, int session,
                 Value before, Value after)
        : DocumentCommand(document, text), m_mergeId(mergeId), m_session(session),
          m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }
    int id() const override { return m_session != 0 ? m_mergeId : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const ValueCommand *>(other);
        if (!mayMerge() || next->m_session != m_session)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

private:
    // The value goes to the tags whatever Value is, so a type that does not convert to a list of
    // strings will not compile; another kind of value needs its own target here.
    void apply(const Value &value) { applyTags(value); }

    int m_mergeId;
    int m_session;
    Value m_before;
    Value m_after;
};

using TagsCommand = ValueCommand<QList<QString>>;

// The canvas size, and the nodes and comment boxes a smaller canvas brought inside it. One
// dialog session merges, so the size typed and the moves of its Save are one step.
class CanvasSizeCommand : public DocumentCommand {
public:
    // Records that lay outside the new size, with their places before and after. Once commands
    // have merged, the same record may appear several times, so the order in these lists is the
    // order in time, not list order.
    struct Inside {
        QList<MoveNodesCommand::Move> nodes;
        QList<ListChange<CommentBoxModel>> boxes;
    };

    CanvasSizeCommand(EditorDocument &document, int session, QSizeF before, QSizeF after,
                      Inside inside = {})
        : DocumentCommand(document, QStringLiteral("Canvas Size")), m_session(session),
          m_before(before), m_after(after), m_inside(std::move(inside))
    {
    }

    // The size goes first here and last in undo(), so in both directions the records are moved
    // while m_after is the canvas size.
    void redo() override
    {
        applyCanvasSize(m_after);
        moveInside(true);
    }
    void undo() override
    {
        moveInside(false);
        applyCanvasSize(m_before);
    }
    int id() const override { return m_session != 0 ? kCanvasSizeEdit : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const CanvasSizeCommand *>(other);
        if (!mayMerge() || next->m_session != m_session)
            return false;
        m_after = next->m_after;
        // Appended, not replaced: the later moves start where the earlier ones ended, and undo
        // needs the whole chain to reach the first position.
        m_inside.nodes += next->m_inside.nodes;
        m_inside.boxes += next->m_inside.boxes;
        // A size that is back at its start is not enough to drop the step. If records were moved
        // on the way, undo still has to take them back.
        setObsolete(sameSize(m_after, m_before) && m_inside.nodes.isEmpty() &&
                    m_inside.boxes.isEmpty());
        return true;
    }

private:
    // Later moves of a record are applied after earlier ones, and taken back before them.
    void moveInside(bool forwards)
    {
        if (!m_inside.nodes.isEmpty()) {
            // After a merge the same index can occur more than once in this description.
            NodeListChange changed{NodeListChange::Kind::changed, {}};
            for (const MoveNodesCommand::Move &move : std::as_const(m_inside.nodes))
                changed.indices.append(int(move.index));
            // Moves brought about by a resize write the scratch copy, when undone as well; a
            // change of the size alone does not reach changeNodes() and writes none.
            changeNodes(
                [&](QList<NodeModel> &list) {
                    const auto &moves = m_inside.nodes;
                    for (qsizetype k = 0; k < moves.size(); ++k) {
                        // Two merged moves of one node, 90 to 80 and 80 to 60, end at 60 when
                        // redone in order. Undo starts with the last, giving 80, then the first,
                        // giving 90; from the front it would stop at 80.
                        const auto &move = moves.at(forwards ? k : moves.size() - 1 - k);
                        list[move.index].setPosition(forwards ? move.to : move.from);
                    }
                },
                changed, true);
        }
        if (!m_inside.boxes.isEmpty()) {
            QList<CommentBoxModel> boxes = commentBoxes();
            const auto &changes = m_inside.boxes;
            // One change per call, because applyChanges() expects ascending indices and a merged
            // list may repeat an index or go back to a lower one.
            for (qsizetype k = 0; k < changes.size(); ++k)
                applyChanges(boxes, {changes.at(forwards ? k : changes.size() - 1 - k)}, forwards);
            applyCommentBoxes(std::move(boxes));
        }
    }

    int m_session;
    QSizeF m_before;
    QSizeF m_after;
    Inside m_inside;
};

} // namespace

// The scratch store is kept by reference and has to outlive the document.
EditorDocument::EditorDocument(NodeStore &scratch, QList<CommentBoxModel> commentBoxes,
                               QObject *parent)
    : QObject(parent), m_scratch(scratch), m_commentBoxes(std::move(commentBoxes))
{
    // The modified state is the inverse of the undo stack's clean state, so undoing back to the
    // clean step reports the document as unmodified again.
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

EditorDocument::~EditorDocument() = default;

void EditorDocument::load(const ProjectModel &project)
{
    // The old commands hold indices into the list that is about to go, so they are cleared before
    // it is replaced. The boxes, size and tags are set before changeNodes() emits, so whoever
    // hears of the new nodes already reads the new values of the rest; their own signals follow.
    m_history.clear();
    m_commentBoxes = project.commentBoxes;
    m_canvasSize = QSizeF(project.canvasWidth, project.canvasHeight);
    m_tags = project.tags;
    changeNodes([&project](QList<NodeModel> &nodes) { nodes = project.nodes; }, NodeListChange{},
                false);
    emit commentBoxesChanged();
    emit canvasSizeChanged();
    emit tagsChanged();
}

// Takes the project by value and overwrites only what the document holds, so the remaining fields
// pass through as the caller gave them.
ProjectModel EditorDocument::applyTo(ProjectModel project) const
{
    project.nodes = nodes();
    project.commentBoxes = m_commentBoxes;
    project.canvasWidth = m_canvasSize.width();
    project.canvasHeight = m_canvasSize.height();
    project.tags = m_tags;
    return project;
}

const NodeIndex &EditorDocument::nodeIndex() const
{
    // Built once per order of the list: a scan of 100k records costs milliseconds in cache
    // misses alone.
    if (!m_index)
        m_index.emplace(m_nodes);
    return *m_index;
}

const Plan &EditorDocument::plan() const
{
    // Computed on first use and kept until a change that reorders the list resets it. A reference
    // to it, or to anything inside it, must not be held across an edit.
    if (!m_plan)
        m_plan.emplace(m_nodes, nodeIndex());
    return *m_plan;
}

void EditorDocument::moveNode(const QString &id, QPointF position)
{
    // A single card's drag stays in memory.
    pushMoves({{id, position}}, false);
}

void EditorDocument::moveNodes(const QList<QPair<QString, QPointF>> &positions)
{
    // The flag is stored in the command, so undoing and redoing this move write the scratch copy
    // too.
    pushMoves(positions, true);
}

bool EditorDocument::arrangeNodes(const QList<QPair<QString, QPointF>> &positions,
                                  QSizeF canvasSize)
{
    // An empty macro would still leave a step on the undo stack, so whether anything changes is
    // found out before one is opened. The positions are clamped into the new size, as they will be
    // when they are pushed.
    const bool resized = !sameSize(canvasSize, m_canvasSize);
    const bool moved = std::any_of(positions.cbegin(), positions.cend(), [&](const auto &move) {
        const NodeModel *node = nodeIndex().find(m_nodes, move.first);
        return node && !samePoint(node->position(), clampNodePosition(move.second, canvasSize));
    });
    if (!resized && !moved)
        return false;
    // The size first: the moves are clamped into the canvas they land on.
    m_history.beginMacro(QStringLiteral("Arrange"));
    setCanvasSize(canvasSize);
    pushMoves(positions, true);
    m_history.endMacro();
    return true;
}

void EditorDocument::pushMoves(const QList<QPair<QString, QPointF>> &positions,
                               bool writeScratchCopy)
{
    // One position per id, clamped; the last given wins.
    QHash<QString, QPointF> target;
    target.reserve(positions.size());
    // Clamped before the comparison below, so dragging a node further against the edge it already
    // touches gives no step.
    for (const auto &[id, position] : positions)
        target.insert(id, clampNodePosition(position, m_canvasSize));
    QList<MoveNodesCommand::Move> moves;
    const QList<NodeModel> &list = nodes();
    // A QHash has no defined order, which is why the moves are sorted afterwards. Several records
    // may carry one id, and each of them moves to the target.
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        for (const qsizetype i : nodeIndex().all(it.key())) {
            const QPointF from = list.at(i).position();
            if (!samePoint(from, *it))
                moves.append({i, from, *it});
        }
    }
    // In list order, as a scan would give them.
    std::sort(moves.begin(), moves.end(),
              [](const auto &a, const auto &b) { return a.index < b.index; });
    if (moves.isEmpty())
        return;
    m_history.push(new MoveNodesCommand(*this, std::move(moves), writeScratchCopy));
}

void EditorDocument::deleteNode(const QString &id)
{
    // Takes a full copy of each record with this id, together with its index, so that undo can put
    // it back in place. An unknown id pushes nothing.
    QList<ListChange<NodeModel>> changes;
    const QList<NodeModel> &list = nodes();
    for (const qsizetype i : nodeIndex().all(id))
        changes.append({i, list.at(i), std::nullopt});
    if (!changes.isEmpty())
        m_history.push(new NodeListCommand(*this, QStringLiteral("Delete"), changes));
}

void EditorDocument::deleteNodes(const QList<QString> &ids)
{
    // These indices must be ascending and free of repeats: applyChanges() removes from the back,
    // and an index listed twice would take out a neighbouring record as well.
    const QList<int> found = nodeIndex().allOf(ids);
    if (found.isEmpty())
        return;
    QList<ListChange<NodeModel>> changes;
    changes.reserve(found.size());
    const QList<NodeModel> &list = nodes();
    for (const qsizetype i : std::as_const(found))
        changes.append({i, list.at(i), std::nullopt});
    m_history.push(new NodeListCommand(*this, QStringLiteral("Delete"), changes));
}

void EditorDocument::setNodeCompleted(const QString &id, bool completed)
{
    QList<ListChange<NodeModel>> changes;
    const QList<NodeModel> &list = nodes();
    for (const qsizetype i : nodeIndex().all(id)) {
        // Records already in the wanted state are left out, so a call that changes nothing adds no
        // step and undo reverts just the records that were switched.
        if (list.at(i).completed() != completed)
            changes.append({i, list.at(i), list.at(i).withCompleted(completed)});
    }
    if (changes.isEmpty())
        return;
    m_history.push(new NodeListCommand(
        *this, completed ? QStringLiteral("Complete") : QStringLiteral("Reopen"), changes));
}

void EditorDocument::addNode(const NodeModel &node)
{
    addNodes({node});
}

void EditorDocument::addNodes(const QList<NodeModel> &nodes)
{
    pushAddedNodes(nodes, QStringLiteral("Create Node"));
}

void EditorDocument::pushAddedNodes(const QList<NodeModel> &added, const QString &text)
{
    if (added.isEmpty())
        return;
    // New nodes go to the end, in the order given: with 5 nodes present, two more get the indices
    // 5 and 6. Undo removes 6, then 5.
    const qsizetype start = nodes().size();
    QList<ListChange<NodeModel>> changes;
    changes.reserve(added.size());
    for (qsizetype i = 0; i < added.size(); ++i)
        changes.append({start + i, std::nullopt, added.at(i)});
    m_history.push(new NodeListCommand(*this, text, changes));
}

// Refuses a node's link to itself, an unknown id at either end and a link that exists already. A
// link that closes a longer loop is accepted; breakLoop() is there to open it.
bool EditorDocument::addDependency(const QString &prerequisiteId, const QString &dependentId)
{
    if (prerequisiteId == dependentId || !nodeIndex().contains(prerequisiteId))
        return false;
    const QList<int> found = nodeIndex().all(dependentId);
    if (found.isEmpty())
        return false;
    const NodeModel &current = nodes().at(found.first());
    if (current.dependencies().contains(prerequisiteId))
        return false;
    // The change is made on a copy, because the untouched record is needed as the before side of
    // the command. If several records share the dependent's id, the first gets the link.
    NodeModel connected = current;
    connected.setDependencies(current.dependencies() + QList<QString>{prerequisiteId});
    m_history.push(new NodeListCommand(*this, QStringLiteral("Connect"),
                                       {{found.first(), current, connected}}));
    return true;
}

QList<QString> EditorDocument::pasteNodes(QByteArrayView json, QPointF target)
{
    // The lambda tells the clipboard code which ids the document uses already. The pasted nodes
    // form one undo step; when nothing comes back, none is pushed and the returned list is empty.
    const QList<NodeModel> pasted = NodeClipboard::paste(
        json, target, m_canvasSize, [this](const QString &id) { return nodeIndex().contains(id); });
    pushAddedNodes(pasted, QStringLiteral("Paste"));
    QList<QString> ids;
    for (const NodeModel &node : pasted)
        ids.append(node.id());
    return ids;
}

QList<QString> EditorDocument::duplicateNodes(const QList<QString> &ids)
{
    const QList<int> found = nodeIndex().allOf(ids);
    QList<NodeModel> originals;
    originals.reserve(found.size());
    // The originals are copied out by index, so they follow the order of allOf() and not
    // necessarily that of the ids passed in.
    for (const qsizetype i : std::as_const(found))
        originals.append(nodes().at(i));
    const QList<NodeModel> copies = NodeClipboard::duplicate(
        originals, m_canvasSize, [this](const QString &id) { return nodeIndex().contains(id); });
    pushAddedNodes(copies, QStringLiteral("Duplicate"));
    QList<QString> copyIds;
    for (const NodeModel &node : copies)
        copyIds.append(node.id());
    return copyIds;
}

void EditorDocument::replaceNode(const NodeModel &node)
{
    const QList<int> found = nodeIndex().all(node.id());
    if (found.isEmpty())
        return;
    // Replaces the first record with this id and keeps its place in the list. An equal node adds
    // no step, and an unknown id is ignored.
    const NodeModel &current = nodes().at(found.first());
    if (!(current == node))
        m_history.push(new NodeListCommand(*this, QStringLiteral("Edit Node"),
                                           {{found.first(), current, node}}));
}

// The parameter is an index into the node list, not an id. It has to be the first member of a loop
// group in the current plan; for any other index the method returns false and changes nothing.
bool EditorDocument::breakLoop(int node)
{
    const QList<QList<int>> &groups = plan().loopGroups();
    const auto group = std::find_if(groups.cbegin(), groups.cend(),
                                    [node](const QList<int> &g) { return g.first() == node; });
    if (group == groups.cend())
        return false;
    const NodeModel &current = m_nodes.at(node);
    QList<QString> kept;
    for (const QString &id : current.dependencies()) {
        const int named = nodeIndex().first(id);
        // The binary search needs each group sorted ascending. For the group 2, 5, 7 and node 2,
        // dependencies on 5 and 7 go, while one on 9 stays, and so does one on 2 itself. In a
        // group of 2 alone that self-reference is the loop, so it is removed.
        const bool inGroup = std::binary_search(group->cbegin(), group->cend(), named);
        if (!inGroup || (named == node && group->size() > 1))
            kept.append(id);
    }
    NodeModel broken = current;
    broken.setDependencies(kept);
    // The push changes the node list and may change the plan, so current and group must not be
    // used after it.
    m_history.push(
        new NodeListCommand(*this, QStringLiteral("Break Loop"), {{node, current, broken}}));
    return true;
}

void EditorDocument::feedNode(const NodeModel &node)
{
    // Not an edit: the history starts again, as after loading.
    m_history.clear();
    // The new node's index is the size before the append: the argument is evaluated before
    // changeNodes() runs the lambda.
    changeNodes([&node](QList<NodeModel> &nodes) { nodes.append(node); },
                NodeListChange{NodeListChange::Kind::added, {int(m_nodes.size())}}, true);
}

QString EditorDocument::addCommentBox(QPointF position)
{
    CommentBoxModel box = CommentBoxModel::empty(position);
    // Two boxes added in one millisecond must not share an id.
    box.id = freshId([this](const QString &id) {
        return std::any_of(m_commentBoxes.cbegin(), m_commentBoxes.cend(),
                           [&id](const CommentBoxModel &b) { return b.id == id; });
    });
    // The box goes to the end of the list. With no session given, the addition never merges with
    // the edits that follow it, so undo takes back the typing and the box separately.
    m_history.push(new CommentBoxCommand(*this, QStringLiteral("Add Comment"),
                                         {m_commentBoxes.size(), std::nullopt, box}));
    return box.id;
}

void EditorDocument::updateCommentBox(const CommentBoxModel &box, int session)
{
    for (qsizetype i = 0; i < m_commentBoxes.size(); ++i) {
        if (m_commentBoxes.at(i).id != box.id)
            continue;
        // An unchanged box adds no step. The command copies both states, so it does not depend on
        // the list entry after the push.
        if (!(m_commentBoxes.at(i) == box))
            m_history.push(new CommentBoxCommand(*this,
                                                 commentBoxChangeText(m_commentBoxes.at(i), box),
                                                 {i, m_commentBoxes.at(i), box}, session));
        return;
    }
}

void EditorDocument::deleteCommentBox(const QString &id)
{
    for (qsizetype i = 0; i < m_commentBoxes.size(); ++i) {
        if (m_commentBoxes.at(i).id == id) {
            m_history.push(new CommentBoxCommand(*this, QStringLiteral("Delete Comment"),
                                                 {i, m_commentBoxes.at(i), std::nullopt}));
            return;
        }
    }
}

void EditorDocument::setCanvasSize(QSizeF size, int session)
{
    // Changes the size alone and leaves records outside it where they are; resizeCanvas() is the
    // one that brings them in.
    if (sameSize(size, m_canvasSize))
        return;
    m_history.push(new CanvasSizeCommand(*this, session, m_canvasSize, size));
}

EditorDocument::MovedInside EditorDocument::resizeCanvas(QSizeF size, int session)
{
    // Checks every node and box against the new size and collects just those the clamp would move.
    // Nothing is changed until the command is pushed.
    CanvasSizeCommand::Inside inside;
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const QPointF from = m_nodes.at(i).position();
        const QPointF to = clampNodePosition(from, size);
        if (!samePoint(from, to))
            inside.nodes.append({i, from, to});
    }
    for (qsizetype i = 0; i < m_commentBoxes.size(); ++i) {
        const CommentBoxModel &box = m_commentBoxes.at(i);
        CommentBoxModel moved = box;
        moved.position = clampCommentBoxPosition(box.position, box.size, size);
        if (!samePoint(box.position, moved.position))
            inside.boxes.append({i, box, moved});
    }
    // Counted before the lists are moved into the command, which would leave nothing to count.
    const MovedInside moved{int(inside.nodes.size()), int(inside.boxes.size())};
    // An equal size still needs a step when records lie outside, as after setCanvasSize() set that
    // size earlier in the same session; the two steps then merge.
    if (sameSize(size, m_canvasSize) && moved.nodes == 0 && moved.commentBoxes == 0)
        return moved;
    m_history.push(new CanvasSizeCommand(*this, session, m_canvasSize, size, std::move(inside)));
    return moved;
}

void EditorDocument::setTags(const QList<QString> &tags, int session)
{
    // The comparison includes the order, so the same tags in another order count as a change.
    if (tags == m_tags)
        return;
    m_history.push(
        new TagsCommand(*this, QStringLiteral("Tags"), kTagsEdit, session, m_tags, tags));
}

void EditorDocument::changeNodes(const std::function<void(QList<NodeModel> &)> &change,
                                 const NodeListChange &what, bool writeScratchCopy)
{
    // The change runs first, then the caches are brought in line, then the signals go out, so a
    // listener that asks for nodeIndex() or plan() gets an answer for the new list. Changing this
    // order would let it read indices of the old one.
    change(m_nodes);
    // Followed before anyone hears of the change; a new order is computed afresh when asked.
    bool replanned = what.reorders();
    if (replanned) {
        m_index.reset();
        m_plan.reset();
    } else if (m_plan) {
        // Without a reordering the index stays valid and an existing plan is updated in place; its
        // result decides whether planChanged() is emitted. A plan nobody has asked for yet is not
        // built here.
        replanned = m_plan->follow(m_nodes, nodeIndex(), what);
    }
    emit nodesChanged(what);
    if (replanned)
        emit planChanged();
    if (writeScratchCopy)
        m_scratch.writeScratchCopy(m_nodes);
}

void EditorDocument::applyCommentBoxes(QList<CommentBoxModel> boxes)
{
    m_commentBoxes = std::move(boxes);
    emit commentBoxesChanged();
}

void EditorDocument::applyCanvasSize(QSizeF size)
{
    // Emits without comparing, as do the boxes and tags functions beside it; the public setters
    // have already filtered out calls that change nothing.
    m_canvasSize = size;
    emit canvasSizeChanged();
}

void EditorDocument::applyTags(QList<QString> tags)
{
    m_tags = std::move(tags);
    emit tagsChanged();
}

} // namespace nodara
