#include "project_file.h"

#include "json_fields.h"
#include "json_parser.h"
#include "json_writer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace nodara {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

ProjectFile::ReadResult parseView(QByteArrayView bytes, qsizetype capacity)
{
    // Editors on Windows like to add a byte-order mark; it is not part of the JSON text.
    if (bytes.startsWith(QByteArrayView(kUtf8Bom.data(), qsizetype(kUtf8Bom.size())))) {
        bytes = bytes.sliced(qsizetype(kUtf8Bom.size()));
        capacity -= qsizetype(kUtf8Bom.size());
    }
    JsonParser &parser = JsonParser::shared();
    try {
        const simdjson::dom::element root = parser.parsePadded(bytes, capacity);
        if (!root.is_object()) {
            throw ReadError(QStringLiteral("not a JSON object (the text holds %1)")
                                .arg(QLatin1String(JsonFields::typeName(root))));
        }
        ProjectModel project = ProjectModel::fromJson(root);
        parser.trim();
        return project;
    } catch (const ReadError &error) {
        parser.trim();
        return error.message();
    }
}

} // namespace

ProjectFile::ReadResult ProjectFile::parse(QByteArrayView bytes)
{
    return parseView(bytes, bytes.size());
}

ProjectFile::ReadResult ProjectFile::parse(const QByteArray &bytes)
{
    return parseView(bytes, bytes.capacity());
}

ProjectFile::ReadResult ProjectFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("file not found");
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());

    // Read straight into a buffer with room for the parser's padding, so it parses in place.
    QByteArray bytes;
    const qint64 size = file.size();
    if (size > 0 && file.isSequential() == false) {
        bytes.reserve(qsizetype(size) + qsizetype(simdjson::SIMDJSON_PADDING));
        bytes.resize(qsizetype(size));
        const qint64 got = file.read(bytes.data(), size);
        if (got != size)
            return QStringLiteral("cannot be read: %1").arg(file.errorString());
    } else {
        bytes = file.readAll();
    }
    return parseView(bytes, bytes.capacity());
}

std::string ProjectFile::serialize(const ProjectModel &project)
{
    // Reserve an upper bound (3 UTF-8 bytes per UTF-16 unit plus the fixed text of each
    // record) so a large project is written without regrowing: pages it does not use are never
    // touched.
    size_t bound = 4096;
    auto units = [](const QList<QString> &list) {
        size_t total = 0;
        for (const QString &text : list)
            total += size_t(text.size()) + 3;
        return total;
    };
    for (const NodeModel &node : project.nodes) {
        bound += 400 + 3 * (size_t(node.id().size() + node.title().size() + node.body().size()) +
                            units(node.dependencies()) + units(node.tags()) + units(node.links()) +
                            size_t(node.goal().value_or(QString()).size()));
    }
    bound += size_t(project.commentBoxes.size()) * 160;
    for (const CommentBoxModel &box : project.commentBoxes)
        bound += 3 * size_t(box.id.size() + box.text.size());
    std::string out;
    out.reserve(bound);
    JsonWriter writer(out);
    project.toJson(writer);
    return out;
}

std::optional<QString> ProjectFile::writeBytes(const QString &path, std::string_view bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // The new content replaces the old file only here, by rename, after it reached the disk.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> ProjectFile::write(const QString &path, const ProjectModel &project)
{
    return writeBytes(path, serialize(project));
}

} // namespace nodara
