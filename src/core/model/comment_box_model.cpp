/*
 * Reads a comment box from JSON, writes it back with the same four keys, and compares, hashes and
 * prints it. Reading goes through JsonFields, which is addressed by the BoxKey index rather than
 * by name, and readPair() handles the two nested objects. Only values that are present replace the
 * defaults, so a box without a size gets the one the struct declares.
 */
#include "comment_box_model.h"

#include "json_fields.h"
#include "json_writer.h"

#include <QtCore/QDateTime>

namespace nodara {

namespace {

// Each value is the index of its name in kBoxKeys, so the two lists must keep the same order;
// BoxKeyCount must stay last, as it sizes the array.
enum BoxKey : size_t { Id, Text, Position, Size, BoxKeyCount };
constexpr std::array<std::string_view, BoxKeyCount> kBoxKeys = {"id", "text", "position", "size"};

// The two numbers of an optional "position" or "size" object; missing ones keep their defaults.
void readPair(const JsonFields &fields, size_t index, const std::array<std::string_view, 2> &keys,
              double &first, double &second)
{
    if (fields.isAbsent(index))
        return;
    if (!fields.element(index).is_object())
        fields.fail(index, "an object or null");
    const JsonFields pair(fields.element(index), keys);
    // An error in here knows only the inner key, such as "x"; it is thrown again within "position"
    // or "size" so that the message tells which object was broken.
    try {
        first = pair.optionalNumber(0).value_or(first);
        second = pair.optionalNumber(1).value_or(second);
    } catch (const ReadError &error) {
        throw error.within(JsonFields::quoted(kBoxKeys[index]));
    }
}

} // namespace

CommentBoxModel CommentBoxModel::empty(QPointF position)
{
    CommentBoxModel box;
    box.id = QString::number(QDateTime::currentMSecsSinceEpoch());
    box.position = position;
    return box;
}

CommentBoxModel CommentBoxModel::fromJson(const simdjson::dom::element &object)
{
    const JsonFields fields(object, kBoxKeys);
    CommentBoxModel box;
    // A missing size leaves the record's default.
    double x = 0, y = 0, width = box.size.width(), height = box.size.height();
    // The order of the keys decides which number goes into which variable: index 0 fills the
    // first, index 1 the second.
    readPair(fields, Position, {"x", "y"}, x, y);
    readPair(fields, Size, {"width", "height"}, width, height);
    box.id = fields.string(Id);
    box.text = fields.optionalString(Text).value_or(QString());
    box.position = QPointF(x, y);
    box.size = QSizeF(width, height);
    return box;
}

void CommentBoxModel::toJson(JsonWriter &writer) const
{
    writer.beginObject();
    writer.key("id");
    writer.string(id);
    writer.key("text");
    writer.string(text);
    writer.key("position");
    writer.beginObject();
    writer.key("x");
    writer.number(position.x());
    writer.key("y");
    writer.number(position.y());
    writer.endObject();
    writer.key("size");
    writer.beginObject();
    writer.key("width");
    writer.number(size.width());
    writer.key("height");
    writer.number(size.height());
    writer.endObject();
    writer.endObject();
}

bool operator==(const CommentBoxModel &a, const CommentBoxModel &b)
{
    return a.id == b.id && a.text == b.text && a.position.x() == b.position.x() &&
           a.position.y() == b.position.y() && a.size.width() == b.size.width() &&
           a.size.height() == b.size.height();
}

// Covers exactly the fields operator== compares, so equal boxes hash alike; a field added to one
// must be added to the other.
size_t qHash(const CommentBoxModel &box, size_t seed)
{
    return qHashMulti(seed, box.id, box.text, box.position.x(), box.position.y(),
                      box.size.width(), box.size.height());
}

QDebug operator<<(QDebug debug, const CommentBoxModel &box)
{
    // Gives the caller's stream its own spacing back after nospace().
    QDebugStateSaver saver(debug);
    debug.nospace() << "CommentBoxModel(id: " << box.id << ", text: " << box.text
                    << ", position: (" << box.position.x() << ", " << box.position.y()
                    << "), size: (" << box.size.width() << ", " << box.size.height() << "))";
    return debug;
}

} // namespace nodara
