#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <optional>

namespace nodara {

// Measures texts for many cards at once, remembering what repeats: a map's words and tags. Not
// thread-safe: one per thread (a copy carries what was learnt), for as long as the fonts'
// families stay the same.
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
    // As QFontMetricsF::lineSpacing.
    qreal lineSpacing(const QFont &font);
    // The font `make` gives, made once for each `key` (the caller's name for it): fonts made
    // afresh for every text cost more than measuring the text.
    template <typename Make> QFont font(int key, Make make)
    {
        for (const auto &[known, font] : std::as_const(m_fonts)) {
            if (known == key)
                return font;
        }
        m_fonts.append({key, make()});
        return m_fonts.back().second;
    }

private:
    // A piece of a word between two break opportunities, in 1/64 px as QTextLayout adds
    // them up.
    struct Piece {
        // The piece's end in its word.
        qsizetype end = 0;
        qint64 width = 0;
        // How far its last glyph reaches past its advance, which QTextLayout adds to a line
        // ending at this piece near the edge; measured when first needed (-1 before).
        qint64 overhang = -1;
    };
    using Pieces = QList<Piece>;
    struct FontWidths {
        QFont font;
        // Fonts that differ from `font` only in lines drawn with the text.
        QList<QFont> aliases;
        qint64 spaceWidth = 0;
        qint64 bearingMargin = 0;
        // A word's pieces by the word with what shaping sees around it.
        QHash<QString, Pieces> words;
    };
    struct Advances {
        QFont font;
        qreal width = 0.0;
        QHash<QString, qreal> byText;
    };
    FontWidths &widthsFor(const QFont &font);
    // The pieces of context[wordStart, wordEnd), measured in `context`.
    // Shaped in `font`, one of this thread: a copied measurer shares its fonts with others,
    // which only compare them.
    Pieces &pieces(FontWidths &widths, const QFont &font, const QString &context,
                   qsizetype wordStart, qsizetype wordEnd);
    // Appends the character that stands for `strong`'s script.
    void appendScriptCharacter(QString &context, char32_t strong);
    // The overhang of a line of context[0, end).
    static qint64 overhang(const QFont &font, const QString &context, qsizetype end);

    QList<FontWidths> m_widths;
    QList<Advances> m_advances;
    QList<QPair<QFont, qreal>> m_lineSpacings;
    QList<QPair<int, QFont>> m_fonts;
    // The first strong character met of each script: a neutral character takes its script
    // from the one before it, and only the script matters to its shaping.
    QHash<int, char32_t> m_scriptCharacters;
    QString m_key;
};

} // namespace nodara
