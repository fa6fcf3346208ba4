#pragma once

#include "model/node_model.h"

#include <QtCore/QString>

namespace nodara::test {

// A node with the title (its id too, unless one is given) and the body.
inline NodeModel titledNode(const QString &title, const QString &body = {}, QString id = {})
{
    NodeModel n;
    n.setId(id.isEmpty() ? title : id);
    n.setTitle(title);
    n.setBody(body);
    return n;
}

// A node whose date range counts `days` whole days, both ends included.
inline NodeModel nodeSpanning(const QString &title, qint64 days, QString id = {})
{
    constexpr qint64 kMicrosPerDay = 24LL * 60 * 60 * 1000 * 1000;
    NodeModel n = titledNode(title, {}, std::move(id));
    n.setStartDate(DateTime::fromMicrosecondsSinceEpoch(0, true));
    n.setEndDate(DateTime::fromMicrosecondsSinceEpoch((days - 1) * kMicrosPerDay, true));
    return n;
}

} // namespace nodara::test
