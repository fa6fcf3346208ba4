#include "atomic_file.h"

#include "disk_sync.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nodara {

namespace {

// Temporary files this process is writing right now: never taken for an earlier crash's.
QMutex inProgressMutex;
QSet<QByteArray> inProgress;

// Holds a name in `inProgress` (inserted by the caller under the lock) until the write ends.
class InProgress {
public:
    explicit InProgress(QByteArray path) : m_path(std::move(path)) {}
    ~InProgress()
    {
        const QMutexLocker lock(&inProgressMutex);
        inProgress.remove(m_path);
    }
    InProgress(const InProgress &) = delete;
    InProgress &operator=(const InProgress &) = delete;

private:
    QByteArray m_path;
};

QString errnoText(int error)
{
    return qt_error_string(error);
}

// Writes everything, through short writes and interruptions.
bool writeAll(int fd, std::string_view bytes)
{
    const char *data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

void removeStaleTemporaries(const QByteArray &folder, const QByteArray &fileName)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!AtomicFile::isTemporaryName(name, fileName))
            continue;
        const QMutexLocker lock(&inProgressMutex);
        if (inProgress.contains(folder + '/' + name.toByteArray()))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

std::optional<QString> AtomicFile::replace(const QString &path, std::string_view bytes)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray fileName = QFile::encodeName(info.fileName());
    removeStaleTemporaries(folder, fileName);

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;

    // Until it has the old file's permissions, only we may read the new one.
    QByteArray temporary;
    QByteArray suffix;
    int fd = -1;
    QMutexLocker lock(&inProgressMutex);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        suffix = randomSuffix();
        temporary = target + suffix;
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return errnoText(errno);
    }
    if (fd < 0)
        return errnoText(EEXIST);
    inProgress.insert(folder + '/' + fileName + suffix);
    lock.unlock();
    const InProgress guard(folder + '/' + fileName + suffix);

    auto fail = [&](const QString &reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return std::optional<QString>(reason);
    };
    if (!writeAll(fd, bytes))
        return fail(errnoText(errno));
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    // The rename may only make the new content visible once it is on the disk.
    if (DiskSync::sync(fd) != 0)
        return fail(QStringLiteral("could not be written to the disk: %1").arg(errnoText(errno)));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errnoText(errno));
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errnoText(errno));

    // The new name lasts only once the folder is on the disk too. Some file systems cannot flush
    // a folder at all (EINVAL); on them the rename is as durable as it gets.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        const int synced = DiskSync::sync(folderFd);
        const int error = errno;
        ::close(folderFd);
        if (synced != 0 && error != EINVAL && error != ENOTSUP) {
            return QStringLiteral("the folder could not be written to the disk: %1")
                .arg(errnoText(error));
        }
    }
    return std::nullopt;
}

} // namespace nodara
