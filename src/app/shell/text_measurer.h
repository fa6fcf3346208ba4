#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <optional>

namespace nodara {

// Measures texts for many cards at once, remembering what repeats: a map's words and tags. Not
// thread-safe: one per thread, for as long as its texts' fonts stay the same.
class TextMeasurer {
public:
    // As wrappedLineCount.
    int lineCount(const QString &text, const QFont &font, qreal width, int maxLines);
    // The count from the remembered widths of the text's pieces, or none where the text needs
    // QTextLayout itself (characters or widths whose breaking it cannot be sure of).
    std::optional<int> fastLineCount(const QString &text, const QFont &font, qreal width,
                                     int maxLines);
    // The advance of `text` elided (right) to `width`, as QFontMetricsF gives it.
    qreal elidedAdvance(const QString &text, const QFont &font, qreal width);

private:
    struct Piece {
        // In 1/64 px, as QTextLayout adds them up.
        qint64 width = 0;
        // How far the last glyph reaches past its advance, which QTextLayout adds to a line
        // ending at this piece near the edge.
        qint64 overhang = 0;
    };
    struct FontWidths {
        QFont font;
        // In 1/64 px, as QTextLayout adds them up.
        qint64 spaceWidth = 0;
        qint64 bearingMargin = 0;
        // A piece's width by the piece with the characters around it that shaping can see.
        QHash<QString, Piece> pieces;
    };
    struct Advances {
        QFont font;
        qreal width = 0.0;
        QHash<QString, qreal> byText;
    };
    FontWidths &widthsFor(const QFont &font);
    Piece piece(FontWidths &widths, const QString &context, qsizetype pieceStart,
                      qsizetype pieceLength);

    QList<FontWidths> m_widths;
    QList<Advances> m_advances;
    QString m_key;
};

} // namespace nodara
