#include "fresh_id.h"

#include <QtCore/QDateTime>

namespace nodara {

QString freshId(const IdTaken &taken)
{
    return freshId(taken, QDateTime::currentMSecsSinceEpoch());
}

QString freshId(const IdTaken &taken, qint64 nowMs)
{
    QString id = QString::number(nowMs);
    while (taken && taken(id))
        id = QString::number(++nowMs);
    return id;
}

QString freshId(const QSet<QString> &taken)
{
    return freshId([&taken](const QString &id) { return taken.contains(id); });
}

} // namespace nodara
