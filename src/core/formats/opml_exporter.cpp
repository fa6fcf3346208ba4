#include "opml_exporter.h"

#include "export_order.h"
#include "node_text_fields.h"

#include "rules/node_index.h"
#include "rules/plan.h"

#include <algorithm>
#include <iterator>

namespace nodara {

namespace {

bool xmlAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Two spaces for the body, one more per level of nesting, up to a limit: a chain of thousands of
// prerequisites would otherwise fill the file with spaces.
void indent(QString &out, qsizetype depth)
{
    static constexpr char16_t kSpaces[] = u"                                 ";
    constexpr qsizetype kMost = std::size(kSpaces) - 1;
    out.append(QStringView(kSpaces, std::min(1 + depth, kMost)));
}

// Appends `text` as character data or as an attribute value in double quotes: markup escaped,
// the characters XML forbids left out, and in an attribute the line breaks and tabs as character
// references (a reader would turn them into spaces otherwise). A carriage return is a reference
// everywhere, as a reader would drop it.
void appendEscaped(QString &out, QStringView text, bool attribute)
{
    qsizetype plain = 0;
    auto flush = [&](qsizetype upTo) { out.append(text.sliced(plain, upTo - plain)); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'?' && c < 0xD800)
            continue;
        QLatin1StringView reference;
        switch (c) {
        case u'&':
            reference = QLatin1StringView("&amp;");
            break;
        case u'<':
            reference = QLatin1StringView("&lt;");
            break;
        case u'>':
            reference = QLatin1StringView("&gt;");
            break;
        case u'"':
            reference = QLatin1StringView(attribute ? "&quot;" : "\"");
            break;
        case u'\n':
            reference = QLatin1StringView(attribute ? "&#10;" : "\n");
            break;
        case u'\t':
            reference = QLatin1StringView(attribute ? "&#9;" : "\t");
            break;
        case u'\r':
            reference = QLatin1StringView("&#13;");
            break;
        default:
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (xmlAllowed(c) && !QChar::isSurrogate(c))
                continue;
            break; // left out: an empty reference
        }
        flush(i);
        out.append(reference);
        plain = i + 1;
    }
    flush(text.size());
}

QLatin1StringView statusWord(Plan::Status status)
{
    switch (status) {
    case Plan::Status::done:
        return QLatin1StringView("done");
    case Plan::Status::ready:
        return QLatin1StringView("ready");
    case Plan::Status::blocked:
        break;
    }
    return QLatin1StringView("blocked");
}

// "ready", "blocked — waiting for A, B" or "done".
QString statusText(const QList<NodeModel> &nodes, const Plan &plan, int node)
{
    if (plan.status(node) != Plan::Status::blocked)
        return statusWord(plan.status(node));
    QString text = QStringLiteral("blocked — waiting for ");
    const QList<int> blockers = plan.blockers(node);
    for (qsizetype i = 0; i < blockers.size(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += nodes.at(blockers.at(i)).title();
    }
    return text;
}

// The body, then the labelled lines with the status last.
QString note(const NodeModel &node, const QString &status)
{
    QString labelled = NodeTextFields::labelledText(node);
    if (!labelled.isEmpty())
        labelled += u'\n';
    labelled += QLatin1String("Status: ") + status;
    if (node.body().isEmpty())
        return labelled;
    return node.body() + QLatin1String("\n\n") + labelled;
}

} // namespace

QString OpmlExporter::xmlSafe(QStringView text)
{
    // Nearly every text is allowed as it is: copied whole, not a character at a time.
    qsizetype first = 0;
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
    const Plan plan(nodes, NodeIndex(nodes));
    // Each node's parent: its first prerequisite, when that one is listed before it.
    QList<QList<qsizetype>> children(nodes.size());
    QList<qsizetype> roots;
    for (qsizetype index : order.order()) {
        const QList<qsizetype> &prerequisites = order.prerequisites()[index];
        if (!prerequisites.isEmpty() && order.rank()[prerequisites.first()] < order.rank()[index])
            children[prerequisites.first()].append(index);
        else
            roots.append(index);
    }

    // Written directly rather than through QXmlStreamWriter, which encodes and buffers every
    // piece on its own: the 10k-node map took 130 ms that way, against 27 ms for its .nodx.
    QString out;
    out.reserve(qsizetype(nodes.size()) * 512);
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                         " <head>\n  <title>");
    appendEscaped(out, project.name, false);
    out += QLatin1String("</title>\n </head>\n <body>\n");

    // Depth first without recursion: a chain of prerequisites may be as long as the project.
    struct Frame {
        const QList<qsizetype> *list;
        qsizetype next;
    };
    QList<Frame> stack{{&roots, 0}};
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        if (frame.next == frame.list->size()) {
            stack.removeLast();
            if (!stack.isEmpty()) {
                indent(out, stack.size());
                out += QLatin1String("</outline>\n");
            }
            continue;
        }
        const qsizetype index = (*frame.list)[frame.next++];
        const NodeModel &node = nodes[index];
        indent(out, stack.size());
        out += QLatin1String("<outline text=\"");
        appendEscaped(out, node.title(), true);
        out += u'"';
        out += QLatin1String(" _note=\"");
        appendEscaped(out, note(node, statusText(nodes, plan, int(index))), true);
        // The word alone: the note tells by what a node is blocked.
        out += QLatin1String("\" _status=\"");
        out += statusWord(plan.status(int(index)));
        out += u'"';
        if (!node.tags().isEmpty()) {
            out += QLatin1String(" category=\"");
            appendEscaped(out, node.tags().join(u','), true);
            out += u'"';
        }
        if (children[index].isEmpty()) {
            out += QLatin1String("/>\n");
        } else {
            out += QLatin1String(">\n");
            stack.append({&children[index], 0});
        }
    }
    const QList<int> &path = plan.criticalPath();
    if (!path.isEmpty()) {
        out += QStringLiteral("  <outline text=\"Critical path (%1 days)\">\n")
                   .arg(plan.criticalDays());
        for (int node : path) {
            out += QLatin1String("   <outline text=\"");
            appendEscaped(out, nodes.at(node).title(), true);
            out += QLatin1String("\"/>\n");
        }
        out += QLatin1String("  </outline>\n");
    }
    out += QLatin1String(" </body>\n</opml>\n");
    return out.toUtf8();
}

} // namespace nodara
