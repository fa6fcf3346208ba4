#include "project_model.h"

#include "json_fields.h"
#include "json_writer.h"
#include "string_pool.h"

#include <QtCore/QUuid>

namespace nodara {

namespace {

enum ProjectKey : size_t {
    Id, Name, CreatedAt, Nodes, FilePath, Status, LastModified, Tags, CanvasWidth, CanvasHeight,
    CommentBoxes, ProjectKeyCount
};
constexpr std::array<std::string_view, ProjectKeyCount> kProjectKeys = {
    "id", "name", "createdAt", "nodes", "filePath", "status", "lastModified", "tags",
    "canvasWidth", "canvasHeight", "commentBoxes"};

// An array of objects, each read by `read`; an element's error names its index.
template <typename Record, typename Read>
QList<Record> readRecords(const JsonFields &fields, size_t index, Read read)
{
    if (fields.isAbsent(index))
        return {};
    simdjson::dom::array array;
    if (fields.element(index).get_array().get(array))
        fields.fail(index, "an array of objects or null");
    QList<Record> records;
    records.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element item : array) {
        // The label is built only on the error path: this loop runs once per node.
        auto where = [&] {
            return QLatin1String(kProjectKeys[index].data()) +
                   QStringLiteral("[%1]").arg(records.size());
        };
        if (!item.is_object())
            JsonFields::requireObject(item, where());
        try {
            records.append(read(item));
        } catch (const ReadError &error) {
            throw error.within(where());
        }
    }
    return records;
}

// Each element as its text: strings as they are, anything else as its JSON text.
QList<QString> readTags(const JsonFields &fields)
{
    if (fields.isAbsent(Tags))
        return {};
    simdjson::dom::array array;
    if (fields.element(Tags).get_array().get(array))
        fields.fail(Tags, "an array or null");
    QList<QString> tags;
    tags.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element item : array) {
        std::string_view text;
        double number = 0;
        if (!item.get_string().get(text)) {
            tags.append(StringPool::shared(text));
        } else if (item.type() == simdjson::dom::element_type::DOUBLE &&
                   !item.get_double().get(number)) {
            std::string out;
            JsonWriter::appendNumber(out, number);
            tags.append(QString::fromLatin1(out.data(), qsizetype(out.size())));
        } else {
            tags.append(JsonFields::text(simdjson::minify(item)));
        }
    }
    return tags;
}

} // namespace

ProjectModel ProjectModel::create(const QString &name)
{
    ProjectModel project;
    project.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    project.name = name;
    project.createdAt = DateTime::currentLocal();
    project.lastModified = project.createdAt;
    return project;
}

ProjectModel ProjectModel::fromJson(const simdjson::dom::element &object)
{
    const JsonFields fields(object, kProjectKeys);
    const StringPool pool;
    ProjectModel project;
    project.id = fields.string(Id);
    project.name = fields.string(Name);
    project.createdAt = fields.dateTime(CreatedAt);
    project.nodes = readRecords<NodeModel>(fields, Nodes, NodeModel::fromJson);
    project.filePath = fields.optionalString(FilePath);
    project.status = fields.optionalString(Status).value_or(QStringLiteral("Active"));
    project.lastModified =
        fields.isAbsent(LastModified) ? DateTime::currentLocal() : fields.dateTime(LastModified);
    project.tags = readTags(fields);
    project.canvasWidth = fields.optionalNumber(CanvasWidth).value_or(kDefaultCanvasSize);
    project.canvasHeight = fields.optionalNumber(CanvasHeight).value_or(kDefaultCanvasSize);
    project.commentBoxes =
        readRecords<CommentBoxModel>(fields, CommentBoxes, CommentBoxModel::fromJson);
    return project;
}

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

size_t qHash(const ProjectModel &project, size_t seed)
{
    seed = qHashMulti(seed, project.id, project.name, project.createdAt, project.status,
                      project.lastModified, project.canvasWidth, project.canvasHeight);
    seed = qHashRange(project.nodes.begin(), project.nodes.end(), seed);
    seed = project.filePath ? qHashMulti(seed, true, *project.filePath) : qHashMulti(seed, false);
    seed = qHashRange(project.tags.begin(), project.tags.end(), seed);
    return qHashRange(project.commentBoxes.begin(), project.commentBoxes.end(), seed);
}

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
