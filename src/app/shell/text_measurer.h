#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QFont>

namespace nodara {

// Measures texts for many cards at once, remembering what repeats (a map's tags are a small
// vocabulary). Not thread-safe: one per thread, for as long as its texts' fonts stay the same.
class TextMeasurer {
public:
    // As wrappedLineCount.
    int lineCount(const QString &text, const QFont &font, qreal width, int maxLines);
    // The advance of `text` elided (right) to `width`, as QFontMetricsF gives it.
    qreal elidedAdvance(const QString &text, const QFont &font, qreal width);

private:
    struct Advances {
        QFont font;
        qreal width = 0.0;
        QHash<QString, qreal> byText;
    };
    QList<Advances> m_advances;
};

} // namespace nodara
