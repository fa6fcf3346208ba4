#include "editor/project_save_flow.h"

#include "editor/editor_document.h"
#include "model/project_file.h"
#include "platform/file_chooser.h"
#include "rules/project_naming.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/project_store.h"

#include <QtWidgets/QPushButton>

#include <exception>
#include <utility>

namespace nodara {

namespace {

void warn(const QString &line)
{
    qWarning("%s", qUtf8Printable(line));
}

void closeTopDialog()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeTopDialog();
}

} // namespace

ProjectSaveFlow::ProjectSaveFlow(EditorDocument &document, std::function<ProjectModel()> record,
                                 QWidget *screen)
    : QObject(screen), m_document(document), m_record(std::move(record)), m_screen(screen)
{
}

void ProjectSaveFlow::save()
{
    startSave({});
}

void ProjectSaveFlow::startSave(std::function<void(bool saved)> ended, int bannerMs)
{
    if (ended)
        m_onSaveEnded.append(std::move(ended));
    if (m_saving)
        return;
    m_savedBannerMs = bannerMs;
    setSaving(true);
    Delays::after(savePauseMs, this, [this] { saveAfterPause(); });
}

void ProjectSaveFlow::saveAfterPause()
{
    // The content is the one current after the pause.
    ProjectModel record = m_record();
    record.lastModified = DateTime::currentLocal();
    const int savedIndex = m_document.history().index();

    QPointer<ProjectSaveFlow> self(this);
    if (record.filePath && !record.filePath->isEmpty()) {
        writeSaved(self, record, savedIndex);
        return;
    }
    const FileDialogs::FileType type{QString::fromLatin1(ProjectFile::typeLabel),
                                     {QString::fromLatin1(ProjectFile::extension)}};
    const bool asked = FileChooser::chooseSaveLocation(
        QStringLiteral("Save Project"), {type}, suggestedFileName(record.name),
        [self, record, savedIndex](std::optional<QString> path) mutable {
            // Cancelled: nothing is written and nothing is said.
            if (!path || path->isEmpty()) {
                endSave(self, false);
                return;
            }
            record.filePath = *path;
            writeSaved(self, record, savedIndex);
        });
    if (!asked) {
        const QString error = QStringLiteral("no file dialog is available");
        warn(QStringLiteral("Failed to save project: ") + error);
        showBanner(m_screen, QStringLiteral("Save failed: ") + error, saveFailedBannerMs,
                   BannerIcon{MaterialIcon::error});
        endSave(self, false);
    }
}

void ProjectSaveFlow::writeSaved(QPointer<ProjectSaveFlow> flow, const ProjectModel &record,
                                 int savedIndex)
{
    std::optional<QString> error;
    try {
        error = ProjectFile::write(*record.filePath, record);
        if (!error) {
            // A project the library does not hold yet (the tutorial) joins it, as an import of
            // the file would add it, so that a saved tutorial is found on the dashboard.
            projectStoreProvider().putProject(record);
            if (flow) {
                // Edits made while the file dialog was open are not in the file.
                if (flow->m_document.history().index() == savedIndex)
                    flow->m_document.markSaved();
                emit flow->fileWritten();
            }
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error) {
        warn(QStringLiteral("Failed to save project: ") + *error);
        if (flow) {
            showBanner(flow->m_screen, QStringLiteral("Save failed: ") + *error, saveFailedBannerMs,
                       BannerIcon{MaterialIcon::error});
        }
    } else if (flow) {
        showBanner(flow->m_screen, savedText, flow->m_savedBannerMs,
                   BannerIcon{MaterialIcon::checkCircle});
    }
    endSave(flow, !error);
}

void ProjectSaveFlow::endSave(QPointer<ProjectSaveFlow> flow, bool saved)
{
    if (!flow)
        return;
    flow->setSaving(false);
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->isDialogOpen())
        navigator->closeTopDialog();
    const QList<std::function<void(bool)>> ended = std::exchange(flow->m_onSaveEnded, {});
    emit flow->saveEnded();
    for (const auto &action : ended) {
        if (!flow)
            return;
        action(saved);
    }
}

void ProjectSaveFlow::setSaving(bool saving)
{
    m_saving = saving;
    emit savingChanged(saving);
}

void ProjectSaveFlow::askBeforeLeaving()
{
    showExitQuestion([this] { leaveWithoutSaving(); }, [this] { saveAndLeave(); });
}

void ProjectSaveFlow::leaveWithoutSaving()
{
    closeTopDialog();
    emit changesDropped();
    emit leaveRequested();
}

void ProjectSaveFlow::saveAndLeave()
{
    closeTopDialog();
    // Success is said only once the file is written; a cancel says nothing and a failure its
    // failure.
    startSave([this](bool) { emit leaveRequested(); }, saveAndExitBannerMs);
}

void ProjectSaveFlow::askBeforeClosingWindow(std::function<void()> quit)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // A second close while the question shows asks once more, with these answers.
    if (const QWidget *top = navigator->topDialog();
        top && top->objectName() == QLatin1String("ExitDialog"))
        navigator->closeTopDialog();
    showExitQuestion(
        [this, quit] {
            closeTopDialog();
            emit changesDropped();
            quit();
        },
        [this, quit] {
            closeTopDialog();
            // Unlike leaving for the dashboard, the window stays when the save did not happen.
            startSave([quit](bool saved) {
                if (saved)
                    quit();
            });
        });
}

void ProjectSaveFlow::showExitQuestion(std::function<void()> withoutSaving,
                                       std::function<void()> saveFirst)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *dialog = new AlertDialog(QStringLiteral("Save your work?"));
    dialog->setObjectName(QStringLiteral("ExitDialog"));
    dialog->addBodyText(QStringLiteral("Do you want to save your work before exiting?"));
    QPushButton *exitButton = dialog->addAction(QStringLiteral("Exit without Saving"));
    QPushButton *saveButton =
        dialog->addAction(QStringLiteral("Save and Exit"), QStringLiteral("filled"));
    QPushButton *cancel = dialog->addAction(QStringLiteral("Cancel"));
    // The answers run while the flow lives; the dialog may outlive the screen for a moment.
    connect(exitButton, &QPushButton::clicked, this, std::move(withoutSaving));
    connect(saveButton, &QPushButton::clicked, this, std::move(saveFirst));
    connect(cancel, &QPushButton::clicked, this, &closeTopDialog);
    navigator->showDialog(dialog);
}

} // namespace nodara
