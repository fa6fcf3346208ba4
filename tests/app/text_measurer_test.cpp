// Measuring text for cards: the capped layout and the remembered-width count must give exactly
// what laying out the whole text with QTextLayout gives.
#include "render/text_measurer.h"
#include "render/text_wrap.h"
#include "render/theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <gtest/gtest.h>

#include <random>

namespace nodara {
namespace {

// Words as notes hold them (as the benchmark map has them), with the characters that must go to
// QTextLayout mixed in: tab, soft hyphen, no-break space, Arabic, Thai, Hangul, a combining
// accent, a joined emoji.
const QStringList &words()
{
    static const QStringList list = [] {
        QStringList result;
        for (const char *word :
             {"plan",      "review",     "budget",     "design",    "draft",     "meeting",
              "customer",  "release",    "feature",    "research",  "timeline",  "goal",
              "risk",      "estimate",   "prototype",  "feedback",  "launch",    "server",
              "database",  "interface",  "schedule",   "milestone", "report",    "analysis",
              "team",      "the",        "a",          "and",       "of",        "to",
              "for",       "with",       "on",         "in",        "before",    "after",
              "next",      "week",       "update",     "check",     "write",     "test",
              "deploy",    "migrate",    "notes",      "idea",      "question",  "answer",
              "summary",   "priority",   "blocked",    "waiting",   "done",      "open",
              "follow-up", "café",       "naïve",      "über",      "Straße",    "résumé",
              "façade",    "Zürich",     "São Paulo",  "—",         "日本語",    "会議",
              "計画",      "🚀",          "✅",          "📌",         "\"final\"", "(v2)",
              "50%",       "3×",         "→",          "AVATAR",    "Type",      "Wolf.",
              "x-ray",     "「見出し」", "ありがとう", "Ω",         "Привет",    "…",
              "iiii",      "WWW"})
            result.append(QString::fromUtf8(word));
        return result;
    }();
    return list;
}

const QStringList &fallBackWords()
{
    static const QStringList list = {
        QStringLiteral("tab\there"),     QStringLiteral("soft\u00ADhyphen"),
        QStringLiteral("no\u00A0break"), QString::fromUtf8("مرحبا بالعالم"),
        QString::fromUtf8("ภาษาไทยง่าย"), QString::fromUtf8("안녕하세요"),
        QStringLiteral("cafe\u0301"),    QString::fromUtf8("👩\u200D💻"),
    };
    return list;
}

// A long word that no line holds: QTextLayout breaks it anywhere.
const QString kLongWord = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän");

QString randomText(std::mt19937 &random, int wordCount, bool withFallBack)
{
    QString text;
    for (int i = 0; i < wordCount; ++i) {
        if (i > 0) {
            const int gap = int(random() % 40);
            text += gap == 0   ? QStringLiteral("\n")
                    : gap == 1 ? QStringLiteral("  ")
                               : QStringLiteral(" ");
        }
        const int pick = int(random() % 200);
        if (withFallBack && pick == 0)
            text += fallBackWords().at(qsizetype(random()) % fallBackWords().size());
        else if (pick == 1)
            text += kLongWord;
        else
            text += words().at(qsizetype(random()) % words().size());
    }
    return text;
}

struct Case {
    QFont font;
    qreal width;
    int maxLines;
};

// The fonts and widths cards wrap their title, body and goal at, and narrower ones.
QList<Case> cardCases()
{
    QFont bold = Theme::textFont(14, QFont::Bold);
    QFont struck = bold;
    struck.setStrikeOut(true);
    QFont italic = Theme::textFont(12);
    italic.setItalic(true);
    const QFont body = Theme::textFont(14);
    return {
        {bold, 176, 0}, {struck, 156, 0}, {body, 176, 3}, {italic, 158, 2},
        {body, 176, 0}, {italic, 158, 0}, {bold, 60, 3},  {body, 97.5, 0},
    };
}

// The count of laying out the whole text in QTextLayout, capped as a card caps it.
int laidOutCount(const QString &text, const Case &c)
{
    const int all = wrappedLineCount(text, c.font, c.width, 0);
    return c.maxLines > 0 ? std::min(all, c.maxLines) : all;
}

TEST(TextMeasurer, CountsWhatQTextLayoutCountsOnManyTexts)
{
    std::mt19937 random(14);
    QStringList texts = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\n"),
        QStringLiteral("a\n"),
        QStringLiteral("\n\nb"),
        QStringLiteral("   leading spaces"),
        QStringLiteral("trailing spaces     "),
        QStringLiteral("(v2) starts with a neutral character"),
        QString::fromUtf8("🚀 first"),
        QString::fromUtf8("計画 (v2) 3× 50%\n(v2) after a line break"),
        QStringLiteral("follow-up-follow-up-follow-up-follow-up-follow-up-follow-up"),
        kLongWord + QStringLiteral(" ") + kLongWord,
        QString::fromUtf8("日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語"),
        QString(40, QLatin1Char(' ')) + QStringLiteral("x"),
    };
    for (int i = 0; i < 1500; ++i)
        texts.append(randomText(random, 2 + int(random() % 60), i % 3 == 0));

    TextMeasurer measurer;
    int fast = 0;
    int checked = 0;
    for (const Case &c : cardCases()) {
        for (const QString &text : std::as_const(texts)) {
            const std::optional<int> count =
                measurer.fastLineCount(text, c.font, c.width, c.maxLines);
            const int expected = laidOutCount(text, c);
            if (count) {
                ++fast;
                ASSERT_EQ(*count, expected)
                    << "text: \"" << text.toStdString() << "\" font " << c.font.pixelSize()
                    << "px weight " << c.font.weight() << " italic " << c.font.italic() << " width "
                    << c.width << " max lines " << c.maxLines;
            }
            ASSERT_EQ(measurer.lineCount(text, c.font, c.width, c.maxLines), expected);
            ++checked;
        }
    }
    // The remembered widths must carry most texts, or the test proves nothing of them.
    EXPECT_GT(fast, checked / 2) << fast << " of " << checked;
}

// Widths a hair apart decide whether a word still fits: at the exact advance of a text's first
// words (as QTextLayout has them in the whole text) and 1/64 px either side, any width the
// measurer remembered wrongly by that much changes a count.
TEST(TextMeasurer, CountsWhatQTextLayoutCountsAtTheLinesEdge)
{
    std::mt19937 random(64);
    TextMeasurer measurer;
    int fast = 0;
    int checked = 0;
    for (const Case &c : cardCases()) {
        for (int i = 0; i < 150; ++i) {
            QString text = randomText(random, 3 + int(random() % 12), false);
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            QTextLayout whole(text, c.font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            whole.setTextOption(option);
            whole.beginLayout();
            const QTextLine line = whole.createLine();
            whole.endLayout();
            for (qsizetype end = text.indexOf(QLatin1Char(' ')); end > 0;
                 end = text.indexOf(QLatin1Char(' '), end + 1)) {
                const qreal advance = line.cursorToX(int(end));
                for (const qreal width : {advance - 1.0 / 64, advance, advance + 1.0 / 64}) {
                    const Case edge{c.font, width, c.maxLines};
                    const std::optional<int> count =
                        measurer.fastLineCount(text, c.font, width, c.maxLines);
                    ++checked;
                    if (!count)
                        continue;
                    ++fast;
                    ASSERT_EQ(*count, laidOutCount(text, edge))
                        << "text: \"" << text.toStdString() << "\" font " << c.font.pixelSize()
                        << "px weight " << c.font.weight() << " italic " << c.font.italic()
                        << " width " << width * 64 << "/64 max lines " << c.maxLines;
                }
            }
        }
    }
    EXPECT_GT(fast, checked / 2) << fast << " of " << checked;
}

TEST(TextMeasurer, GoesToQTextLayoutForWhatItCannotReplay)
{
    const QFont font = Theme::textFont(14);
    TextMeasurer measurer;
    for (const QString &word : fallBackWords())
        EXPECT_FALSE(measurer.fastLineCount(QStringLiteral("a ") + word, font, 176, 0))
            << word.toStdString();
    // A word wider than the line is broken anywhere by QTextLayout.
    EXPECT_FALSE(measurer.fastLineCount(kLongWord, font, 176, 0));
    EXPECT_EQ(measurer.fastLineCount(QStringLiteral("plan review"), font, 176, 0), 1);
}

TEST(TextMeasurer, ElidedAdvanceIsTheFontMetricsOne)
{
    const QFont font = Theme::textFont(11);
    const QFontMetricsF metrics(font);
    TextMeasurer measurer;
    for (const QString &tag :
         {QStringLiteral("urgent"), QString::fromUtf8("後で"),
          QStringLiteral("a very long tag that is cut to the chip"), QStringLiteral("urgent")}) {
        EXPECT_EQ(measurer.elidedAdvance(tag, font, 80),
                  metrics.horizontalAdvance(metrics.elidedText(tag, Qt::ElideRight, 80)))
            << tag.toStdString();
    }
}

// A capped text is laid out only as far as its kept lines reach: its lines must be the first
// ones of the whole text, its ellipsis there exactly when more lines follow.
TEST(TextWrap, CappedLinesAreTheWholeTextsFirstLines)
{
    std::mt19937 random(7);
    for (const Case &c : cardCases()) {
        if (c.maxLines == 0)
            continue;
        for (int i = 0; i < 300; ++i) {
            const QString text = randomText(random, 5 + int(random() % 80), i % 4 == 0);
            const QStringList all = wrapText(text, c.font, c.width, 0);
            const QStringList capped = wrapText(text, c.font, c.width, c.maxLines);
            const bool cut = all.size() > c.maxLines;
            ASSERT_EQ(capped.size(), cut ? c.maxLines : all.size()) << text.toStdString();
            for (qsizetype line = 0; line + 1 < capped.size(); ++line)
                ASSERT_EQ(capped[line], all[line]) << text.toStdString();
            if (cut)
                ASSERT_TRUE(capped.back().endsWith(QChar(0x2026))) << text.toStdString();
            else
                ASSERT_EQ(capped.back(), all.back()) << text.toStdString();
        }
    }
}

} // namespace
} // namespace nodara
