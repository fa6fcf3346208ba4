/*
 * Writes a project as a Markdown outline by appending to one string from top to bottom.
 * ExportOrder and Plan are built from the same node list, so an index from either one, or a cast
 * of it, names the same node. Titles, goals, tags and link texts go through appendEscaped(), while
 * link targets have their own encoding and bodies are copied as they stand.
 */
#include "markdown_exporter.h"

#include "export_order.h"

#include "rules/date_text.h"
#include "rules/node_index.h"
#include "rules/plan.h"

#include <string_view>

namespace nodara {

namespace {

// A link's target in angle brackets, which allows spaces and parentheses in it.
void appendLinkTarget(QString &out, QStringView link)
{
    // A line break or a bare angle bracket would end or spoil a target in this form, so "a<b" is
    // written as "a%3Cb".
    out += u'<';
    for (QChar c : link) {
        if (c == u'\n')
            out += u' ';
        else if (c == u'<')
            out += QLatin1String("%3C");
        else if (c == u'>')
            out += QLatin1String("%3E");
        else
            out += c;
    }
    out += u'>';
}

// Markdown's markup characters, and the line breaks that would end a heading or a list item.
bool needsEscape(char16_t code)
{
    static constexpr std::string_view kMarkup = "\\`*_{}[]()<>#+-.!|~";
    // The range test must come before the cast: cut down to a char, U+012A would become 0x2A, the
    // asterisk, and be escaped by mistake.
    return code == u'\n' || code == u'\r' ||
           (code < 0x80 && kMarkup.find(char(code)) != std::string_view::npos);
}

void appendEscaped(QString &out, QStringView text)
{
    // Runs without markup, the common case, are copied whole.
    qsizetype plain = 0;
    // `plain` marks where the text not yet copied begins. For "a*b" the loop stops at index 1,
    // copies "a", adds the escaped asterisk and sets `plain` to 2; the append after the loop
    // brings the "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (!needsEscape(code))
            continue;
        out.append(text.sliced(plain, i - plain));
        // A backslash would not keep a line break from ending the heading or list item, so it
        // becomes a space.
        if (code == u'\n' || code == u'\r') {
            out += u' ';
        } else {
            out += u'\\';
            out += QChar(code);
        }
        plain = i + 1;
    }
    out.append(text.sliced(plain));
}

// At least one of the two dates must be set, as the last return reads the end date without a test;
// toMarkdown() checks this before the call.
QString dateRange(const NodeModel &node)
{
    if (node.startDate() && node.endDate()) {
        return QStringLiteral("%1 – %2 (%3)")
            .arg(dateText(*node.startDate()), dateText(*node.endDate()),
                 node.formattedDuration().value_or(QString()));
    }
    if (node.startDate())
        return QStringLiteral("from %1").arg(dateText(*node.startDate()));
    return QStringLiteral("until %1").arg(dateText(*node.endDate()));
}

// Each index must be valid in `nodes`. An empty list writes nothing.
void appendTitles(QString &out, const QList<NodeModel> &nodes, const QList<qsizetype> &indexes)
{
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        appendEscaped(out, nodes[indexes[i]].title());
    }
}

} // namespace

QString MarkdownExporter::escaped(QStringView text)
{
    QString out;
    // The extra 8 leave room for a few backslashes before the string has to grow.
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

QString MarkdownExporter::toMarkdown(const ProjectModel &project)
{
    const QList<NodeModel> &nodes = project.nodes;
    const ExportOrder order(nodes);
    const Plan plan(nodes, NodeIndex(nodes));
    // Appended in place, into room for a typical node's text: a string per piece, joined after,
    // made the 10k-node map's outline cost three times its .nodx.
    QString out;
    out.reserve(qsizetype(nodes.size()) * 512);
    out += QLatin1String("# ");
    appendEscaped(out, project.name);
    out += u'\n';
    for (const ExportOrder::Break &broken : order.breaks()) {
        out += QLatin1String("\nDependency cycle broken at ");
        appendEscaped(out, nodes[broken.node].title());
        out += QLatin1String(": listed before ");
        appendTitles(out, nodes, broken.waitingFor);
        out += QLatin1String(".\n");
    }
    for (qsizetype index : order.order()) {
        const NodeModel &node = nodes[index];
        out += QLatin1String("\n## ");
        appendEscaped(out, node.title());
        out += u'\n';
        if (!node.body().isEmpty()) {
            out += u'\n';
            // The body is not escaped, so Markdown in it keeps its effect, and a heading in it
            // becomes a heading of the outline.
            out += node.body();
            out += u'\n';
        }
        // The facts, one per line, each line but the last ending in a hard break; every node
        // has its status.
        bool anyFact = false;
        auto fact = [&](QLatin1StringView label) {
            // The separator is written before a fact and not after it, since only then is it known
            // that another one follows. The first fact gets a newline, which leaves a blank line
            // after the heading or the body; later ones get the two spaces and newline of a hard
            // break.
            out += anyFact ? QLatin1String("  \n") : QLatin1String("\n");
            anyFact = true;
            out += label;
        };
        if (node.goal() && !node.goal()->isEmpty()) {
            fact(QLatin1StringView("**Goal:** "));
            appendEscaped(out, *node.goal());
        }
        if (node.startDate() || node.endDate()) {
            fact(QLatin1StringView("**Dates:** "));
            out += dateRange(node);
        }
        if (!node.tags().isEmpty()) {
            fact(QLatin1StringView("**Tags:** "));
            for (qsizetype i = 0; i < node.tags().size(); ++i) {
                if (i > 0)
                    out += QLatin1String(", ");
                appendEscaped(out, node.tags()[i]);
            }
        }
        fact(QLatin1StringView("**Status:** "));
        switch (plan.status(int(index))) {
        case Plan::Status::done:
            out += QLatin1String("done");
            break;
        case Plan::Status::ready:
            out += QLatin1String("ready");
            break;
        case Plan::Status::blocked: {
            out += QStringView(u"blocked — waiting for ");
            const QList<int> blockers = plan.blockers(int(index));
            // Plan counts in int and appendTitles() takes qsizetype, hence the copy.
            appendTitles(out, nodes, QList<qsizetype>(blockers.cbegin(), blockers.cend()));
            break;
        }
        }
        if (!node.links().isEmpty()) {
            fact(QLatin1StringView("**Links:** "));
            for (qsizetype i = 0; i < node.links().size(); ++i) {
                const QString &link = node.links()[i];
                if (i > 0)
                    out += QLatin1String(", ");
                // The link appears twice, each time encoded for its place: "a*b" has its asterisk
                // escaped in the text but left alone in the target.
                out += u'[';
                appendEscaped(out, link);
                out += QLatin1String("](");
                appendLinkTarget(out, link);
                out += u')';
            }
        }
        // Taken from the order and not from the node's own dependencies, because there the ids are
        // already resolved to indexes, without repeats or ids that match no node.
        if (!order.prerequisites()[index].isEmpty()) {
            fact(QLatin1StringView("**Depends on:** "));
            appendTitles(out, nodes, order.prerequisites()[index]);
        }
        out += u'\n';
    }
    const QList<int> &path = plan.criticalPath();
    // With no critical path the whole section is left out, heading included.
    if (!path.isEmpty()) {
        out += QStringLiteral("\n## Critical path (%1 days)\n\n").arg(plan.criticalDays());
        for (qsizetype i = 0; i < path.size(); ++i) {
            out += QString::number(i + 1);
            out += QLatin1String(". ");
            appendEscaped(out, nodes[path.at(i)].title());
            out += u'\n';
        }
    }
    return out;
}

} // namespace nodara
