/*
 * Converts between a node and the text of a card: a title line, the body and, after a blank line,
 * labelled lines for the other fields. Writing escapes line breaks in the labelled values, so that
 * each value fills exactly one line and reading can split at every break. Reading treats the last
 * paragraph as labelled lines only if all of it parses; otherwise it stays part of the body.
 */
#include "node_text_fields.h"

#include <algorithm>

namespace nodara {

namespace {

// Appends `value` with "\" and line breaks escaped, and in a tag "," too; runs without them,
// the common case, are copied whole.
void appendEscaped(QString &out, QStringView value, bool tag = false)
{
    qsizetype plain = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The backslash is escaped too, or a value holding a backslash followed by "n" would read
        // back as a line break.
        if (c != u'\\' && c != u'\n' && !(tag && c == u','))
            continue;
        out.append(value.sliced(plain, i - plain));
        out += u'\\';
        out += c == u'\n' ? QChar(u'n') : c;
        plain = i + 1;
    }
    out.append(value.sliced(plain));
}

// The value of an escaped line; with `separator`, split at the separators not escaped.
QStringList unescaped(QStringView value, QChar separator = QChar())
{
    // Starts with one empty part, so the result is never empty and constFirst() is valid even for
    // an empty value.
    QStringList parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as text. With a comma as
        // separator, "a\, b, c" gives the two parts "a, b" and "c".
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

} // namespace

QString NodeTextFields::labelledText(const NodeModel &node)
{
    QString out;
    auto line = [&out](QLatin1StringView label) {
        // The break goes before each label but the first, so the text does not end in one.
        if (!out.isEmpty())
            out += u'\n';
        out += label;
    };
    if (node.goal()) {
        line(kGoal);
        appendEscaped(out, *node.goal());
    }
    if (node.startDate()) {
        line(kStart);
        out += node.startDate()->toText();
    }
    if (node.endDate()) {
        line(kEnd);
        out += node.endDate()->toText();
    }
    if (!node.tags().isEmpty()) {
        line(kTags);
        for (qsizetype i = 0; i < node.tags().size(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            appendEscaped(out, node.tags()[i], true);
        }
    }
    if (node.completed())
        line(kDone);
    for (const QString &link : node.links()) {
        line(kLink);
        appendEscaped(out, link);
    }
    return out;
}

QStringList NodeTextFields::lines(const NodeModel &node)
{
    // No value holds a raw line break, so the lines part at each one.
    const QString text = labelledText(node);
    // Splitting an empty text would give one empty line, not none.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString NodeTextFields::cardText(const NodeModel &node)
{
    const QString labelled = labelledText(node);
    QString text;
    text.reserve(2 + node.title().size() + 1 + node.body().size() + 2 + labelled.size());
    text += QLatin1String("# ");
    text += node.title();
    // The newline is written even for an empty body when labelled lines follow, so the title line
    // stays on its own.
    if (!node.body().isEmpty() || !labelled.isEmpty()) {
        text += u'\n';
        text += node.body();
    }
    if (!labelled.isEmpty()) {
        text += QLatin1String("\n\n");
        text += labelled;
    }
    return text;
}

// All or nothing: the fields are set on a copy, and `node` changes only when every line was
// understood. A single unknown line or unreadable date returns false and leaves it as it was.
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
    // Without any lines there is nothing to accept, so the caller keeps its text as the body.
    if (!any)
        return false;
    // Links are gathered over several lines and set together; if there are none, the node's
    // present links stay.
    if (!links.isEmpty())
        read.setLinks(links);
    node = read;
    return true;
}

void NodeTextFields::readCardText(QStringView text, NodeModel &node)
{
    const qsizetype firstBreak = text.indexOf(u'\n');
    QStringView title = firstBreak < 0 ? text : text.left(firstBreak);
    // Strips the whole run of hashes and spaces, so "## Plan" and "# Plan" both give "Plan".
    while (!title.isEmpty() && (title.front() == u'#' || title.front() == u' '))
        title = title.mid(1);
    // With Windows line endings the split at the newline leaves a carriage return on the title.
    if (title.endsWith(u'\r'))
        title.chop(1);
    node.setTitle(title.toString());
    if (firstBreak < 0) {
        node.setBody(QString());
        return;
    }
    QStringView rest = text.mid(firstBreak + 1);
    // The blank line before the labelled lines may follow the title line directly.
    const qsizetype paragraph = text.lastIndexOf(QLatin1String("\n\n"));
    // The comparison also covers the -1 of a text without a blank line. If the blank line follows
    // the title directly, the length works out as -1, which mid() would take as everything to the
    // end; the max turns it into 0, an empty body.
    if (paragraph >= firstBreak && readLines(text.mid(paragraph + 2).split(u'\n'), node))
        rest = text.mid(firstBreak + 1, std::max<qsizetype>(0, paragraph - firstBreak - 1));
    node.setBody(rest.toString());
}

} // namespace nodara
