#pragma once

#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

namespace nodara {

// The prefixes of the first word of a title of the map, then back to nothing: a user typing
// into a node search and erasing it.
QList<QString> searchKeystrokes(const QList<NodeModel> &nodes);

// The indices of the nodes whose title or body contains the lower-cased needle, lowering every
// title and body for it: what a search costs without kept lower-case texts.
std::vector<int> filterLoweringEveryText(const QList<NodeModel> &nodes, const QString &needle);

} // namespace nodara
