#include "store/recovery_copy_writer.h"

#include "store/recovery_copies.h"

#include <QtCore/QFile>

#include <atomic>
#include <exception>

namespace nodara {

// What the writer and the worker's jobs share. Requests are numbered as they are asked for.
struct RecoveryCopyWriter::Shared {
    explicit Shared(const QString &path) : path(path) {}

    const QString path;
    std::atomic<quint64> lastRequested = 0;
    // Writes numbered up to here were dropped by a removal.
    std::atomic<quint64> removedUpTo = 0;
    std::atomic<bool> warned = false;

    std::optional<QString> writeCopy(const ProjectModel &project) const
    {
        try {
            return RecoveryCopies::writeFile(path, project);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
};

RecoveryCopyWriter::RecoveryCopyWriter(const QString &copyPath)
    : m_shared(std::make_shared<Shared>(copyPath))
{
    // One worker: requests run in the order they were asked for, and a removal comes after
    // any write under way.
    m_pool.setMaxThreadCount(1);
}

RecoveryCopyWriter::~RecoveryCopyWriter()
{
    m_pool.waitForDone();
}

QString RecoveryCopyWriter::copyPath() const
{
    return m_shared->path;
}

void RecoveryCopyWriter::write(const ProjectModel &project)
{
    const quint64 ticket = ++m_shared->lastRequested;
    m_pool.start([shared = m_shared, ticket, project] {
        // A newer request holds a newer state; a removal came after this one.
        if (ticket != shared->lastRequested.load() || ticket <= shared->removedUpTo.load())
            return;
        const std::optional<QString> error = shared->writeCopy(project);
        if (error && !shared->warned.exchange(true)) {
            qWarning("Failed to write the recovery copy %s: %s", qUtf8Printable(shared->path),
                     qUtf8Printable(*error));
        }
    });
}

std::optional<QString> RecoveryCopyWriter::writeNow(const ProjectModel &project)
{
    // Nothing the worker still holds may end up over this state.
    m_shared->removedUpTo = m_shared->lastRequested.load();
    m_pool.waitForDone();
    return m_shared->writeCopy(project);
}

void RecoveryCopyWriter::remove()
{
    m_shared->removedUpTo = m_shared->lastRequested.load();
    m_pool.start([shared = m_shared] { QFile::remove(shared->path); });
}

void RecoveryCopyWriter::waitForDone()
{
    m_pool.waitForDone();
}

} // namespace nodara
