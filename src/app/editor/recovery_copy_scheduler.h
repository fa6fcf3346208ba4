#pragma once

#include "model/project_model.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace nodara {

class EditorDocument;
class RecoveryCopyWriter;

// When the open project's recovery copy is written and removed. It follows the history: within
// delayMs of an edit, while the document has unsaved changes, the copy is written on a worker
// (edits within the delay go into one write of the latest state); once the document has none
// (saved, or undone back to the saved state) the copy goes. A project without a file has no
// copy.
class RecoveryCopyScheduler : public QObject {
    Q_OBJECT

public:
    // The longest an edit waits before the copy holds it.
    static constexpr int delayMs = 1000;

    // `record` gives the project as the editor holds it now; the copy is its id's and file's.
    RecoveryCopyScheduler(EditorDocument &document, std::function<ProjectModel()> record,
                          QObject *parent = nullptr);
    ~RecoveryCopyScheduler() override;

    // The project is loaded: the changes from now on are the user's. Nothing is written or
    // removed before.
    void start();
    // A write is due: an edit, or the file was written while later edits waited (the copy must
    // be newer than the file). Nothing happens while the document has no unsaved changes.
    void schedule();
    // Writes the copy at once on this thread, when there are unsaved changes: the session is
    // ending and may not wait for a worker.
    void writeNow();
    // The user dropped the unsaved changes: the copy goes and no more are written.
    void drop();

private:
    void write();
    void remove();
    // The writer of the record's copy, or nullptr while the project has no file.
    RecoveryCopyWriter *writer();

    EditorDocument &m_document;
    std::function<ProjectModel()> m_record;
    std::unique_ptr<RecoveryCopyWriter> m_writer;
    bool m_started = false;
    bool m_due = false;
    bool m_dropped = false;
};

} // namespace nodara
