/*
 * Answers text measurements, computing line counts afresh on each call but caching elided widths
 * by font, available width and text.
 */
#include "shell/text_measurer.h"

#include "shell/text_wrap.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>

namespace nodara {

int TextMeasurer::lineCount(const QString &text, const QFont &font, qreal width, int maxLines)
{
    return wrappedLineCount(text, font, width, maxLines);
}

qreal TextMeasurer::elidedAdvance(const QString &text, const QFont &font, qreal width)
{
    // A linear search over the font and width pairs met so far. The width must match exactly, so
    // 120.0 and 120.5 get separate tables.
    auto advances = std::find_if(m_advances.begin(), m_advances.end(), [&](const Advances &a) {
        return a.width == width && a.font == font;
    });
    if (advances == m_advances.end()) {
        m_advances.append(Advances{font, width, {}});
        // Appending can reallocate the list, so the iterator is taken again from the new end.
        advances = m_advances.end() - 1;
    }
    const auto found = advances->byText.constFind(text);
    if (found != advances->byText.cend())
        return *found;
    const QFontMetricsF metrics(font);
    const qreal advance =
        metrics.horizontalAdvance(metrics.elidedText(text, Qt::ElideRight, width));
    advances->byText.insert(text, advance);
    return advance;
}

} // namespace nodara
