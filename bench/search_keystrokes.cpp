/*
 * Makes the texts a search field goes through as a word is typed and erased, and a plain filter
 * that keeps no lowered text between calls.
 */
#include "search_keystrokes.h"

namespace nodara {

QList<QString> searchKeystrokes(const QList<NodeModel> &nodes)
{
    // Needs at least eight nodes. The word "plan" gives p, pl, pla, plan, pla, pl, p and the empty
    // text.
    const QString word = nodes.at(7).title().section(QLatin1Char(' '), 0, 0).toLower();
    QList<QString> texts;
    for (qsizetype n = 1; n <= word.size(); ++n)
        texts.append(word.left(n));
    for (qsizetype n = word.size() - 1; n >= 0; --n)
        texts.append(word.left(n));
    return texts;
}

std::vector<int> filterLoweringEveryText(const QList<NodeModel> &nodes, const QString &needle)
{
    const QString lowered = needle.toLower();
    std::vector<int> rows;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).title().toLower().contains(lowered) ||
            nodes.at(i).body().toLower().contains(lowered))
            rows.push_back(int(i));
    }
    return rows;
}

} // namespace nodara
