/*
 * Writes a project as Markdown: a heading with its name, a remark for each dependency cycle that
 * had to be broken, then a section for each entry of ExportOrder's order. ExportOrder speaks in
 * indexes into project.nodes, so the list must stay unchanged while the text is built. Titles and
 * other short values pass through escaped(), while a node's body is copied as it is.
 */
#include "markdown_exporter.h"

#include "export_order.h"

#include "rules/date_text.h"

#include <string_view>

namespace nodara {

namespace {

// A link's target in angle brackets, which allows spaces and parentheses in it.
QString linkTarget(const QString &link)
{
    QString target = link;
    // A target in angle brackets may not contain a line break, and a bare bracket would end it
    // early: "a b>c" becomes "<a b%3Ec>".
    target.replace(u'\n', u' ');
    target.replace(u'<', QLatin1String("%3C"));
    target.replace(u'>', QLatin1String("%3E"));
    return u'<' + target + u'>';
}

// Needs at least one of the two dates: the last line reads the end date without checking it,
// relying on the caller's test.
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

QString titles(const QList<NodeModel> &nodes, const QList<qsizetype> &indexes)
{
    QStringList out;
    for (qsizetype index : indexes)
        out.append(MarkdownExporter::escaped(nodes[index].title()));
    return out.join(QLatin1String(", "));
}

} // namespace

QString MarkdownExporter::escaped(QStringView text)
{
    // Markdown's markup characters; looked up as bytes, the common case being none of them.
    static constexpr std::string_view kMarkup = "\\`*_{}[]()<>#+-.!|~";
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // A line break would end the heading or list entry the text stands in.
        if (code == u'\n' || code == u'\r') {
            out += u' ';
            continue;
        }
        // The range is checked before the cast to char, which would otherwise cut a wider
        // character down to its low byte: U+012A would look like '*', 0x2A, and get a backslash.
        if (code < 0x80 && kMarkup.find(char(code)) != std::string_view::npos)
            out += u'\\';
        out += c;
    }
    return out;
}

QString MarkdownExporter::toMarkdown(const ProjectModel &project)
{
    const QList<NodeModel> &nodes = project.nodes;
    const ExportOrder order(nodes);
    QString out = QLatin1String("# ") + escaped(project.name) + u'\n';
    for (const ExportOrder::Break &broken : order.breaks()) {
        out += QStringLiteral("\nDependency cycle broken at %1: listed before %2.\n")
                   .arg(escaped(nodes[broken.node].title()), titles(nodes, broken.waitingFor));
    }
    for (qsizetype index : order.order()) {
        const NodeModel &node = nodes[index];
        out += QLatin1String("\n## ") + escaped(node.title()) + u'\n';
        // The body goes out unescaped, so Markdown written in it keeps its effect.
        if (!node.body().isEmpty())
            out += u'\n' + node.body() + u'\n';
        // Facts are collected first, so that absent ones leave neither a gap nor a separator.
        QStringList facts;
        if (node.goal() && !node.goal()->isEmpty())
            facts.append(QLatin1String("**Goal:** ") + escaped(*node.goal()));
        if (node.startDate() || node.endDate())
            facts.append(QLatin1String("**Dates:** ") + dateRange(node));
        if (!node.tags().isEmpty()) {
            QStringList tags;
            for (const QString &tag : node.tags())
                tags.append(escaped(tag));
            facts.append(QLatin1String("**Tags:** ") + tags.join(QLatin1String(", ")));
        }
        if (node.completed())
            facts.append(QStringLiteral("**Done:** yes"));
        if (!node.links().isEmpty()) {
            QStringList links;
            for (const QString &link : node.links())
                links.append(u'[' + escaped(link) + QLatin1String("](") + linkTarget(link) + u')');
            facts.append(QLatin1String("**Links:** ") + links.join(QLatin1String(", ")));
        }
        // Prerequisites are looked up by the node's index, not by its place in the order.
        if (!order.prerequisites()[index].isEmpty()) {
            facts.append(QLatin1String("**Depends on:** ") +
                         titles(nodes, order.prerequisites()[index]));
        }
        // Two spaces before a line break force a new line in Markdown; without them the facts
        // would run together into one line of text.
        if (!facts.isEmpty())
            out += u'\n' + facts.join(QLatin1String("  \n")) + u'\n';
    }
    return out;
}

} // namespace nodara
