/*
 * Breaks text into lines with QTextLayout and either counts the lines or returns them as strings.
 * Both public functions prepare the text in the same way and take their line spans from lineSpans,
 * so a count agrees with the number of strings for the same arguments.
 */
#include "shell/text_wrap.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace nodara {

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The [start, length) of each line of `prepared`, up to `maxLines` + 1 of them (all with 0).
QList<QPair<int, int>> lineSpans(const QString &prepared, const QFont &font, qreal width,
                                 int maxLines)
{
    // The spans are offsets into this prepared string and must be applied to it.
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what breaks the line, so its start and length are read only
        // afterwards.
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
        // One line past the last kept one tells that the text was cut.
        if (maxLines > 0 && spans.size() > maxLines)
            break;
    }
    layout.endLayout();
    return spans;
}

// QTextLayout breaks at a line separator, not at a newline. One character replaces one, so offsets
// stay the same.
QString prepared(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return result;
}

} // namespace

int wrappedLineCount(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const qsizetype lines = lineSpans(prepared(text), font, width, maxLines).size();
    // With maxLines 2 and text that needs five lines, lineSpans stops at three spans and the
    // result is 2. The result is never below 1.
    return int(std::max<qsizetype>(1, maxLines > 0 ? std::min<qsizetype>(maxLines, lines) : lines));
}

QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QString prepared = nodara::prepared(text);
    const QList<QPair<int, int>> spans = lineSpans(prepared, font, width, maxLines);

    // A span includes the spaces or separator at which its line was broken, so these are trimmed
    // from the end.
    auto lineText = [&](int index) {
        QString line = prepared.mid(spans[index].first, spans[index].second);
        while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace()))
            line.chop(1);
        return line;
    };
    QStringList lines;
    const int kept = maxLines > 0 ? std::min<int>(maxLines, int(spans.size())) : int(spans.size());
    for (int i = 0; i < kept; ++i)
        lines.append(lineText(i));
    if (lines.isEmpty())
        lines.append(QString());
    // The extra span shows that text was left out, so the last kept line gets an ellipsis.
    if (maxLines > 0 && spans.size() > maxLines) {
        const QFontMetricsF metrics(font);
        QString last = lines.back();
        // The line and ellipsis are measured together. If even the ellipsis alone is too wide, the
        // loop ends on an empty string and the ellipsis is kept.
        while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > width)
            last.chop(1);
        lines.back() = last + kEllipsis;
    }
    return lines;
}

} // namespace nodara
