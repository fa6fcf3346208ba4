/*
 * Creates projects, reads them from JSON, writes them back, and hashes and prints them. fromJson
 * can take each of the three lists either from the JSON object or from a list read beforehand,
 * element by element, with nodeFromJson, commentBoxFromJson and tagFromJson. Both ways use the
 * same element readers, so they give the same records and the same error labels. Errors travel as
 * ReadError exceptions, and each level adds the place it knows.
 */
#include "project_model.h"

#include "json_fields.h"
#include "json_writer.h"
#include "string_pool.h"

#include <QtCore/QUuid>

namespace nodara {

namespace {

// Indices into kProjectKeys, which must keep the same order; ProjectKeyCount stays last as the
// table's size.
enum ProjectKey : size_t {
    Id, Name, CreatedAt, Nodes, FilePath, Status, LastModified, Tags, CanvasWidth, CanvasHeight,
    CommentBoxes, ProjectKeyCount
};
constexpr std::array<std::string_view, ProjectKeyCount> kProjectKeys = {
    "id", "name", "createdAt", "nodes", "filePath", "status", "lastModified", "tags",
    "canvasWidth", "canvasHeight", "commentBoxes"};

// The records of a list read apart, or the error of its first bad element.
template <typename Record>
QList<Record> takeList(ProjectModel::ListRead<Record> &list)
{
    // The stored error is thrown only now, when fromJson reaches this list, so a bad field read
    // earlier is still reported first.
    if (const ReadError *error = std::get_if<ReadError>(&list))
        throw *error;
    // Moves the records out, so a list can be taken just once.
    return std::move(std::get<QList<Record>>(list));
}

// "nodes[2]", naming an element in an error; built on the error path only.
QString elementLabel(size_t key, qsizetype index)
{
    // data() is used as a zero-terminated string, which holds because the keys are string
    // literals.
    return QLatin1String(kProjectKeys[key].data()) + QStringLiteral("[%1]").arg(index);
}

// An element of "nodes" or "commentBoxes": an object read by `read`; its error names its index.
template <typename Read>
auto readElement(const simdjson::dom::element &item, size_t key, qsizetype index, Read read)
{
    // The check is made here first so that the label, a new string, is not built for each good
    // element.
    if (!item.is_object())
        JsonFields::requireObject(item, elementLabel(key, index));
    try {
        return read(item);
    } catch (const ReadError &error) {
        throw error.within(elementLabel(key, index));
    }
}

// An array of objects, or the list read apart; an element's error names its index.
template <typename Record, typename Read>
QList<Record> readRecords(const JsonFields &fields, size_t index,
                          std::optional<ProjectModel::ListRead<Record>> &apart, Read read)
{
    // A list read apart wins, and the object's own field is then not looked at.
    if (apart)
        return takeList(*apart);
    // An absent list is an empty one, not an error.
    if (fields.isAbsent(index))
        return {};
    simdjson::dom::array array;
    if (fields.element(index).get_array().get(array))
        fields.fail(index, "an array of objects or null");
    QList<Record> records;
    records.reserve(qsizetype(array.size()));
    // The first bad element throws, so the number of records so far is the index of the current
    // element.
    for (const simdjson::dom::element item : array)
        records.append(readElement(item, index, records.size(), read));
    return records;
}

// Works like readRecords, but tagFromJson accepts an element of any JSON type, so no element needs
// an index for a type error.
QList<QString> readTags(const JsonFields &fields, std::optional<ProjectModel::ListRead<QString>> &apart)
{
    if (apart)
        return takeList(*apart);
    if (fields.isAbsent(Tags))
        return {};
    simdjson::dom::array array;
    if (fields.element(Tags).get_array().get(array))
        fields.fail(Tags, "an array or null");
    QList<QString> tags;
    tags.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element item : array)
        tags.append(ProjectModel::tagFromJson(item));
    return tags;
}

} // namespace

ProjectModel ProjectModel::create(const QString &name)
{
    ProjectModel project;
    project.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    project.name = name;
    project.createdAt = DateTime::currentLocal();
    // Copied rather than read from the clock again, so a new project has exactly equal times.
    project.lastModified = project.createdAt;
    return project;
}

QString ProjectModel::tagFromJson(const simdjson::dom::element &item)
{
    // Each element as its text: strings as they are, anything else as its JSON text.
    std::string_view text;
    double number = 0;
    if (!item.get_string().get(text))
        return StringPool::shared(text);
    // get_double would also convert integers, so the type is tested first; 7 goes on to minify and
    // stays "7". Fractional numbers are formatted by JsonWriter, as numbers in saved files are.
    if (item.type() == simdjson::dom::element_type::DOUBLE && !item.get_double().get(number)) {
        std::string out;
        JsonWriter::appendNumber(out, number);
        return QString::fromLatin1(out.data(), qsizetype(out.size()));
    }
    // Covers integers, booleans, null, arrays and objects: true becomes the text "true", and an
    // object loses the spaces between its tokens.
    return JsonFields::text(simdjson::minify(item));
}

// For callers that parse the array themselves: index is used only in error labels, so it must be
// the element's place in the whole array.
NodeModel ProjectModel::nodeFromJson(const simdjson::dom::element &item, qsizetype index)
{
    return readElement(item, Nodes, index, NodeModel::fromJson);
}

CommentBoxModel ProjectModel::commentBoxFromJson(const simdjson::dom::element &item,
                                                 qsizetype index)
{
    return readElement(item, CommentBoxes, index, CommentBoxModel::fromJson);
}

ProjectModel ProjectModel::fromJson(const simdjson::dom::element &object)
{
    // With no list given, nodes, comment boxes and tags are all read from the object.
    return fromJson(object, ListsReadApart());
}

ProjectModel ProjectModel::fromJson(const simdjson::dom::element &object, ListsReadApart lists)
{
    const JsonFields fields(object, kProjectKeys);
    // Not named again, but it has to live while the fields are read, since tagFromJson calls
    // StringPool::shared.
    const StringPool pool;
    ProjectModel project;
    // The order of the reads decides which error is reported when several fields are broken, for
    // lists read apart too.
    project.id = fields.string(Id);
    project.name = fields.string(Name);
    project.createdAt = fields.dateTime(CreatedAt);
    project.nodes = readRecords(fields, Nodes, lists.nodes, NodeModel::fromJson);
    project.filePath = fields.optionalString(FilePath);
    // A missing status becomes "Active" and a missing canvas side becomes 5000.
    project.status = fields.optionalString(Status).value_or(QStringLiteral("Active"));
    // Without the field the current time is used, so reading the same text twice can give projects
    // that compare unequal.
    project.lastModified =
        fields.isAbsent(LastModified) ? DateTime::currentLocal() : fields.dateTime(LastModified);
    project.tags = readTags(fields, lists.tags);
    project.canvasWidth = fields.optionalNumber(CanvasWidth).value_or(kDefaultCanvasSize);
    project.canvasHeight = fields.optionalNumber(CanvasHeight).value_or(kDefaultCanvasSize);
    project.commentBoxes =
        readRecords(fields, CommentBoxes, lists.commentBoxes, CommentBoxModel::fromJson);
    return project;
}

// Keys go out in the order of kProjectKeys. An absent filePath is written as null, and tags are
// written as strings, so a tag read from the number 7 is saved as "7".
void ProjectModel::toJson(JsonWriter &writer) const
{
    writer.beginObject();
    writer.key("id");
    writer.string(id);
    writer.key("name");
    writer.string(name);
    writer.key("createdAt");
    writer.dateTime(createdAt);
    writer.key("nodes");
    writer.beginArray();
    for (const NodeModel &node : nodes)
        node.toJson(writer);
    writer.endArray();
    writer.key("filePath");
    if (filePath)
        writer.string(*filePath);
    else
        writer.null();
    writer.key("status");
    writer.string(status);
    writer.key("lastModified");
    writer.dateTime(lastModified);
    writer.key("tags");
    writer.beginArray();
    for (const QString &tag : tags)
        writer.string(tag);
    writer.endArray();
    writer.key("canvasWidth");
    writer.number(canvasWidth);
    writer.key("canvasHeight");
    writer.number(canvasHeight);
    writer.key("commentBoxes");
    writer.beginArray();
    for (const CommentBoxModel &box : commentBoxes)
        box.toJson(writer);
    writer.endArray();
    writer.endObject();
}

// Goes through the content of each node and comment box, so its cost grows with the project. The
// fields are those the defaulted operator== compares, which keeps equal projects at equal hashes
// for the same seed.
size_t qHash(const ProjectModel &project, size_t seed)
{
    seed = qHashMulti(seed, project.id, project.name, project.createdAt, project.status,
                      project.lastModified, project.canvasWidth, project.canvasHeight);
    seed = qHashRange(project.nodes.begin(), project.nodes.end(), seed);
    // The flag separates a project without a path from one whose path is empty.
    seed = project.filePath ? qHashMulti(seed, true, *project.filePath) : qHashMulti(seed, false);
    seed = qHashRange(project.tags.begin(), project.tags.end(), seed);
    return qHashRange(project.commentBoxes.begin(), project.commentBoxes.end(), seed);
}

// Nodes and comment boxes appear as counts only, which keeps the line short for a large project;
// tags are printed in full.
QDebug operator<<(QDebug debug, const ProjectModel &project)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ProjectModel(id: " << project.id << ", name: " << project.name
                    << ", createdAt: " << project.createdAt << ", nodes: " << project.nodes.size()
                    << ", filePath: ";
    if (project.filePath)
        debug << *project.filePath;
    else
        debug << "null";
    debug << ", status: " << project.status << ", lastModified: " << project.lastModified
          << ", tags: " << project.tags << ", canvasWidth: " << project.canvasWidth
          << ", canvasHeight: " << project.canvasHeight
          << ", commentBoxes: " << project.commentBoxes.size() << ')';
    return debug;
}

} // namespace nodara
