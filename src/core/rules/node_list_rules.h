#pragma once

#include "model/node_model.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

// The editor's node list: which nodes a search and the filters keep, and the title order.
namespace nodara {

class NodeSearchTexts;

enum class StatusFilter { all, active, completed };

// By the node's whole days from start to end: under 30, 30 to 180, 181 to 365, over 365, or no
// range at all.
enum class DurationFilter { all, underOneMonth, oneToSixMonths, sixToTwelveMonths, overOneYear, none };

struct NodeListFilter {
    // Contained in the lower-cased title or body, compared in lower case; empty keeps all.
    QString query;
    StatusFilter status = StatusFilter::all;
    DurationFilter duration = DurationFilter::all;

    friend bool operator==(const NodeListFilter &, const NodeListFilter &) = default;
};

bool passesStatusFilter(bool completed, StatusFilter filter);
bool passesDurationFilter(std::optional<qint64> totalDays, DurationFilter filter);

// The indices, in `candidates` order, of the nodes of `texts` that pass every test of the filter.
std::vector<int> filterNodes(NodeSearchTexts &texts, const std::vector<int> &candidates,
                             const NodeListFilter &filter);

// Below zero, zero or above zero as title a sorts before, with or after title b. Two integers
// (an optional sign, then ASCII digits only: no white space, no prefix) compare as numbers of
// any length; anything else compares its lower-case forms by UTF-16 code units.
int compareNodeTitles(const QString &a, const QString &b);

// Sorts the node indices by their titles (compareNodeTitles), keeping the given order of equal
// titles. Where mixed numbers and words compare in a cycle (2 < 10 < "1a" < 2) the order of
// those titles is some order of them.
void sortByTitle(std::vector<int> &indices, NodeSearchTexts &texts);

} // namespace nodara
