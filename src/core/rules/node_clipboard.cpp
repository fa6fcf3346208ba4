/*
 * Writes nodes out as JSON and plain text, and builds renamed, moved copies from that JSON or from
 * nodes given directly. Paste reads the JSON and derives an offset from the target, while
 * duplicate takes a fixed offset; both then go through placeCopies. The results are returned to
 * the caller, and no project is changed here.
 */
#include "node_clipboard.h"

#include "canvas_geometry.h"
#include "model/json_fields.h"
#include "model/json_parser.h"
#include "model/json_writer.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <limits>

namespace nodara {

namespace {

// Each enumerator is the index of its key in kClipKeys, so the two must keep the same order.
enum ClipKey : size_t { Nodes, ClipKeyCount };
constexpr std::array<std::string_view, ClipKeyCount> kClipKeys = {"nodes"};

} // namespace

NodeClipboard::Copied NodeClipboard::copy(const QList<NodeModel> &nodes)
{
    std::string out;
    JsonWriter writer(out);
    writer.beginObject();
    writer.key("nodes");
    writer.beginArray();
    for (const NodeModel &node : nodes)
        node.toJson(writer);
    writer.endArray();
    writer.endObject();

    QStringList titles;
    titles.reserve(nodes.size());
    for (const NodeModel &node : nodes)
        titles.append(node.title());
    return {QByteArray(out.data(), qsizetype(out.size())), titles.join(u'\n')};
}

QList<NodeModel> NodeClipboard::paste(QByteArrayView json, QPointF target, QSizeF canvasSize,
                                      const IdTaken &taken)
{
    QList<NodeModel> nodes = read(json);
    if (nodes.isEmpty())
        return {};
    // Starting at infinity lets the first node set both minimums. Nodes at (100, 50) and (40, 90)
    // give (40, 50); with target (200, 200) the offset is (160, 150).
    QPointF topLeft(std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity());
    for (const NodeModel &node : std::as_const(nodes)) {
        topLeft.setX(std::min(topLeft.x(), node.position().x()));
        topLeft.setY(std::min(topLeft.y(), node.position().y()));
    }
    return placeCopies(std::move(nodes), target - topLeft, canvasSize, taken);
}

QList<NodeModel> NodeClipboard::duplicate(const QList<NodeModel> &nodes, QSizeF canvasSize,
                                          const IdTaken &taken)
{
    return placeCopies(nodes, kDuplicateOffset, canvasSize, taken);
}

QList<NodeModel> NodeClipboard::placeCopies(QList<NodeModel> nodes, QPointF offset,
                                            QSizeF canvasSize, const IdTaken &taken)
{
    // Old id to new: a dependency on an id that several copied nodes share follows the first,
    // as everywhere a dependency is resolved.
    QHash<QString, QString> renamed;
    renamed.reserve(nodes.size());
    FreshIdSequence ids(taken);
    for (NodeModel &node : nodes) {
        const QString id = ids.next();
        // QHash::insert would replace an earlier entry, so the check keeps the first node's new
        // id.
        if (!renamed.contains(node.id()))
            renamed.insert(node.id(), id);
        node.setId(id);
        node.setPosition(clampNodePosition(node.position() + offset, canvasSize));
    }
    // A second pass, because a node may depend on one later in the list, whose new id is known
    // only after the first.
    for (NodeModel &node : nodes) {
        QList<QString> dependencies = node.dependencies();
        bool changed = false;
        for (QString &dependency : dependencies) {
            const auto found = renamed.constFind(dependency);
            if (found != renamed.constEnd()) {
                dependency = *found;
                changed = true;
            }
        }
        if (changed)
            node.setDependencies(dependencies);
    }
    return nodes;
}

QList<NodeModel> NodeClipboard::read(QByteArrayView json)
{
    JsonParser &parser = JsonParser::shared();
    QList<NodeModel> nodes;
    try {
        const simdjson::dom::element root = parser.parse(json);
        const JsonFields fields(root, kClipKeys);
        simdjson::dom::array array;
        // get() returns an error code, so a "nodes" value that is not an array leaves the list
        // empty without throwing.
        if (!fields.isAbsent(Nodes) && !fields.element(Nodes).get_array().get(array)) {
            nodes.reserve(qsizetype(array.size()));
            for (const simdjson::dom::element item : array)
                nodes.append(NodeModel::fromJson(item));
        }
    } catch (const ReadError &) {
        // Whatever else the clipboard held is not a paste.
        nodes.clear();
    }
    // Reached after a failed read too, since the handler above does not return; one unreadable
    // node drops the whole list.
    parser.trim();
    return nodes;
}

} // namespace nodara
