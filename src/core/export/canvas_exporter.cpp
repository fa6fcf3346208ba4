/*
 * Streams a project into one JSON object, writing straight into the returned string, so the order
 * of the calls is the order of the text and every begin needs its matching end. toCanvas()
 * reserves the nodes' ids, then writes the comment boxes, the cards and finally the edges, which
 * refer to cards by id. The size of a card is asked of the caller, since the model is only read
 * for its position.
 */
#include "canvas_exporter.h"

#include "node_text_fields.h"

#include "model/json_writer.h"
#include "model/link_model.h"

#include <QtCore/QSet>

#include <cmath>

namespace nodara {

namespace {

void writeBox(JsonWriter &writer, QPointF position, QSizeF size)
{
    writer.key("x");
    // Halves round away from zero: 10.5 gives 11 and -10.5 gives -11. Position and size are
    // rounded separately, so a far edge may shift by one unit: 0.4 plus 10.4 is written as 0 and
    // 10.
    writer.integer(qint64(std::llround(position.x())));
    writer.key("y");
    writer.integer(qint64(std::llround(position.y())));
    writer.key("width");
    writer.integer(qint64(std::llround(size.width())));
    writer.key("height");
    writer.integer(qint64(std::llround(size.height())));
}

} // namespace

QString CanvasExporter::colorText(quint32 argb)
{
    // The mask drops the alpha and the padding keeps leading zeros: 0xFF00BCD4 becomes "#00BCD4".
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::string CanvasExporter::toCanvas(const ProjectModel &project, const CardSize &cardSize)
{
    std::string out;
    JsonWriter writer(out);
    writer.beginObject();
    writer.key("nodes");
    writer.beginArray();
    // One id space holds every canvas node: a box whose id a node (or an earlier box) already
    // has gets a suffix.
    QSet<QString> ids;
    // All node ids are taken before the first box is written: edges name nodes by id, so it is the
    // box that has to give way.
    for (const NodeModel &node : project.nodes)
        ids.insert(node.id());
    // Groups first: canvas apps draw the nodes in order, so a box stays behind the cards.
    for (const CommentBoxModel &box : project.commentBoxes) {
        QString id = box.id;
        // One suffix may not be enough: with nodes "a" and "a-box", a box "a" ends up as
        // "a-box-box". The id grows each round, so the loop ends.
        while (ids.contains(id))
            id += QLatin1String("-box");
        ids.insert(id);
        writer.beginObject();
        writer.key("id");
        writer.string(id);
        writer.key("type");
        writer.string(std::string_view("group"));
        writeBox(writer, box.position, box.size);
        writer.key("label");
        writer.string(box.text);
        writer.endObject();
    }
    for (const NodeModel &node : project.nodes) {
        writer.beginObject();
        writer.key("id");
        writer.string(node.id());
        writer.key("type");
        writer.string(std::string_view("text"));
        // The callback must hold a function; calling an empty std::function throws.
        writeBox(writer, node.position(), cardSize(node));
        writer.key("color");
        writer.string(colorText(node.color()));
        writer.key("text");
        writer.string(NodeTextFields::cardText(node));
        writer.endObject();
    }
    writer.endArray();

    writer.key("edges");
    writer.beginArray();
    QSet<QString> edgeIds;
    for (const LinkModel &link : LinkModel::fromNodes(project.nodes)) {
        // The same dependency listed twice is one edge.
        const QString id = link.fromNodeId + QLatin1String("->") + link.toNodeId;
        if (edgeIds.contains(id))
            continue;
        edgeIds.insert(id);
        writer.beginObject();
        writer.key("id");
        writer.string(id);
        writer.key("fromNode");
        writer.string(link.fromNodeId);
        writer.key("fromSide");
        writer.string(std::string_view("right"));
        writer.key("toNode");
        writer.string(link.toNodeId);
        writer.key("toSide");
        writer.string(std::string_view("left"));
        writer.key("toEnd");
        writer.string(std::string_view("arrow"));
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    return out;
}

} // namespace nodara
