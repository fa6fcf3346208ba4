#include "regular_file.h"

#include "json_parser.h"
#include "read_error.h"

#include <algorithm>
#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QtCore/QFileInfo>
#endif

namespace nodara {

namespace {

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

QString cannotRead(int error)
{
    return QStringLiteral("cannot be read: %1").arg(qt_error_string(error));
}

#endif

} // namespace

RegularFile::RegularFile(QString kind) : m_kind(std::move(kind)) {}

RegularFile::~RegularFile()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

QString RegularFile::tooLarge(qint64 size) const
{
    return QStringLiteral("is too large to open (%1 bytes; %2 holds at most 1 GiB)")
        .arg(size)
        .arg(m_kind);
}

#ifdef Q_OS_UNIX

std::optional<QString> RegularFile::open(const QByteArray &encodedPath)
{
    struct stat info {};
    if (::stat(encodedPath.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("file not found");
        return cannotRead(errno);
    }
    if (std::optional<QString> reason = notAFile(info.st_mode))
        return reason;
    if (info.st_size > kMaxSize)
        return tooLarge(info.st_size);

    // Opening without blocking and checking again what was opened: a FIFO put in the file's
    // place after the check must not make us wait for a writer.
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return cannotRead(errno);
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotRead(error);
    }
    std::optional<QString> reason = notAFile(info.st_mode);
    if (!reason && info.st_size > kMaxSize)
        reason = tooLarge(info.st_size);
    if (reason) {
        ::close(fd);
        return reason;
    }
    m_fd = fd;
    m_size = info.st_size;
    return std::nullopt;
}

qint64 RegularFile::read(char *buffer, qint64 size, QString *error)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = qt_error_string(errno);
            return -1;
        }
        if ((m_total += got) > kMaxSize)
            throw ReadError(tooLarge(m_total));
        return got;
    }
}

#else

std::optional<QString> RegularFile::open(const QByteArray &encodedPath)
{
    const QString path = QFile::decodeName(encodedPath);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("file not found");
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    if (info.size() > kMaxSize)
        return tooLarge(info.size());
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(m_file.errorString());
    m_size = info.size();
    return std::nullopt;
}

qint64 RegularFile::read(char *buffer, qint64 size, QString *error)
{
    const qint64 got = m_file.read(buffer, size);
    if (got < 0) {
        *error = m_file.errorString();
        return -1;
    }
    if ((m_total += got) > kMaxSize)
        throw ReadError(tooLarge(m_total));
    return got;
}

#endif

std::variant<QByteArray, QString> RegularFile::readAll(const QByteArray &encodedPath,
                                                       const QString &kind)
{
    RegularFile file(kind);
    if (std::optional<QString> reason = file.open(encodedPath))
        return *reason;
    try {
        QByteArray bytes;
        // The size at opening is a guess: the file may still change while it is read.
        qsizetype length = 0;
        bytes.resize(qsizetype(std::max<qint64>(file.size(), 4096)) + 1);
        for (;;) {
            if (length == bytes.size())
                bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, kMaxSize + 1)));
            QString error;
            const qint64 got = file.read(bytes.data() + length, bytes.size() - length, &error);
            if (got < 0)
                return QStringLiteral("cannot be read: %1").arg(error);
            if (got == 0)
                break;
            length += qsizetype(got);
        }
        bytes.truncate(length);
        return bytes;
    } catch (const ReadError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QString::fromLatin1(JsonParser::kOutOfMemory);
    }
}

} // namespace nodara
