#include "project_file.h"

#include "atomic_file.h"
#include "json_parser.h"
#include "json_source.h"
#include "json_writer.h"
#include "project_reader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nodara {

namespace {

// Reads a file this large at a time: the window the reader keeps, whatever the file's size.
constexpr qsizetype kChunkSize = qsizetype(1) << 20;

QString tooLarge(qint64 size)
{
    return QStringLiteral("is too large to open (%1 bytes; a project file holds at most 1 GiB)")
        .arg(size);
}

// Reads the text through `read` (see JsonSource::ReadFunction) a chunk at a time; a file that
// grows past the limit while it is read is refused too.
ProjectFile::ReadResult readChunks(const JsonSource::ReadFunction &read)
{
    qint64 total = 0;
    JsonSource source(
        [&read, &total](char *buffer, qint64 size, QString *error) -> qint64 {
            const qint64 got = read(buffer, size, error);
            if (got > 0 && (total += got) > ProjectFile::kMaxFileSize)
                throw ReadError(tooLarge(total));
            return got;
        },
        kChunkSize);
    return ProjectReader::read(source);
}

#ifdef Q_OS_UNIX

// Why a file of this type is not read, or nothing for a regular file.
std::optional<QString> notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a pipe (FIFO), not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a file");
    return QStringLiteral("is not a regular file");
}

ProjectFile::ReadResult readFile(const QByteArray &path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("file not found");
        return QStringLiteral("cannot be read: %1").arg(qt_error_string(errno));
    }
    if (std::optional<QString> reason = notAFile(info.st_mode))
        return *reason;
    if (info.st_size > ProjectFile::kMaxFileSize)
        return tooLarge(info.st_size);

    // Opening without blocking and checking again what was opened: a FIFO put in the file's
    // place after the check must not make us wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QStringLiteral("cannot be read: %1").arg(qt_error_string(errno));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot be read: %1").arg(qt_error_string(errno));
    if (std::optional<QString> reason = notAFile(info.st_mode))
        return *reason;
    if (info.st_size > ProjectFile::kMaxFileSize)
        return tooLarge(info.st_size);

    return readChunks([fd](char *buffer, qint64 size, QString *error) -> qint64 {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size_t(size));
            if (got >= 0 || errno != EINTR) {
                if (got < 0)
                    *error = qt_error_string(errno);
                return got;
            }
        }
    });
}

#else

ProjectFile::ReadResult readFile(const QByteArray &encodedPath)
{
    const QString path = QFile::decodeName(encodedPath);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("file not found");
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    if (info.size() > ProjectFile::kMaxFileSize)
        return tooLarge(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    return readChunks([&file](char *buffer, qint64 size, QString *error) -> qint64 {
        const qint64 got = file.read(buffer, size);
        if (got < 0)
            *error = file.errorString();
        return got;
    });
}

#endif

ProjectFile::ReadResult parseView(QByteArrayView bytes, qsizetype capacity)
{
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

std::optional<QString> ProjectFile::write(const QString &path, const ProjectModel &project)
{
    return AtomicFile::write(path, serialize(project));
}

} // namespace nodara
