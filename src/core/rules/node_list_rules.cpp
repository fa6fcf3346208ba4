/*
 * Picks the node indices that pass a filter and puts indices in title order. Both jobs read
 * lower-cased texts from NodeSearchTexts, so the indices must be valid in the list it holds. For
 * ordering, each title becomes a key that views the lowered string without copying it, and two
 * keys compare as whole numbers or else as text.
 */
#include "rules/node_list_rules.h"

#include "rules/node_search_texts.h"

#include <QtCore/QStringView>

#include <algorithm>

namespace nodara {

namespace {

constexpr qint64 kOneMonthDays = 30;
constexpr qint64 kSixMonthsDays = 180;
constexpr qint64 kOneYearDays = 365;

// A title as the order sees it: its lower-case form and, for an integer, its sign and its
// digits without leading zeros (zero has none and no sign).
struct TitleKey {
    // This and digits view the lowered string, which must outlive the key.
    QStringView lowered;
    bool isInteger = false;
    bool negative = false;
    QStringView digits;
};

TitleKey titleKey(QStringView lowered)
{
    TitleKey key;
    key.lowered = lowered;
    QStringView rest = lowered;
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    // An empty title or a lone sign has no digits and stays text.
    if (rest.isEmpty())
        return key;
    for (const QChar c : rest) {
        if (c < u'0' || c > u'9')
            return key;
    }
    // Leading zeros go so that length can rank magnitudes: "-007" leaves "7", and "000" leaves
    // nothing.
    qsizetype zeros = 0;
    while (zeros < rest.size() && rest.at(zeros) == u'0')
        ++zeros;
    key.isInteger = true;
    key.digits = rest.sliced(zeros);
    key.negative = negative && !key.digits.isEmpty();
    return key;
}

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int compareMagnitudes(QStringView a, QStringView b)
{
    // Without leading zeros the longer number is the larger, so "10" beats "9" with no conversion
    // that could overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal lengths of ASCII digits: code unit order is numeric order.
    return sign(a.compare(b, Qt::CaseSensitive));
}

int compareKeys(const TitleKey &a, const TitleKey &b)
{
    if (a.isInteger && b.isInteger) {
        if (a.negative != b.negative)
            return a.negative ? -1 : 1;
        const int magnitude = compareMagnitudes(a.digits, b.digits);
        // Both signs are equal here; for two negatives the larger magnitude sorts first, so -10
        // against -9 turns 1 into -1.
        return a.negative ? -magnitude : magnitude;
    }
    return sign(a.lowered.compare(b.lowered, Qt::CaseSensitive));
}

} // namespace

bool passesStatusFilter(bool completed, StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::active:
        return !completed;
    case StatusFilter::completed:
        return completed;
    case StatusFilter::all:
        break;
    }
    return true;
}

bool passesDurationFilter(std::optional<qint64> totalDays, DurationFilter filter)
{
    // The ranges meet without gaps or overlap: 180 days is still oneToSixMonths, 181 is
    // sixToTwelveMonths. A negative count falls under one month, and a node without a count passes
    // only all and none.
    switch (filter) {
    case DurationFilter::all:
        return true;
    case DurationFilter::none:
        return !totalDays;
    case DurationFilter::underOneMonth:
        return totalDays && *totalDays < kOneMonthDays;
    case DurationFilter::oneToSixMonths:
        return totalDays && *totalDays >= kOneMonthDays && *totalDays <= kSixMonthsDays;
    case DurationFilter::sixToTwelveMonths:
        return totalDays && *totalDays > kSixMonthsDays && *totalDays <= kOneYearDays;
    case DurationFilter::overOneYear:
        return totalDays && *totalDays > kOneYearDays;
    }
    return true;
}

std::vector<int> filterNodes(NodeSearchTexts &texts, const std::vector<int> &candidates,
                             const NodeListFilter &filter)
{
    // Lowered once for the whole pass, since contains() expects a needle already in lower case.
    const QString needle = filter.query.toLower();
    const QList<NodeModel> &nodes = texts.nodes();
    std::vector<int> kept;
    kept.reserve(candidates.size());
    for (const int index : candidates) {
        const NodeModel &node = nodes.at(index);
        // A node record is read only when a test needs it: on a large map each read is a
        // cache miss.
        if ((filter.status == StatusFilter::all ||
             passesStatusFilter(node.completed(), filter.status)) &&
            (filter.duration == DurationFilter::all ||
             passesDurationFilter(node.totalDays(), filter.duration)) &&
            texts.contains(index, needle))
            kept.push_back(index);
    }
    return kept;
}

int compareNodeTitles(const QString &a, const QString &b)
{
    // Named locals, because the keys only view these strings; temporaries would be gone before the
    // comparison.
    const QString lowerA = a.toLower();
    const QString lowerB = b.toLower();
    return compareKeys(titleKey(lowerA), titleKey(lowerB));
}

void sortByTitle(std::vector<int> &indices, NodeSearchTexts &texts)
{
    // The keys are made once per node, not once per comparison.
    const qsizetype count = texts.nodes().size();
    // Sized by the whole list so the comparator can look a key up by node index; nodes outside
    // indices keep an unused empty key.
    std::vector<TitleKey> titleKeys(static_cast<size_t>(count));
    for (const int index : indices)
        titleKeys[size_t(index)] = titleKey(texts.loweredTitle(index));
    std::stable_sort(indices.begin(), indices.end(), [&titleKeys](int a, int b) {
        return compareKeys(titleKeys[size_t(a)], titleKeys[size_t(b)]) < 0;
    });
}

} // namespace nodara
