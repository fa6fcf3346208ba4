/*
 * Searches, orders and counts projects and picks status colours, without keeping any state between
 * calls. Sorting and counting both start from filterProjects, so for the same list and query the
 * sorted list and the statistics cover the same projects. The functions return new values and
 * leave the caller's list unchanged.
 */
#include "project_list_rules.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace nodara {

QList<QString> projectStatusChoices()
{
    return {kStatusActive, kStatusOnHold, kStatusCompleted};
}

QList<ProjectModel> filterProjects(const QList<ProjectModel> &projects, const QString &query)
{
    if (query.isEmpty())
        return projects;
    const QString needle = query.toLower();
    QList<ProjectModel> result;
    for (const ProjectModel &project : projects) {
        if (project.name.toLower().contains(needle))
            result.append(project);
    }
    return result;
}

QList<ProjectModel> filterAndSortProjects(const QList<ProjectModel> &projects, const QString &query,
                                          SortStyle style)
{
    const QList<ProjectModel> filtered = filterProjects(projects, query);
    // Positions are sorted instead of the projects, so filtered stays in place and position i in
    // keys still belongs to project i throughout the sort.
    std::vector<qsizetype> order(size_t(filtered.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));

    switch (style) {
    case SortStyle::lastModified:
        std::stable_sort(order.begin(), order.end(), [&filtered](qsizetype a, qsizetype b) {
            // A strict comparison makes equal instants count as ties, which the stable sort leaves
            // in store order.
            return filtered[a].lastModified.microsecondsSinceEpoch() >
                   filtered[b].lastModified.microsecondsSinceEpoch();
        });
        break;
    case SortStyle::alphabetical: {
        // Lower-case each name once rather than at every comparison.
        QList<QString> keys;
        keys.reserve(filtered.size());
        for (const ProjectModel &project : filtered)
            keys.append(project.name.toLower());
        // Names "b", "A", "a" give keys "b", "a", "a" and the order 1, 2, 0, so "A" stays ahead of
        // "a".
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
            const QString &x = keys[a];
            const QString &y = keys[b];
            // Code units are compared without regard to language, so "é" sorts after "z".
            return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(),
                                                y.utf16() + y.size());
        });
        break;
    }
    }

    QList<ProjectModel> result;
    result.reserve(filtered.size());
    for (const qsizetype index : order)
        result.append(filtered[index]);
    return result;
}

ProjectStatistics projectStatistics(const QList<ProjectModel> &projects, const QString &query)
{
    ProjectStatistics statistics;
    for (const ProjectModel &project : filterProjects(projects, query)) {
        ++statistics.total;
        // A project on hold, or with any other text, counts only in total, so active and completed
        // need not add up to it.
        if (project.status == kStatusActive)
            ++statistics.active;
        else if (project.status == kStatusCompleted)
            ++statistics.completed;
    }
    return statistics;
}

quint32 statusColor(const QString &status)
{
    // Case is ignored but white space is not: "ACTIVE" is green, while "active " with a trailing
    // space falls through to grey.
    const QString key = status.toLower();
    if (key == QLatin1String("active"))
        return 0xFF4CAF50;
    if (key == QLatin1String("on hold"))
        return 0xFFFF9800;
    if (key == QLatin1String("completed"))
        return 0xFF9C27B0;
    return 0xFF9E9E9E;
}

} // namespace nodara
