/*
 * Turns a millisecond counter into ids; each freshId call starts its own counter, so only `taken`
 * separates two calls in one millisecond.
 */
#include "fresh_id.h"

#include <QtCore/QDateTime>

namespace nodara {

FreshIdSequence::FreshIdSequence(IdTaken taken)
    : FreshIdSequence(std::move(taken), QDateTime::currentMSecsSinceEpoch())
{
}

FreshIdSequence::FreshIdSequence(IdTaken taken, qint64 nowMs)
    : m_taken(std::move(taken)), m_nextMs(nowMs)
{
}

QString FreshIdSequence::next()
{
    QString id = QString::number(m_nextMs++);
    // An empty `taken` counts every id as free. From 1000, with 1000 and 1001 taken, this gives
    // 1002.
    while (m_taken && m_taken(id))
        id = QString::number(m_nextMs++);
    return id;
}

QString freshId(const IdTaken &taken)
{
    return FreshIdSequence(taken).next();
}

QString freshId(const IdTaken &taken, qint64 nowMs)
{
    return FreshIdSequence(taken, nowMs).next();
}

QString freshId(const QSet<QString> &taken)
{
    // A reference suffices: the sequence ends within this call.
    return freshId([&taken](const QString &id) { return taken.contains(id); });
}

} // namespace nodara
