#pragma once

#include "model/project_model.h"
#include "model/sort_style.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The dashboard's rules over the library: search, order, counts and status colours.
namespace nodara {

// The texts a project's status is chosen from, in the order the dashboard offers them.
inline const QString kStatusActive = QStringLiteral("Active");
inline const QString kStatusOnHold = QStringLiteral("On Hold");
inline const QString kStatusCompleted = QStringLiteral("Completed");

QList<QString> projectStatusChoices();

// The projects whose lower-cased name contains the lower-cased query, in store order. The query
// is used as typed (not trimmed); an empty query keeps every project.
QList<ProjectModel> filterProjects(const QList<ProjectModel> &projects, const QString &query);

// filterProjects, then ordered: lastModified newest first (by instant), or alphabetical by the
// lower-cased name in ascending UTF-16 code units. Projects that compare equal keep store order.
QList<ProjectModel> filterAndSortProjects(const QList<ProjectModel> &projects, const QString &query,
                                          SortStyle style);

// The three counts of the dashboard's statistics cards.
struct ProjectStatistics {
    qsizetype total = 0;
    qsizetype active = 0;    // status exactly "Active"
    qsizetype completed = 0; // status exactly "Completed"

    friend bool operator==(const ProjectStatistics &, const ProjectStatistics &) = default;
};

// Counts over the projects that pass the search filter. Statuses are compared as exact texts,
// unlike statusColor, which ignores case.
ProjectStatistics projectStatistics(const QList<ProjectModel> &projects, const QString &query);

// ARGB colour of a status, decided on its lower-cased text: green for "active", orange for
// "on hold", purple for "completed", grey for anything else.
quint32 statusColor(const QString &status);

} // namespace nodara
