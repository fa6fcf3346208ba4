#pragma once

#include "date_time.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <optional>

namespace simdjson::dom {
class element;
}

namespace nodara {

class JsonWriter;

// One node of a project: a card on the canvas with its content and dependencies.
struct NodeModel {
    QString id;
    QString title;
    QString body;
    QPointF position;
    quint32 color = 0;
    QList<QString> dependencies;
    QList<QString> tags;
    QList<QString> links;
    std::optional<QString> dependsOn;
    bool completed = false;
    std::optional<QString> goal;
    std::optional<QString> url;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;

    // The stand-in the canvas uses for an id that matches no node.
    static NodeModel empty();

    // Whole days from start to end, counting both ends; absent unless both dates are set.
    std::optional<qint64> totalDays() const;
    // "1 day", "29 days", "1 mo, 15 d", "1 year", ...; absent unless both dates are set.
    std::optional<QString> formattedDuration() const;

    // Throws ReadError naming the broken key.
    static NodeModel fromJson(const simdjson::dom::element &object);
    void toJson(JsonWriter &writer) const;

    // Exact: QPointF and QSizeF alone would compare fuzzily.
    friend bool operator==(const NodeModel &a, const NodeModel &b);
};

QString formatDuration(qint64 totalDays);

size_t qHash(const NodeModel &node, size_t seed = 0);
QDebug operator<<(QDebug debug, const NodeModel &node);

} // namespace nodara
