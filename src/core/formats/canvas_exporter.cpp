#include "canvas_exporter.h"

#include "node_text_fields.h"

#include "model/json_writer.h"
#include "model/link_model.h"

#include <QtCore/QSet>

#include <array>
#include <cmath>
#include <string_view>

namespace nodara {

namespace {

void writeBox(JsonWriter &writer, QPointF position, QSizeF size)
{
    writer.key("x");
    writer.integer(qint64(std::llround(position.x())));
    writer.key("y");
    writer.integer(qint64(std::llround(position.y())));
    writer.key("width");
    writer.integer(qint64(std::llround(size.width())));
    writer.key("height");
    writer.integer(qint64(std::llround(size.height())));
}

// "#RRGGBB" into `text`, which holds 7 characters.
std::string_view colorDigits(quint32 argb, std::array<char, 7> &text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text[0] = '#';
    for (int i = 0; i < 6; ++i)
        text[size_t(1 + i)] = kDigits[(argb >> (20 - 4 * i)) & 0xF];
    return std::string_view(text.data(), text.size());
}

} // namespace

QString CanvasExporter::colorText(quint32 argb)
{
    std::array<char, 7> text;
    return QString::fromLatin1(colorDigits(argb, text));
}

std::string CanvasExporter::toCanvas(const ProjectModel &project, const CardSize &cardSize)
{
    std::string out;
    // Room for a typical card's text: growing by doubling copies the document again and again.
    out.reserve(size_t(project.nodes.size() + project.commentBoxes.size()) * 1024);
    JsonWriter writer(out);
    writer.beginObject();
    writer.key("nodes");
    writer.beginArray();
    // One id space holds every canvas node: a box whose id a node (or an earlier box) already
    // has gets a suffix.
    QSet<QString> ids;
    ids.reserve(project.nodes.size() + project.commentBoxes.size());
    for (const NodeModel &node : project.nodes)
        ids.insert(node.id());
    // Groups first: canvas apps draw the nodes in order, so a box stays behind the cards.
    for (const CommentBoxModel &box : project.commentBoxes) {
        QString id = box.id;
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
        writeBox(writer, node.position(), cardSize(node));
        writer.key("color");
        std::array<char, 7> color;
        writer.string(colorDigits(node.color(), color));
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
