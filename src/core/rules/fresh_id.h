#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

namespace nodara {

// Tells whether an id is already used.
using IdTaken = std::function<bool(const QString &id)>;

// The id of a record made in the editor (a node, a comment box): the current time in
// milliseconds since the epoch as decimal text, counted up while `taken` says it is used, so
// that records made in one millisecond (a paste of several nodes) still differ.
QString freshId(const IdTaken &taken);
QString freshId(const IdTaken &taken, qint64 nowMs);
QString freshId(const QSet<QString> &taken);

} // namespace nodara
