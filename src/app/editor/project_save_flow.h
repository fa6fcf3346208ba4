#pragma once

#include "model/project_model.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace nodara {

class EditorDocument;

// Saving the open project, and the exit question ("Save your work?") with its three answers.
// A save covers the screen while it runs (savingChanged), waits savePauseMs, asks for a file
// when the project has none, writes the file and the library entry and says how it went with
// a banner over the screen. Further saves while one runs are that save. The file is written
// even when the screen is gone by then.
class ProjectSaveFlow : public QObject {
    Q_OBJECT

public:
    static constexpr int savePauseMs = 3000;
    static constexpr int savedBannerMs = 2000;
    static constexpr int saveFailedBannerMs = 3000;
    static constexpr int saveAndExitBannerMs = 1000;
    static inline const QString savedText = QStringLiteral("Project saved successfully!");

    // `record` gives the project as the editor holds it now; `screen` is the editor screen,
    // the flow's parent and the place of its banners.
    ProjectSaveFlow(EditorDocument &document, std::function<ProjectModel()> record,
                    QWidget *screen);

    bool isSaving() const { return m_saving; }

    // Saves the project to its file (asking for one when it has none) and the library.
    void save();
    // Asks whether to save before leaving for the dashboard.
    void askBeforeLeaving();
    // The exit question's answers when leaving for the dashboard.
    void leaveWithoutSaving();
    void saveAndLeave();
    // The window is closing while the document has unsaved changes: asks "Save your work?".
    // `quit` runs after "Exit without Saving", or after "Save and Exit" once the save
    // succeeded; a failed or cancelled save and "Cancel" keep the editor open.
    void askBeforeClosingWindow(std::function<void()> quit);

signals:
    void savingChanged(bool saving);
    // The file holds the document as it was when the save began (later edits are not in it).
    void fileWritten();
    // A save ended: saved, cancelled in the file dialog, or failed and reported.
    void saveEnded();
    // The user dropped the unsaved changes.
    void changesDropped();
    // Time to leave for the dashboard: after "Exit without Saving", or once the save of "Save
    // and Exit" ended, whether it saved or not.
    void leaveRequested();

private:
    // `ended` runs when the save ends, told whether it saved; a success shows the saved banner
    // for `bannerMs`.
    void startSave(std::function<void(bool saved)> ended, int bannerMs = savedBannerMs);
    void saveAfterPause();
    // Writes `record` to its file and the library; the flow may be gone by then.
    static void writeSaved(QPointer<ProjectSaveFlow> flow, const ProjectModel &record,
                           int savedIndex);
    static void endSave(QPointer<ProjectSaveFlow> flow, bool saved);
    void setSaving(bool saving);
    // The exit question with its three answers; "Cancel" only closes it.
    void showExitQuestion(std::function<void()> withoutSaving, std::function<void()> saveFirst);

    EditorDocument &m_document;
    std::function<ProjectModel()> m_record;
    QWidget *m_screen;
    bool m_saving = false;
    int m_savedBannerMs = savedBannerMs;
    // Run when the running save ends (Save and Exit's departure).
    QList<std::function<void(bool saved)>> m_onSaveEnded;
};

} // namespace nodara
