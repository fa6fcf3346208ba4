/*
 * Reads nodes from JSON, writes them back, and compares, hashes, prints and measures them. Reading
 * goes through JsonFields, which is addressed by NodeKey indices into kNodeKeys, and ends in the
 * node's setters; writing walks the record straight into a JsonWriter. Copies of a node share one
 * NodeData until a setter runs on one of them. Equality and hashing cover the same fields, and a
 * field added to NodeData has to be added by hand to each of these functions.
 */
#include "node_model.h"

#include "json_fields.h"
#include "json_writer.h"

namespace nodara {

namespace {

// Each value is the index of its key in kNodeKeys, so both lists must keep the same order.
// NodeKeyCount stays last because it sizes the table.
enum NodeKey : size_t {
    Id,
    Title,
    Body,
    Position,
    Color,
    Dependencies,
    Tags,
    Links,
    DependsOn,
    Completed,
    Goal,
    Url,
    StartDate,
    EndDate,
    NodeKeyCount
};
// A missing string here would still compile and leave an empty key at the end, so add a key and
// its enumerator together.
constexpr std::array<std::string_view, NodeKeyCount> kNodeKeys = {
    "id",    "title",     "body",      "position", "color", "dependencies", "tags",
    "links", "dependsOn", "completed", "goal",     "url",   "startDate",    "endDate"};

// 24 * 60 * 60 seconds of 1,000,000 microseconds each.
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

void writeOptional(JsonWriter &writer, const std::optional<QString> &value)
{
    if (value)
        writer.string(*value);
    else
        writer.null();
}

// An absent value is written as null, not left out, so the set of keys in a saved node does not
// depend on its content.
void writeOptional(JsonWriter &writer, const std::optional<DateTime> &value)
{
    if (value)
        writer.dateTime(*value);
    else
        writer.null();
}

void writeList(JsonWriter &writer, const QList<QString> &list)
{
    writer.beginArray();
    for (const QString &item : list)
        writer.string(item);
    writer.endArray();
}

// Needs an object with the numbers "dx" and "dy"; there is no default position. The indices 0 and
// 1 follow the order of the local keys array.
QPointF readPosition(const JsonFields &fields)
{
    if (!fields.isAbsent(Position) && fields.element(Position).is_object()) {
        static constexpr std::array<std::string_view, 2> keys = {"dx", "dy"};
        const JsonFields point(fields.element(Position), keys);
        try {
            return QPointF(point.number(0), point.number(1));
        } catch (const ReadError &error) {
            // The inner error knows just "dx" or "dy"; wrapping it adds the key of the enclosing
            // object.
            throw error.within(QStringLiteral("\"position\""));
        }
    }
    // Reached when the field is absent or not an object. No return follows, so fail has to leave
    // by throwing.
    fields.fail(Position, "an object");
}

} // namespace

NodeModel::NodeModel()
{
    // Default nodes share one record until a setter detaches them.
    static const QSharedDataPointer<NodeData> kDefault(new NodeData);
    // The static pointer keeps its own reference, so a node using this record is never its sole
    // owner. The first setter therefore copies the record, and the defaults stay unchanged.
    d = kDefault;
}

// The copy shares the record until setCompleted detaches it, so this node is untouched. The detach
// happens even if the flag already has that value, after which isSharedWith gives false for the
// two.
NodeModel NodeModel::withCompleted(bool completed) const
{
    NodeModel copy = *this;
    copy.setCompleted(completed);
    return copy;
}

// Fields not set here keep the defaults of NodeData, so the node has no dates and
// formattedDuration gives nothing for it.
NodeModel NodeModel::empty()
{
    NodeModel node;
    node.setId(QStringLiteral("unknown"));
    node.setTitle(QStringLiteral("Unknown"));
    node.setColor(0xFF9E9E9E);
    return node;
}

std::optional<qint64> NodeModel::totalDays() const
{
    if (!d->startDate || !d->endDate)
        return std::nullopt;
    // Division drops the part of a day towards zero: 60 hours give 2, and an end 6 hours before
    // the start gives 0.
    const qint64 days =
        (d->endDate->microsecondsSinceEpoch() - d->startDate->microsecondsSinceEpoch()) /
        kMicrosPerDay;
    // The 1 counts the starting day: midnight on the 1st to midnight on the 3rd is 2 days apart
    // and gives 3. An end a full day or more before the start gives 0, which formatDuration shows
    // as "0 days".
    return days < 0 ? 0 : days + 1;
}

std::optional<QString> NodeModel::formattedDuration() const
{
    const std::optional<qint64> days = totalDays();
    if (!days)
        return std::nullopt;
    return formatDuration(*days);
}

// Counts a month as 30 days and a year as 12 such months, 360 days, whatever the calendar says.
QString formatDuration(qint64 n)
{
    if (n < 1)
        return QStringLiteral("0 days");
    if (n == 1)
        return QStringLiteral("1 day");
    if (n < 30)
        return QStringLiteral("%1 days").arg(n);
    const qint64 months = n / 30;
    const qint64 days = n % 30;
    // From 360 days on, leftover days are dropped: 400 gives 13 months, 1 year and 1 remaining
    // month, so "1 yr, 1 mo". 359 still takes the branch below and gives "11 mo, 29 d".
    if (months > 11) {
        const qint64 years = n / 360;
        const qint64 restMonths = months - 12 * years;
        if (restMonths > 0)
            return QStringLiteral("%1 yr, %2 mo").arg(years).arg(restMonths);
        return QStringLiteral("%1 %2").arg(years).arg(years == 1 ? QStringLiteral("year")
                                                                 : QStringLiteral("years"));
    }
    if (days > 0)
        return QStringLiteral("%1 mo, %2 d").arg(months).arg(days);
    return QStringLiteral("%1 %2").arg(months).arg(months == 1 ? QStringLiteral("month")
                                                               : QStringLiteral("months"));
}

// The fields are read in this order and the first bad one throws, so the order decides which error
// is reported when several fields are broken. setId gives the node its own record; the setters
// after it write there without another copy.
NodeModel NodeModel::fromJson(const simdjson::dom::element &object)
{
    const JsonFields fields(object, kNodeKeys);
    NodeModel node;
    node.setId(fields.sharedString(Id));
    node.setTitle(fields.string(Title));
    node.setBody(fields.string(Body));
    node.setPosition(readPosition(fields));

    // Only an integral JSON number is a colour; the low 32 bits carry it.
    const simdjson::dom::element &color = fields.element(Color);
    // The get calls return an error code, so a negated result means success. Signed is tried
    // first: -1 becomes 0xFFFFFFFF and 4294967296 becomes 0. The unsigned try is for values from
    // 2^63 up, which do not fit int64_t. A number such as 1.0 fails both.
    int64_t signedColor = 0;
    uint64_t unsignedColor = 0;
    if (fields.isAbsent(Color))
        fields.fail(Color, "an integer");
    else if (!color.get_int64().get(signedColor))
        node.setColor(quint32(quint64(signedColor)));
    else if (!color.get_uint64().get(unsignedColor))
        node.setColor(quint32(unsignedColor));
    else
        fields.fail(Color, "an integer");

    node.setDependencies(fields.sharedStringList(Dependencies));
    node.setTags(fields.sharedStringList(Tags));
    node.setLinks(fields.stringList(Links));
    node.setDependsOn(fields.optionalString(DependsOn));
    node.setCompleted(fields.optionalBool(Completed));
    node.setGoal(fields.optionalString(Goal));
    node.setUrl(fields.optionalString(Url));
    node.setStartDate(fields.lenientDateTime(StartDate));
    node.setEndDate(fields.lenientDateTime(EndDate));
    return node;
}

// Keys go out in the order of kNodeKeys; changing the order changes the bytes of saved files.
void NodeModel::toJson(JsonWriter &writer) const
{
    writer.beginObject();
    writer.key("id");
    writer.string(d->id);
    writer.key("title");
    writer.string(d->title);
    writer.key("body");
    writer.string(d->body);
    writer.key("position");
    writer.beginObject();
    writer.key("dx");
    writer.number(d->position.x());
    writer.key("dy");
    writer.number(d->position.y());
    writer.endObject();
    writer.key("color");
    // Written unsigned, so a colour with its top bit set comes out as a positive number, which
    // fromJson reads back to the same 32 bits.
    writer.unsignedInteger(d->color);
    writer.key("dependencies");
    writeList(writer, d->dependencies);
    writer.key("tags");
    writeList(writer, d->tags);
    writer.key("links");
    writeList(writer, d->links);
    writer.key("dependsOn");
    writeOptional(writer, d->dependsOn);
    writer.key("completed");
    writer.boolean(d->completed);
    writer.key("goal");
    writeOptional(writer, d->goal);
    writer.key("url");
    writeOptional(writer, d->url);
    writer.key("startDate");
    writeOptional(writer, d->startDate);
    writer.key("endDate");
    writeOptional(writer, d->endDate);
    writer.endObject();
}

bool operator==(const NodeModel &a, const NodeModel &b)
{
    // Shortcut for copies that were not changed; without it, comparing two long node lists would
    // compare the texts of each node.
    if (a.isSharedWith(b))
        return true;
    return a.id() == b.id() && a.title() == b.title() && a.body() == b.body() &&
           a.position().x() == b.position().x() && a.position().y() == b.position().y() &&
           a.color() == b.color() && a.dependencies() == b.dependencies() && a.tags() == b.tags() &&
           a.links() == b.links() && a.dependsOn() == b.dependsOn() &&
           a.completed() == b.completed() && a.goal() == b.goal() && a.url() == b.url() &&
           a.startDate() == b.startDate() && a.endDate() == b.endDate();
}

namespace {

// The flag is hashed along with the value so that an absent string and an empty one, which compare
// unequal, get different input.
template <typename T> size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

// Each step's result seeds the next. Hash only what operator== compares, or equal nodes could get
// different hashes.
size_t qHash(const NodeModel &node, size_t seed)
{
    seed = qHashMulti(seed, node.id(), node.title(), node.body(), node.position().x(),
                      node.position().y(), node.color(), node.completed());
    seed = qHashRange(node.dependencies().begin(), node.dependencies().end(), seed);
    seed = qHashRange(node.tags().begin(), node.tags().end(), seed);
    seed = qHashRange(node.links().begin(), node.links().end(), seed);
    seed = hashOptional(node.dependsOn(), seed);
    seed = hashOptional(node.goal(), seed);
    seed = hashOptional(node.url(), seed);
    seed = hashOptional(node.startDate(), seed);
    return hashOptional(node.endDate(), seed);
}

namespace {

// A string value is printed in quotes and an absent one as a bare null, so a goal with the text
// "null" can be told from no goal.
template <typename T> void debugOptional(QDebug &debug, const std::optional<T> &value)
{
    if (value)
        debug << *value;
    else
        debug << "null";
}

} // namespace

QDebug operator<<(QDebug debug, const NodeModel &node)
{
    // Restores the caller's stream settings on return, as nospace below would otherwise stay in
    // force.
    QDebugStateSaver saver(debug);
    debug.nospace() << "NodeModel(id: " << node.id() << ", title: " << node.title()
                    << ", body: " << node.body() << ", position: (" << node.position().x() << ", "
                    << node.position().y() << "), color: 0x" << Qt::hex << node.color() << Qt::dec
                    << ", dependencies: " << node.dependencies() << ", tags: " << node.tags()
                    << ", links: " << node.links() << ", dependsOn: ";
    debugOptional(debug, node.dependsOn());
    debug << ", completed: " << node.completed() << ", goal: ";
    debugOptional(debug, node.goal());
    debug << ", url: ";
    debugOptional(debug, node.url());
    debug << ", startDate: ";
    debugOptional(debug, node.startDate());
    debug << ", endDate: ";
    debugOptional(debug, node.endDate());
    debug << ')';
    return debug;
}

} // namespace nodara
