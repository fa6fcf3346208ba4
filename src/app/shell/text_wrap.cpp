#include "shell/text_wrap.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace nodara {

namespace {

const QString kEllipsis = QString(QChar(0x2026));

} // namespace

QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QString prepared = text;
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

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
