/*
 * Turns history steps into delayed writes of the recovery copy and removes the copy once the
 * document is unmodified. An edit arms one timer in schedule(), which ends in write(), while
 * writeNow() skips the timer. Both get their target from writer(), which returns nullptr without
 * an AppContext or a project file. Nothing is written before start() or after drop().
 */
#include "editor/recovery_copy_scheduler.h"

#include "editor/editor_document.h"
#include "shell/delays.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/recovery_copies.h"
#include "store/recovery_copy_writer.h"

namespace nodara {

RecoveryCopyScheduler::RecoveryCopyScheduler(EditorDocument &document,
                                             std::function<ProjectModel()> record, QObject *parent)
    : QObject(parent), m_document(document), m_record(std::move(record))
{
    connect(&m_document.history(), &QUndoStack::indexChanged, this,
            &RecoveryCopyScheduler::schedule);
    connect(&m_document, &EditorDocument::modifiedChanged, this, [this](bool modified) {
        // Saved, or undone back to the saved state: the file holds everything again.
        if (!modified && m_started)
            remove();
    });
}

RecoveryCopyScheduler::~RecoveryCopyScheduler() = default;

void RecoveryCopyScheduler::start()
{
    m_started = true;
}

void RecoveryCopyScheduler::schedule()
{
    // A write already due covers this edit too, since the record is read when the timer fires:
    // edits at 0, 300 and 900 ms give one write at about 1000 ms.
    if (!m_started || m_due || m_dropped || !m_document.isModified())
        return;
    m_due = true;
    // Edits within the delay go into the same write: at most one per delay, the latest state.
    Delays::after(delayMs, this, [this] {
        m_due = false;
        write();
    });
}

void RecoveryCopyScheduler::write()
{
    // Checked again because the changes may have been saved, undone or dropped during the delay.
    if (m_dropped || !m_document.isModified())
        return;
    // The record shares its lists with the document: the worker serialises it, not this thread.
    if (RecoveryCopyWriter *copy = writer())
        copy->write(m_record());
}

void RecoveryCopyScheduler::writeNow()
{
    if (!m_started || m_dropped || !m_document.isModified())
        return;
    if (RecoveryCopyWriter *copy = writer()) {
        if (const std::optional<QString> error = copy->writeNow(m_record()))
            qWarning("Failed to write the recovery copy: %s", qUtf8Printable(*error));
    }
}

void RecoveryCopyScheduler::drop()
{
    // Stays set, so a timer still pending cannot bring the removed copy back.
    m_dropped = true;
    remove();
}

void RecoveryCopyScheduler::remove()
{
    if (RecoveryCopyWriter *copy = writer())
        copy->remove();
}

RecoveryCopyWriter *RecoveryCopyScheduler::writer()
{
    if (!AppContext::hasInstance())
        return nullptr;
    const ProjectModel record = m_record();
    if (!record.filePath || record.filePath->isEmpty())
        return nullptr;
    const QString path = RecoveryCopies(AppContext::instance().keyValueStore().folder())
                             .copyPath(record.id, *record.filePath);
    // The writer is reused while the path stays the same.
    if (!m_writer || m_writer->copyPath() != path)
        m_writer = std::make_unique<RecoveryCopyWriter>(path);
    return m_writer.get();
}

} // namespace nodara
