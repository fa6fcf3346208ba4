/*
 * Opens and reads a regular file through POSIX calls. The path is checked before opening and the
 * descriptor again afterwards, and the object takes the descriptor only once both checks pass.
 * Reads then add to a running total that enforces the size limit, and the destructor closes the
 * descriptor.
 */
#include "regular_file.h"

#include "read_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nodara {

namespace {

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

} // namespace

RegularFile::~RegularFile()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

std::optional<QString> RegularFile::open(const QByteArray &encodedPath)
{
    struct stat info {};
    // Checking the path first refuses devices and FIFOs without opening them, since opening alone
    // can have side effects.
    if (::stat(encodedPath.constData(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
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
        // Saved first, because close may overwrite errno.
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
    m_handle = fd;
    m_size = info.st_size;
    return std::nullopt;
}

qint64 RegularFile::read(char *buffer, qint64 size, QString *error)
{
    for (;;) {
        const ssize_t got = ::read(int(m_handle), buffer, size_t(size));
        // A signal arrived before any data did; nothing was consumed, so the same read is
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = qt_error_string(errno);
            return -1;
        }
        // The total runs over every call, so growth is caught even when each piece is small.
        // Exactly kMaxSize bytes still pass.
        if ((m_total += got) > kMaxSize)
            throw ReadError(tooLarge(m_total));
        return got;
    }
}

} // namespace nodara
