/*
 * Writes a project as an OPML outline in which a node is nested under its first prerequisite.
 * ExportOrder supplies the order and the ranks, from which toOpml() first builds lists of children
 * and roots, then walks them with its own stack while an XML writer opens and closes the elements.
 * Text taken from the project passes through xmlSafe() on its way out.
 */
#include "opml_exporter.h"

#include "export_order.h"
#include "node_text_fields.h"

#include <QtCore/QXmlStreamWriter>

namespace nodara {

namespace {

bool xmlAllowed(char32_t c)
{
    // These are the characters XML 1.0 can hold; the others, such as most control characters, may
    // not appear even as character references.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Body first, then the labelled lines, with a blank line between them only when both exist.
QString note(const NodeModel &node)
{
    const QStringList lines = NodeTextFields::lines(node);
    if (lines.isEmpty())
        return node.body();
    if (node.body().isEmpty())
        return lines.join(u'\n');
    return node.body() + QLatin1String("\n\n") + lines.join(u'\n');
}

} // namespace

QString OpmlExporter::xmlSafe(QStringView text)
{
    // Nearly every text is allowed as it is: copied whole, not a character at a time.
    qsizetype first = 0;
    // Steps over whole surrogate pairs and stops at the first unit that has to go.
    while (first < text.size()) {
        const QChar c = text[first];
        if (c.isHighSurrogate() && first + 1 < text.size() && text[first + 1].isLowSurrogate())
            first += 2;
        else if (!c.isSurrogate() && xmlAllowed(c.unicode()))
            ++first;
        else
            break;
    }
    if (first == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size());
    out.append(text.first(first));
    // Resumes at the first bad unit. Lone surrogates and forbidden characters vanish without a
    // substitute: "a", U+0001, "b" becomes "ab".
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Every pair encodes a character of the planes XML allows.
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && xmlAllowed(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QByteArray OpmlExporter::toOpml(const ProjectModel &project)
{
    const QList<NodeModel> &nodes = project.nodes;
    const ExportOrder order(nodes);
    // Each node's parent: its first prerequisite, when that one is listed before it.
    QList<QList<qsizetype>> children(nodes.size());
    QList<qsizetype> roots;
    for (qsizetype index : order.order()) {
        const QList<qsizetype> &prerequisites = order.prerequisites()[index];
        // In a broken cycle the first prerequisite may be listed later; the node is then a root.
        // Since a parent ranks before its child, the nesting cannot loop. With prerequisites A and
        // B, a node goes under A alone.
        if (!prerequisites.isEmpty() && order.rank()[prerequisites.first()] < order.rank()[index])
            children[prerequisites.first()].append(index);
        else
            roots.append(index);
    }

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("opml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeTextElement(QStringLiteral("title"), xmlSafe(project.name));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));

    // Depth first without recursion: a chain of prerequisites may be as long as the project.
    struct Frame {
        // Points into `roots` or `children`, so neither may change during the walk.
        const QList<qsizetype> *list;
        qsizetype next;
    };
    QList<Frame> stack{{&roots, 0}};
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        // A finished list closes the element whose children it held. The bottom frame holds the
        // roots and has no outline of its own, so nothing is closed for it here.
        if (frame.next == frame.list->size()) {
            stack.removeLast();
            if (!stack.isEmpty())
                xml.writeEndElement();
            continue;
        }
        // Advanced now because the append below may move the stack's storage, after which `frame`
        // must not be used.
        const qsizetype index = (*frame.list)[frame.next++];
        const NodeModel &node = nodes[index];
        xml.writeStartElement(QStringLiteral("outline"));
        xml.writeAttribute(QStringLiteral("text"), xmlSafe(node.title()));
        const QString text = note(node);
        if (!text.isEmpty())
            xml.writeAttribute(QStringLiteral("_note"), xmlSafe(text));
        if (!node.tags().isEmpty())
            xml.writeAttribute(QStringLiteral("category"), xmlSafe(node.tags().join(u',')));
        // Pushed for a node without children too: its empty list closes the element on the next
        // round.
        stack.append({&children[index], 0});
    }

    xml.writeEndElement(); // body
    xml.writeEndElement(); // opml
    xml.writeEndDocument();
    return out;
}

} // namespace nodara
