#include "render/text_wrap.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace nodara {

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The [start, length) of each line of `prepared`, up to `maxLines` + 1 of them (all with 0).
QList<QPair<int, int>> layoutSpans(const QString &prepared, const QFont &font, qreal width,
                                   int maxLines)
{
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
        // One line past the last kept one tells that the text was cut.
        if (maxLines > 0 && spans.size() > maxLines)
            break;
    }
    layout.endLayout();
    return spans;
}

// Right-to-left text may take its direction from anywhere in the text: such texts are always
// laid out whole.
bool hasRightToLeft(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (code < 0x0590)
            continue;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// As layoutSpans, but a capped text is laid out only as far as its kept lines can reach. Once
// a prefix of the text gives maxLines + 2 lines, its first maxLines + 1 are the whole text's
// (the cut changes only the line it falls in), which is all a capped text shows. A body of the
// benchmark map (200-400 characters, 3 lines kept) is shaped about half as far.
QList<QPair<int, int>> lineSpans(const QString &prepared, const QFont &font, qreal width,
                                 int maxLines)
{
    if (maxLines <= 0 || hasRightToLeft(prepared))
        return layoutSpans(prepared, font, width, maxLines);
    // A guess from the width and the font's size, grown until it reaches far enough.
    const qreal pixelSize = font.pixelSize() > 0 ? qreal(font.pixelSize())
                                                 : std::max(font.pointSizeF(), qreal(1)) * 4 / 3;
    qsizetype cut = qsizetype((maxLines + 2) * std::max(width, qreal(1)) / (0.4 * pixelSize)) + 1;
    while (cut < prepared.size()) {
        // Never between the halves of a surrogate pair.
        if (prepared.at(cut - 1).isHighSurrogate())
            ++cut;
        const QList<QPair<int, int>> spans =
            layoutSpans(prepared.left(cut), font, width, maxLines + 1);
        if (spans.size() >= maxLines + 2)
            return spans.mid(0, maxLines + 1);
        cut *= 2;
    }
    return layoutSpans(prepared, font, width, maxLines);
}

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
    return int(std::max<qsizetype>(1, maxLines > 0 ? std::min<qsizetype>(maxLines, lines) : lines));
}

QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QString prepared = nodara::prepared(text);
    const QList<QPair<int, int>> spans = lineSpans(prepared, font, width, maxLines);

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
    if (maxLines > 0 && spans.size() > maxLines) {
        const QFontMetricsF metrics(font);
        QString last = lines.back();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > width)
            last.chop(1);
        lines.back() = last + kEllipsis;
    }
    return lines;
}

} // namespace nodara
