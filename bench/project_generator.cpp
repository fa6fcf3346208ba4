/*
 * Turns a seed into a whole project model whose texts, links, dates and positions resemble real
 * data. project() draws an id, then the nodes one by one, then the comment boxes; a node is given
 * the nodes made before it, to pick its dependencies from. The random helpers share the one engine
 * m_random, so the order and number of draws decide the output: adding, dropping or moving a draw
 * changes what follows it. Reordering the word, tag, link or colour tables changes it too, as
 * entries are picked by index.
 */
#include "project_generator.h"

#include "model/date_time.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QUuid>

#include <algorithm>
#include <array>
#include <cmath>

namespace nodara {

namespace {

// Mostly plain English, with the accents, dashes, CJK text, emoji and quotes that real notes
// hold, so that reading and writing pay for UTF-8 conversion and escaping as they would.
constexpr std::array kWords = {
    "plan",      "review",   "budget",   "design",   "draft",    "meeting",   "customer",
    "release",   "feature",  "research", "timeline", "goal",     "risk",      "estimate",
    "prototype", "feedback", "launch",   "server",   "database", "interface", "schedule",
    "milestone", "report",   "analysis", "team",     "the",      "a",         "and",
    "of",        "to",       "for",      "with",     "on",       "in",        "before",
    "after",     "next",     "week",     "update",   "check",    "write",     "test",
    "deploy",    "migrate",  "notes",    "idea",     "question", "answer",    "summary",
    "priority",  "blocked",  "waiting",  "done",     "open",     "follow-up", "café",
    "naïve",     "über",     "Straße",   "résumé",   "façade",   "Zürich",    "São Paulo",
    "—",         "日本語",   "会議",     "計画",     "🚀",        "✅",         "📌",
    "\"final\"", "(v2)",     "50%",      "3×",       "→",
};

// tags() draws up to three distinct entries from this list, so it must keep at least three or that
// loop could never end.
constexpr std::array kTags = {
    "urgent", "research", "design", "backend", "frontend", "review", "idée", "後で",
};

constexpr std::array kLinkPatterns = {
    "https://example.com/wiki/Topic_%1",
    "https://docs.example.org/guide/section-%1#details",
    "https://github.com/example/project/issues/%1",
    "C:\\Users\\me\\Docs\\plan-%1.pdf",
    "C:\\Users\\me\\Documents\\Projekte\\Übersicht %1.xlsx",
    "/home/me/notes/",
    "/home/me/projects/nodara/spike-%1/",
    "D:\\Shared\\Designs\\%1",
};

constexpr std::array<quint32, 9> kPalette = {
    0xFF673AB7, 0xFF2196F3, 0xFF4CAF50, 0xFFFF9800, 0xFFF44336,
    0xFF009688, 0xFFE91E63, 0xFF9E9E9E, 0xFF00E5FF,
};

// 2024-01-01T00:00:00 UTC; dates spread over the two years after it.
constexpr qint64 kFirstDay = 1704067200LL * 1000000;
constexpr qint64 kDay = 86400LL * 1000000;
constexpr double kNodeWidth = 200;
constexpr double kNodeHeight = 150;

const QList<QString> &wordList()
{
    static const QList<QString> list = [] {
        QList<QString> result;
        for (const char *word : kWords)
            result.append(QString::fromUtf8(word));
        return result;
    }();
    return list;
}

} // namespace

// The C++ standard fixes the numbers mt19937_64 yields for a seed, so the draws do not depend on
// the standard library in use.
ProjectGenerator::ProjectGenerator(quint64 seed) : m_random(seed) {}

double ProjectGenerator::canvasSideFor(int nodeCount)
{
    // The area is four node boxes per node, and the side is rounded up to a multiple of 100. For
    // 10000 nodes the root is about 34641, which gives 34700; small counts, zero included, fall
    // back to kDefaultCanvasSize.
    const double side = std::sqrt(4.0 * kNodeWidth * kNodeHeight * nodeCount);
    return std::max(kDefaultCanvasSize, std::ceil(side / 100) * 100);
}

ProjectModel ProjectGenerator::project(int nodeCount)
{
    const double side = canvasSideFor(nodeCount);
    ProjectModel project =
        ProjectModel::create(QStringLiteral("Benchmark %1 nodes").arg(nodeCount));
    // Fixed id and times so that the same seed gives the same bytes.
    project.id = uuid();
    // Maps of different sizes must not share an id: a library holds one project per id.
    project.id = QUuid::createUuidV5(QUuid::fromString(project.id),
                                     QStringLiteral("nodes %1").arg(nodeCount))
                     .toString(QUuid::WithoutBraces);
    // This time has whole milliseconds (.123) and the next one microseconds (.456789), so both
    // fraction lengths occur in every project.
    project.createdAt = DateTime::fromMicrosecondsSinceEpoch(kFirstDay + 3 * kDay + 123000, false);
    project.lastModified =
        DateTime::fromMicrosecondsSinceEpoch(kFirstDay + 400 * kDay + 456789, false);
    project.filePath = QStringLiteral("/home/me/Documents/Nodara/Benchmark %1.nodx").arg(nodeCount);
    for (const char *tag : kTags)
        project.tags.append(QString::fromUtf8(tag));
    project.canvasWidth = side;
    project.canvasHeight = side;

    project.nodes.reserve(nodeCount);
    for (int i = 0; i < nodeCount; ++i)
        project.nodes.append(node(project.nodes, side));

    const int boxCount = 3 + nodeCount / 1000;
    for (int i = 0; i < boxCount; ++i)
        project.commentBoxes.append(commentBox(i, side));
    return project;
}

QString ProjectGenerator::uuid()
{
    // Sets the version digit to 4 and, in the low half, the top two bits to binary 10, as a random
    // UUID requires. The third group therefore starts with 4 and the fourth with 8, 9, a or b.
    const quint64 high = (next() & ~0xF000ULL) | 0x4000ULL;
    const quint64 low = (next() & ~(3ULL << 62)) | (2ULL << 62);
    // Padding with zeros keeps the text at 32 digits even for small draws; the fixed cuts below
    // rely on that.
    const QString hex = QStringLiteral("%1%2")
                            .arg(high, 16, 16, QLatin1Char('0'))
                            .arg(low, 16, 16, QLatin1Char('0'));
    return hex.left(8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20);
}

QString ProjectGenerator::words(int count, bool capitalize)
{
    const QList<QString> &list = wordList();
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += list[below(int(list.size()))];
    }
    // Only the first UTF-16 unit is changed. Symbols, CJK characters and the first half of an
    // emoji have no upper case and stay as they are.
    if (capitalize && !text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString ProjectGenerator::sentence(int minWords, int maxWords)
{
    // Both limits are included: for 5 and 12, below(8) adds 0 to 7. maxWords must not be less than
    // minWords, or below() could get a bound of zero.
    return words(minWords + below(maxWords - minWords + 1), true) + QLatin1Char('.');
}

QString ProjectGenerator::body()
{
    // Whole words only, so that no emoji is cut in half; no word is longer than ten units, so
    // the text ends between 200 and 400.
    const QList<QString> &list = wordList();
    // The target is at most 387, so the last word starts at 386 or earlier; ten units and a full
    // stop then make 397.
    const qsizetype target = 200 + below(188);
    QString text;
    bool sentenceStart = true;
    while (text.size() < target) {
        // A copy, so that the capital below does not change the shared word list.
        QString word = list[below(int(list.size()))];
        if (sentenceStart)
            word[0] = word[0].toUpper();
        text += word;
        // About one word in eight ends a sentence, and one sentence end in ten starts a new
        // paragraph.
        sentenceStart = chance(0.12);
        if (sentenceStart)
            text += QLatin1Char('.');
        text += sentenceStart && chance(0.1) ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
    // The target of at least 200 means the text is not empty here, which back() needs.
    while (text.back().isSpace())
        text.chop(1);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QList<QString> ProjectGenerator::tags()
{
    QList<QString> result;
    const int count = below(4);
    while (result.size() < count) {
        QString tag = QString::fromUtf8(kTags[below(int(kTags.size()))]);
        if (!result.contains(tag))
            result.append(std::move(tag));
    }
    return result;
}

QList<QString> ProjectGenerator::links()
{
    QList<QString> result;
    const int count = below(4);
    for (int i = 0; i < count; ++i) {
        QString link = QString::fromUtf8(kLinkPatterns[below(int(kLinkPatterns.size()))]);
        // One pattern has no placeholder, and arg() on such a text prints a warning. It also takes
        // no number from the engine.
        if (link.contains(QLatin1String("%1")))
            link = link.arg(below(10000));
        result.append(std::move(link));
    }
    return result;
}

NodeModel ProjectGenerator::node(const QList<NodeModel> &earlier, double canvasSide)
{
    NodeModel node;
    node.setId(uuid());
    node.setTitle(words(2 + below(5), true));
    node.setBody(body());

    // Positions from dragging at arbitrary zoom are full-precision doubles; some are whole.
    double x = unit() * (canvasSide - kNodeWidth);
    // Leaving out the box size keeps a node placed by its top left corner inside the canvas, even
    // after the rounding below.
    double y = unit() * (canvasSide - kNodeHeight);
    if (chance(0.3)) {
        x = std::round(x);
        y = std::round(y);
    }
    node.setPosition(QPointF(x, y));
    node.setColor(kPalette[below(int(kPalette.size()))]);

    // 0, 1 or 2 prerequisites (one on average), each an earlier node picked uniformly.
    if (!earlier.isEmpty()) {
        // Rolls 0, 1, 2 and 3 give 0, 1, 1 and 2 picks, an average of one. A repeated pick is
        // dropped, so the second node, with a single candidate, never gets two. Links only lead
        // backwards, so the dependencies cannot form a cycle.
        const int roll = below(4);
        const int count = roll == 0 ? 0 : roll == 3 ? 2 : 1;
        QList<QString> dependencies;
        for (int i = 0; i < count; ++i) {
            const QString &id = earlier[below(int(earlier.size()))].id();
            if (!dependencies.contains(id))
                dependencies.append(id);
        }
        node.setDependencies(dependencies);
    }
    node.setTags(tags());
    node.setLinks(links());
    node.setCompleted(chance(0.3));
    if (chance(0.25))
        node.setGoal(sentence(5, 12));

    if (chance(0.5)) {
        const qint64 startDay = below(730);
        const qint64 startSecond = below(86400);
        // The day and second are held as qint64 because a day in microseconds is far beyond 32
        // bits.
        qint64 start = kFirstDay + startDay * kDay + startSecond * 1000000;
        // A third each with microseconds, with milliseconds only, and on whole seconds.
        const int precision = below(3);
        if (precision == 0)
            start += below(1000000);
        else if (precision == 1)
            start += qint64(below(1000)) * 1000;
        const qint64 days = below(120);
        const qint64 hours = below(24);
        // The end is 0 to 119 days and 0 to 23 hours after the start, so it never comes before it,
        // and it keeps the start's fraction of a second.
        const qint64 end = start + days * kDay + hours * 3600 * 1000000;
        node.setStartDate(DateTime::fromMicrosecondsSinceEpoch(start, false));
        node.setEndDate(DateTime::fromMicrosecondsSinceEpoch(end, false));
    }
    return node;
}

QList<CommentBoxModel> ProjectGenerator::commentBoxes(int count, double canvasSide)
{
    QList<CommentBoxModel> boxes;
    boxes.reserve(count);
    for (int i = 0; i < count; ++i)
        boxes.append(commentBox(i, canvasSide));
    return boxes;
}

CommentBoxModel ProjectGenerator::commentBox(int index, double canvasSide)
{
    CommentBoxModel box;
    // The step of 7919 is larger than the random part of at most 999, so different indexes never
    // share an id: index 0 adds 0 to 999, index 1 adds 7919 to 8918.
    box.id = QString::number(1718000000000LL + qint64(index) * 7919 + below(1000));
    box.text = sentence(3, 12);
    if (chance(0.5))
        box.text += QLatin1Char('\n') + sentence(3, 12);
    // One draw per statement: the order of evaluation of arguments is the compiler's choice.
    const double width = 150 + below(351);
    const double height = 80 + below(221);
    box.size = QSizeF(width, height);
    // The size is drawn first because the room left for the position depends on it. Widths reach
    // 500 and heights 300, so a smaller canvas could give negative positions. Rounding x alone
    // puts whole and fractional numbers in each box.
    const double x = std::round(unit() * (canvasSide - width));
    const double y = unit() * (canvasSide - height);
    box.position = QPointF(x, y);
    return box;
}

} // namespace nodara
