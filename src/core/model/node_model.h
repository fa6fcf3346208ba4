#pragma once

#include "date_time.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSharedData>
#include <QtCore/QString>

#include <optional>

namespace simdjson::dom {
class element;
}

namespace nodara {

class JsonWriter;

// The fields of a node, shared between the copies of a NodeModel until one of them changes.
struct NodeData : QSharedData {
    // First, together: what the id index and the plan read of every node (records lie all over
    // memory, so each cache line a pass needs from one costs a miss).
    QString id;
    QList<QString> dependencies;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    bool completed = false;
    QString title;
    QString body;
    QPointF position;
    quint32 color = 0;
    QList<QString> tags;
    QList<QString> links;
    std::optional<QString> dependsOn;
    std::optional<QString> goal;
    std::optional<QString> url;
};

// One node of a project: a card on the canvas with its content and dependencies.
//
// Implicitly shared, as Qt's value classes are: a copy costs a pointer, and a list of nodes with
// one node changed shares every other record with the list it came from. A setter detaches.
class NodeModel {
public:
    // Every field at its default; no allocation.
    NodeModel();

    const QString &id() const { return d->id; }
    const QString &title() const { return d->title; }
    const QString &body() const { return d->body; }
    QPointF position() const { return d->position; }
    quint32 color() const { return d->color; }
    const QList<QString> &dependencies() const { return d->dependencies; }
    const QList<QString> &tags() const { return d->tags; }
    const QList<QString> &links() const { return d->links; }
    const std::optional<QString> &dependsOn() const { return d->dependsOn; }
    bool completed() const { return d->completed; }
    const std::optional<QString> &goal() const { return d->goal; }
    const std::optional<QString> &url() const { return d->url; }
    const std::optional<DateTime> &startDate() const { return d->startDate; }
    const std::optional<DateTime> &endDate() const { return d->endDate; }

    void setId(const QString &id) { d->id = id; }
    void setTitle(const QString &title) { d->title = title; }
    void setBody(const QString &body) { d->body = body; }
    void setPosition(QPointF position) { d->position = position; }
    void setColor(quint32 color) { d->color = color; }
    void setDependencies(const QList<QString> &ids) { d->dependencies = ids; }
    void setTags(const QList<QString> &tags) { d->tags = tags; }
    void setLinks(const QList<QString> &links) { d->links = links; }
    void setDependsOn(const std::optional<QString> &id) { d->dependsOn = id; }
    void setCompleted(bool completed) { d->completed = completed; }
    void setGoal(const std::optional<QString> &goal) { d->goal = goal; }
    void setUrl(const std::optional<QString> &url) { d->url = url; }
    void setStartDate(const std::optional<DateTime> &date) { d->startDate = date; }
    void setEndDate(const std::optional<DateTime> &date) { d->endDate = date; }

    // A copy with one field assigned.
    NodeModel withCompleted(bool completed) const;

    // Asks for the record's planning fields (dependencies to completion) to be loaded ahead of a
    // pass that reads them from node after node: the records lie all over memory, and a miss
    // each in turn would cost the pass most of its time.
    void prefetch() const;

    // Both hold the very same record: equal without comparing a field.
    bool isSharedWith(const NodeModel &other) const { return d == other.d; }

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

private:
    QSharedDataPointer<NodeData> d;
};

inline void NodeModel::prefetch() const
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(&d->dependencies);
    __builtin_prefetch(&d->completed);
#endif
}

QString formatDuration(qint64 totalDays);

size_t qHash(const NodeModel &node, size_t seed = 0);
QDebug operator<<(QDebug debug, const NodeModel &node);

} // namespace nodara

Q_DECLARE_TYPEINFO(nodara::NodeModel, Q_RELOCATABLE_TYPE);
