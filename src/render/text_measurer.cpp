#include "render/text_measurer.h"

#include "render/text_wrap.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QVarLengthArray>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace nodara {

// Exporting the 10k-node benchmark map as JSON Canvas measures every card; QTextLayout shaped
// each text whole (about 80% of 620 ms). A map repeats its words, so a text's line count is
// worked out here from the remembered widths of its pieces between break opportunities,
// replaying QTextLayout's greedy breaking (WrapAtWordBoundaryOrAnywhere, Qt 6.4, with the last
// glyph's right bearing where it counts). Anything the replay cannot be sure of goes to
// QTextLayout: characters with their own breaking or shaping rules, or a piece wider than the
// line. TextMeasurer's tests check it against QTextLayout on many texts. The export went from
// 620 ms to about 100 ms; what is left of measuring is mostly shaping each thread's first
// sight of a word in its context (a word is keyed by its neighbouring spaces, which kerning
// could see).

namespace {

// Characters whose breaking is the plain pairwise kind and whose shaping stays inside a word:
// Latin, Greek, Cyrillic, punctuation, symbols, arrows, kana, Han and emoji without modifiers.
// Left out: tabs, no-break and other special spaces, soft hyphens, joiners and directional
// marks, combining marks, right-to-left scripts, Thai and others broken by dictionary, Hangul.
bool isSimple(char32_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return true;
    if (c < 0xA1)
        return false;
    if (c <= 0x24F)
        return c != 0xAD;
    if (c >= 0x370 && c <= 0x4FF)
        return QChar::category(c) != QChar::Mark_NonSpacing &&
               QChar::category(c) != QChar::Mark_Enclosing;
    if (c >= 0x2010 && c <= 0x2027)
        return true;
    if (c >= 0x2030 && c <= 0x205E)
        return true;
    if (c >= 0x2190 && c <= 0x23FF)
        return true;
    if (c >= 0x2500 && c <= 0x27BF)
        return true;
    if (c >= 0x3001 && c <= 0x30FF)
        return QChar::category(c) != QChar::Mark_NonSpacing;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return true;
    if (c >= 0xFF01 && c <= 0xFF60)
        return true;
    if (c >= 0x1F300 && c <= 0x1FAFF)
        return c < 0x1F3FB || c > 0x1F3FF;
    return false;
}

bool isStrong(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script != QChar::Script_Common && script != QChar::Script_Inherited;
}

// The code point at `i` and its length in UTF-16 units.
char32_t codeAt(const QString &text, qsizetype i, qsizetype *length)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *length = 1;
    return c.unicode();
}

// The start of the code point that ends just before `i`.
qsizetype previousStart(const QString &text, qsizetype i)
{
    if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
        return i - 2;
    return i - 1;
}

// The advance of text[0, index) on a single line, in 1/64 px.
qint64 fixedX(const QTextLine &line, int index)
{
    return std::llround(line.cursorToX(index) * 64);
}

} // namespace

TextMeasurer::FontWidths &TextMeasurer::widthsFor(const QFont &requested)
{
    for (FontWidths &widths : m_widths) {
        if (widths.font == requested || widths.aliases.contains(requested))
            return widths;
    }
    // Lines drawn through or under the text change no glyph: such fonts share their widths
    // (a done card's title is struck out).
    QFont font = requested;
    font.setStrikeOut(false);
    font.setUnderline(false);
    font.setOverline(false);
    for (FontWidths &widths : m_widths) {
        if (widths.font == font) {
            widths.aliases.append(requested);
            return widths;
        }
    }
    FontWidths widths;
    widths.font = font;
    if (font != requested)
        widths.aliases.append(requested);
    const QFontMetricsF metrics(requested);
    // QTextLayout weighs a line's last glyph's right bearing only when the line is within the
    // font's least right bearing of the edge.
    widths.bearingMargin = std::max<qint64>(0, qint64(std::ceil(-metrics.minRightBearing() * 64)));
    m_widths.append(widths);
    FontWidths &added = m_widths.back();
    QTextLayout space(QStringLiteral(" "), requested);
    space.beginLayout();
    const QTextLine line = space.createLine();
    space.endLayout();
    added.spaceWidth = fixedX(line, 1);
    return added;
}

TextMeasurer::Pieces &TextMeasurer::pieces(FontWidths &widths, const QFont &font,
                                           const QString &context, qsizetype wordStart,
                                           qsizetype wordEnd)
{
    m_key.resize(0);
    m_key.append(QChar(ushort(wordStart)));
    m_key.append(QChar(ushort(wordEnd)));
    m_key.append(context);
    const auto found = widths.words.find(m_key);
    if (found != widths.words.end())
        return *found;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(context, font);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A word breaks after a space or where the line breaking rules allow it inside.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, context);
    Pieces pieces;
    qsizetype start = wordStart;
    qint64 startX = fixedX(line, int(start));
    for (qsizetype end = start; end < wordEnd;) {
        qsizetype length = 0;
        codeAt(context, end, &length);
        end += length;
        if (end < wordEnd && !(finder.setPosition(end), finder.isAtBoundary()))
            continue;
        Piece piece;
        piece.end = end - wordStart;
        const qint64 endX = fixedX(line, int(end));
        piece.width = endX - startX;
        pieces.append(piece);
        start = end;
        startX = endX;
    }
    return *widths.words.insert(QString(m_key), pieces);
}

void TextMeasurer::appendScriptCharacter(QString &context, char32_t strong)
{
    const int script = int(QChar::script(strong));
    const auto known = m_scriptCharacters.constFind(script);
    const char32_t character = known != m_scriptCharacters.cend() ? *known : strong;
    if (known == m_scriptCharacters.cend())
        m_scriptCharacters.insert(script, strong);
    if (QChar::requiresSurrogates(character)) {
        context.append(QChar(QChar::highSurrogate(character)));
        context.append(QChar(QChar::lowSurrogate(character)));
    } else {
        context.append(QChar(char16_t(character)));
    }
}

qint64 TextMeasurer::overhang(const QFont &font, const QString &context, qsizetype end)
{
    // A line ending at `end` holds its last glyph's right bearing.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(context.left(end), font);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max<qint64>(0, std::llround(line.naturalTextWidth() * 64) - fixedX(line, int(end)));
}

int TextMeasurer::lineCount(const QString &text, const QFont &font, qreal width, int maxLines)
{
    if (const std::optional<int> fast = fastLineCount(text, font, width, maxLines))
        return *fast;
    return wrappedLineCount(text, font, width, maxLines);
}

std::optional<int> TextMeasurer::fastLineCount(const QString &text, const QFont &font, qreal width,
                                               int maxLines)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 0;
        const char32_t c = codeAt(text, i, &length);
        if (c != U'\n' && !isSimple(c))
            return std::nullopt;
        if (length == 1 && text.at(i).isSurrogate())
            return std::nullopt;
        i += length;
    }
    FontWidths &widths = widthsFor(font);
    // As QTextLine::setLineWidth keeps it.
    const qint64 limit = qint64(width * 64);
    const qint64 margin = widths.bearingMargin;

    QString context;
    int lines = 0;
    qsizetype paragraphStart = 0;
    while (true) {
        qsizetype paragraphEnd = text.indexOf(QLatin1Char('\n'), paragraphStart);
        if (paragraphEnd < 0)
            paragraphEnd = text.size();
        qint64 line = 0;
        qint64 spaces = 0;
        bool hasContent = false;
        qsizetype pos = paragraphStart;
        while (pos < paragraphEnd) {
            if (text.at(pos) == QLatin1Char(' ')) {
                spaces += widths.spaceWidth;
                // A run of spaces past the edge ends the line on its own.
                if (spaces + margin > limit)
                    return std::nullopt;
                ++pos;
                continue;
            }
            qsizetype end = text.indexOf(QLatin1Char(' '), pos);
            if (end < 0 || end > paragraphEnd)
                end = paragraphEnd;

            // The word with what shaping sees around it: its neighbouring spaces, and for a
            // word that starts with a neutral character the strong one that gives it its
            // script (a later piece starting with one takes it from the word).
            context.resize(0);
            qsizetype strongAfter = -1;
            qsizetype first = 0;
            if (!isStrong(codeAt(text, pos, &first))) {
                qsizetype strong = pos;
                char32_t before = 0;
                while (strong > 0) {
                    strong = previousStart(text, strong);
                    qsizetype length = 0;
                    const char32_t c = codeAt(text, strong, &length);
                    if (isStrong(c)) {
                        before = c;
                        break;
                    }
                }
                // Leading neutrals take the script of the text's first strong character.
                if (before == 0) {
                    qsizetype after = end;
                    while (after < text.size()) {
                        qsizetype length = 0;
                        if (isStrong(codeAt(text, after, &length)))
                            break;
                        after += length;
                    }
                    if (after < text.size())
                        strongAfter = after;
                } else {
                    appendScriptCharacter(context, before);
                }
            }
            if (pos > paragraphStart)
                context.append(QLatin1Char(' '));
            const qsizetype wordStart = context.size();
            context.append(QStringView(text).mid(pos, end - pos));
            const qsizetype wordEnd = context.size();
            if (end < paragraphEnd)
                context.append(QLatin1Char(' '));
            // After a line separator, as the text has it: itemized with the word, not shaped
            // with it.
            if (strongAfter >= 0) {
                context.append(QChar::LineSeparator);
                qsizetype length = 0;
                appendScriptCharacter(context, codeAt(text, strongAfter, &length));
            }

            for (Piece &piece : pieces(widths, font, context, wordStart, wordEnd)) {
                // QTextLayout counts the last glyph's overhang only within the font's least
                // right bearing of the edge.
                auto reach = [&](qint64 next) {
                    if (next + margin <= limit)
                        return next;
                    if (piece.overhang < 0)
                        piece.overhang = overhang(font, context, wordStart + piece.end);
                    return next + piece.overhang;
                };
                qint64 next = line + spaces + piece.width;
                if (hasContent && reach(next) > limit) {
                    ++lines;
                    // One line past the kept ones: the text is cut.
                    if (maxLines > 0 && lines >= maxLines)
                        return maxLines;
                    next = piece.width;
                    hasContent = false;
                }
                // Too wide for a line of its own: QTextLayout breaks it anywhere.
                if (reach(next) > limit)
                    return std::nullopt;
                line = next;
                spaces = 0;
                hasContent = true;
            }
            pos = end;
        }
        ++lines;
        if (paragraphEnd >= text.size())
            break;
        if (maxLines > 0 && lines >= maxLines)
            return maxLines;
        paragraphStart = paragraphEnd + 1;
    }
    return maxLines > 0 ? std::min(lines, maxLines) : lines;
}

qreal TextMeasurer::elidedAdvance(const QString &text, const QFont &font, qreal width)
{
    auto advances = std::find_if(m_advances.begin(), m_advances.end(), [&](const Advances &a) {
        return a.width == width && a.font == font;
    });
    if (advances == m_advances.end()) {
        m_advances.append(Advances{font, width, {}});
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

qreal TextMeasurer::lineSpacing(const QFont &font)
{
    for (const auto &[known, spacing] : std::as_const(m_lineSpacings)) {
        if (known == font)
            return spacing;
    }
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    m_lineSpacings.append({font, spacing});
    return spacing;
}

} // namespace nodara
