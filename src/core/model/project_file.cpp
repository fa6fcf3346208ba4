/*
 * Turns project files into ProjectModel values and back. Both parse overloads and both read
 * functions build a JsonSource, over memory or over an open file, and hand it to ProjectReader;
 * failures come back as text in the result. Saving goes the other way: serialize builds the whole
 * text in memory and write passes it to AtomicFile.
 */
#include "project_file.h"

#include "atomic_file.h"
#include "json_parser.h"
#include "json_source.h"
#include "json_writer.h"
#include "project_reader.h"
#include "regular_file.h"

#include <QtCore/QFile>

#include <new>

namespace nodara {

namespace {

// Reads a file this large at a time: the window the reader keeps, whatever the file's size.
constexpr qsizetype kChunkSize = qsizetype(1) << 20;

// The header states the limit as a plain constant; this stops the build if it drifts from the one
// RegularFile has.
static_assert(ProjectFile::kMaxFileSize == RegularFile::kMaxSize,
              "a project file is refused where any file opened is");

ProjectFile::ReadResult readFile(const QByteArray &encodedPath)
{
    RegularFile file(QStringLiteral("a project file"));
    if (std::optional<QString> reason = file.open(encodedPath))
        return *reason;
    // The callback holds file by reference, so file must outlive source; declaring it first
    // ensures that.
    JsonSource source(
        [&file](char *buffer, qint64 size, QString *error) {
            return file.read(buffer, size, error);
        },
        kChunkSize);
    return ProjectReader::read(source);
}

ProjectFile::ReadResult parseView(QByteArrayView bytes, qsizetype capacity)
{
    // ProjectReader::read turns its own ReadErrors into text; this catch is for one thrown while
    // the source is built.
    try {
        JsonSource source(bytes, capacity);
        return ProjectReader::read(source);
    } catch (const ReadError &error) {
        return error.message();
    }
}

} // namespace

ProjectFile::ReadResult ProjectFile::parse(QByteArrayView bytes)
{
    // A view says nothing about memory past its end, so the capacity is just the size.
    return parseView(bytes, bytes.size());
}

ProjectFile::ReadResult ProjectFile::parse(const QByteArray &bytes)
{
    return parseView(bytes, bytes.capacity());
}

ProjectFile::ReadResult ProjectFile::read(const QString &path)
{
    return readEncoded(QFile::encodeName(path));
}

ProjectFile::ReadResult ProjectFile::readEncoded(const QByteArray &encodedPath)
{
    // Covers opening the file and building the source, which happen before the handlers in
    // ProjectReader::read are in force.
    try {
        return readFile(encodedPath);
    } catch (const ReadError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QString::fromLatin1(JsonParser::kOutOfMemory);
    }
}

std::string ProjectFile::serialize(const ProjectModel &project)
{
    // Reserve an upper bound (3 UTF-8 bytes per UTF-16 unit plus the fixed text of each
    // record) so a large project is written without regrowing: pages it does not use are never
    // touched.
    size_t bound = 4096;
    // The 3 stands for two quotes and a comma. The list "ab", "c" gives 9 units, 27 bytes after
    // the tripling below, for 10 bytes of JSON.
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
    // Only speed depends on the estimate, as the string still grows if the text is longer.
    out.reserve(bound);
    JsonWriter writer(out);
    project.toJson(writer);
    return out;
}

std::optional<QString> ProjectFile::write(const QString &path, const ProjectModel &project)
{
    // The text is complete before AtomicFile is called, so running out of memory in serialize
    // leaves the file on disk as it was. lastModified is saved as given, not updated here.
    return AtomicFile::write(path, serialize(project));
}

} // namespace nodara
