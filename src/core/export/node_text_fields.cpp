/*
 * Turns a node's goal, dates, tags, done mark and links into labelled lines, and reads such lines
 * back. Writing runs from lines() into cardText(), which puts title and body in front;
 * readCardText() takes the same layout apart and lets readLines() decide whether the last
 * paragraph is labelled lines or plain body. The escaping here and unescaped() must stay each
 * other's inverse, or values change on the way through.
 */
#include "node_text_fields.h"

#include <algorithm>

namespace nodara {

namespace {

// Keeps a value on one line, since the reader splits at line breaks. Backslashes are doubled so
// that a backslash followed by the letter n in the value is not read back as a line break.
QString escaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

// The value of an escaped line; with `separator`, split at the separators not escaped.
QStringList unescaped(QStringView value, QChar separator = QChar())
{
    // Starts with one empty part, so even an empty value has a first part for the callers to take.
    QStringList parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            parts.last() += next == u'n' ? QChar(u'\n') : next;
        } else if (!separator.isNull() && c == separator) {
            parts.append(QString());
            // "a, b": the space after a separator belongs to it.
            if (i + 1 < value.size() && value[i + 1] == u' ')
                ++i;
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QString escapedTag(const QString &tag)
{
    // Commas are escaped last: "a,b" becomes "a\,b". Done first, the added backslash would be
    // doubled, and the tag would split in two on reading.
    QString out = escaped(tag);
    out.replace(u',', QLatin1String("\\,"));
    return out;
}

} // namespace

QStringList NodeTextFields::lines(const NodeModel &node)
{
    QStringList out;
    if (node.goal())
        out.append(kGoal + escaped(*node.goal()));
    if (node.startDate())
        out.append(kStart + node.startDate()->toText());
    if (node.endDate())
        out.append(kEnd + node.endDate()->toText());
    if (!node.tags().isEmpty()) {
        QStringList tags;
        for (const QString &tag : node.tags())
            tags.append(escapedTag(tag));
        out.append(kTags + tags.join(QLatin1String(", ")));
    }
    if (node.completed())
        out.append(kDone);
    for (const QString &link : node.links())
        out.append(kLink + escaped(link));
    return out;
}

QString NodeTextFields::cardText(const NodeModel &node)
{
    QString text = QLatin1String("# ") + node.title();
    const QStringList labelled = lines(node);
    // The break after the title is written for an empty body too if labelled lines follow, which
    // readCardText() allows for.
    if (!node.body().isEmpty() || !labelled.isEmpty())
        text += u'\n' + node.body();
    if (!labelled.isEmpty())
        text += QLatin1String("\n\n") + labelled.join(u'\n');
    return text;
}

// All or nothing: fields are set on a copy, and one unknown line or unreadable date leaves `node`
// untouched. Fields without a line keep their value; a repeated goal, date or tags line replaces
// the earlier one, while links add up.
bool NodeTextFields::readLines(const QList<QStringView> &lines, NodeModel &node)
{
    NodeModel read = node;
    QList<QString> links;
    bool any = false;
    for (QStringView line : lines) {
        if (line.startsWith(kGoal)) {
            read.setGoal(unescaped(line.mid(kGoal.size())).constFirst());
        } else if (line.startsWith(kStart) || line.startsWith(kEnd)) {
            const bool start = line.startsWith(kStart);
            const std::optional<DateTime> date =
                DateTime::parse(line.mid(start ? kStart.size() : kEnd.size()));
            if (!date)
                return false;
            start ? read.setStartDate(date) : read.setEndDate(date);
        } else if (line.startsWith(kTags)) {
            read.setTags(unescaped(line.mid(kTags.size()), u','));
        } else if (line == kDone) {
            read.setCompleted(true);
        } else if (line.startsWith(kLink)) {
            links.append(unescaped(line.mid(kLink.size())).constFirst());
        } else {
            return false;
        }
        any = true;
    }
    if (!any)
        return false;
    if (!links.isEmpty())
        read.setLinks(links);
    node = read;
    return true;
}

void NodeTextFields::readCardText(QStringView text, NodeModel &node)
{
    const qsizetype firstBreak = text.indexOf(u'\n');
    QStringView title = firstBreak < 0 ? text : text.left(firstBreak);
    // "## Plan" and "Plan" both give "Plan".
    while (!title.isEmpty() && (title.front() == u'#' || title.front() == u' '))
        title = title.mid(1);
    if (title.endsWith(u'\r'))
        title.chop(1);
    // Set before readLines() is called, which copies the node and so carries the new title along.
    node.setTitle(title.toString());
    if (firstBreak < 0) {
        node.setBody(QString());
        return;
    }
    QStringView rest = text.mid(firstBreak + 1);
    // The blank line before the labelled lines may follow the title line directly.
    const qsizetype paragraph = text.lastIndexOf(QLatin1String("\n\n"));
    // Only the last paragraph can hold labelled lines; if it is rejected, it stays in the body. In
    // "T\n\n" plus lines, both breaks are found at 1, so the length would be -1 and is raised to
    // 0: an empty body.
    if (paragraph >= firstBreak && readLines(text.mid(paragraph + 2).split(u'\n'), node))
        rest = text.mid(firstBreak + 1, std::max<qsizetype>(0, paragraph - firstBreak - 1));
    node.setBody(rest.toString());
}

} // namespace nodara
