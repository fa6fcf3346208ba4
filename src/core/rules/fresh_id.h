#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

namespace nodara {

// Tells whether an id is already used.
using IdTaken = std::function<bool(const QString &id)>;

// The ids of records made in the editor (nodes, comment boxes): the current time in
// milliseconds since the epoch as decimal text, counted up while `taken` says it is used, so
// that records made in one millisecond (a paste of several nodes) still differ.
//
// One sequence hands out the ids of one gesture. Each id continues from the one before rather
// than from the time again, so N ids step past each taken id at most once: a paste of 20,000
// nodes made in one millisecond costs 20,000 steps, not 200 million.
class FreshIdSequence {
public:
    explicit FreshIdSequence(IdTaken taken);
    FreshIdSequence(IdTaken taken, qint64 nowMs);

    // The next free id: never one handed out before by this sequence.
    QString next();

private:
    IdTaken m_taken;
    qint64 m_nextMs;
};

// One id, the first of a sequence.
QString freshId(const IdTaken &taken);
QString freshId(const IdTaken &taken, qint64 nowMs);
QString freshId(const QSet<QString> &taken);

} // namespace nodara
