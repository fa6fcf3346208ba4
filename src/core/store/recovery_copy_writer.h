#pragma once

#include "model/project_model.h"

#include <QtCore/QString>
#include <QtCore/QThreadPool>

#include <memory>
#include <optional>

namespace nodara {

// Writes one recovery copy (see RecoveryCopies) in the background: the caller hands over the
// project record, which is cheap because records share their data, and a worker thread
// serialises and writes it. Requests run in order on the one worker; only the newest write is
// carried out, and a removal drops every write asked for before it.
class RecoveryCopyWriter {
public:
    explicit RecoveryCopyWriter(const QString &copyPath);
    // Waits for the worker: a removal asked for still happens.
    ~RecoveryCopyWriter();

    RecoveryCopyWriter(const RecoveryCopyWriter &) = delete;
    RecoveryCopyWriter &operator=(const RecoveryCopyWriter &) = delete;

    QString copyPath() const;

    // Writes the project to the copy on the worker.
    void write(const ProjectModel &project);
    // Writes the project to the copy before returning (when the process may end before the
    // worker would be done), after what the worker has under way. Returns the error text, or
    // nothing on success.
    std::optional<QString> writeNow(const ProjectModel &project);
    // Removes the copy on the worker, after a write under way; earlier writes not begun are
    // dropped.
    void remove();
    // Blocks until every request so far has ended.
    void waitForDone();

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    // Last: destroyed first, so that its wait ends before the rest goes.
    QThreadPool m_pool;
};

} // namespace nodara
