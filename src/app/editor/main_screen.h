#pragma once

#include "model/canvas_tool_mode.h"
#include "model/comment_box_model.h"
#include "model/link_model.h"
#include "model/node_model.h"
#include "model/project_model.h"
#include "shell/theme.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace nodara {

class CanvasArea;
class CreateNodeModal;
struct NodeListChange;
class NodeDetailView;
class EditorDocument;
class RecoveryCopyWriter;
class FrameWatcher;
class MiniMapPanel;
class SavingLayer;
class SideBar;
class TopBar;
class ViewportHolder;
class ZoomControls;

// The editor screen: edits one project. It owns the project's document (nodes, comment boxes,
// canvas size, tags, with their undo history), the viewport and the display settings, loads
// the project into the document on entry, and saves it to its file and the library on request.
class MainScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int savePauseMs = 3000;
    static constexpr int savedBannerMs = 2000;
    static constexpr int saveFailedBannerMs = 3000;
    static constexpr int saveAndExitBannerMs = 1000;
    static constexpr int exitTransitionMs = 500;
    // The longest an edit waits before the recovery copy holds it.
    static constexpr int recoveryCopyDelayMs = 1000;
    static constexpr double defaultAnimationSpeed = 3.0;
    // How far a duplicate lies from its original, canvas units.
    static constexpr double duplicateOffset = 30;
    static inline const QString createNodeHereLabel = QStringLiteral("Create Node Here");
    static inline const QString addCommentLabel = QStringLiteral("Add a Comment");

    // How the project comes to the editor: as its file holds it, with work restored from its
    // recovery copy (which counts as unsaved), or as the tutorial, whose nodes arrive after.
    enum class Opening { saved, recovered, tutorial };

    explicit MainScreen(const ProjectModel &project, QWidget *parent = nullptr);
    MainScreen(const ProjectModel &project, Opening opening, QWidget *parent = nullptr);
    ~MainScreen() override;

    // The editor's copy of the project record (name, status, id, file path); what the user
    // edits lives in the document.
    const ProjectModel &project() const { return m_project; }
    // The one edit path of the open project.
    EditorDocument *document() const { return m_document; }

    CanvasToolMode toolMode() const { return m_toolMode; }
    // The tool mode to return to when the held Space key is released.
    std::optional<CanvasToolMode> heldToolMode() const { return m_heldToolMode; }
    // Sets the tool mode and shows it: the top bar's switcher and the keyboard use it.
    void setToolMode(CanvasToolMode mode);

    // Shared with the canvas, the side bar and the zoom controls; owned by the screen.
    ViewportHolder *viewport() const { return m_viewport; }

    // Display settings: they last as long as the screen and are never stored.
    bool showGrid() const { return m_showGrid; }
    bool animation() const { return m_animation; }
    bool blurEffect() const { return m_blurEffect; }
    double animationSpeed() const { return m_animationSpeed; }
    bool showMiniMap() const { return m_showMiniMap; }
    QColor canvasColor() const { return m_canvasColor; }

    // A save is running: the saving layer covers the screen and further saves return at once.
    bool isSaving() const { return m_saving; }
    // initializeProject has run.
    bool isProjectInitialized() const { return m_initialized; }

    TopBar *topBar() const { return m_topBar; }
    // The side bar (its panel and resize handle) and the place of the canvas area (the rest).
    SideBar *sideBar() const { return m_sideBar; }
    QWidget *canvasPlace() const;
    CanvasArea *canvasArea() const { return m_canvasArea; }
    SavingLayer *savingLayer() const { return m_savingLayer; }
    // The panels over the canvas area's bottom right; they show while showMiniMap() is on.
    ZoomControls *zoomControls() const { return m_zoomControls; }
    MiniMapPanel *miniMap() const { return m_miniMap; }

    // After the first frame: loads the project into the document and restores the stored
    // viewport, or the default view for the window.
    void initializeProject();
    // Writes the viewport under "viewportMatrix_<project id>".
    void saveViewport();
    // Saves the project to its file (asking for one when it has none) and the library.
    void saveProject();
    // The export dialog for the current state, unsaved edits included (Ctrl+E).
    void exportMap();
    // Asks whether to save before leaving for the dashboard.
    void handleExit();
    void exitWithoutSaving();
    void saveAndExit();
    // The window is closing while the document has unsaved changes: asks "Save your work?".
    // `quit` runs after "Exit without Saving", or after "Save and Exit" once the save
    // succeeded; a failed or cancelled save and "Cancel" keep the editor open.
    void askBeforeClosingWindow(std::function<void()> quit);
    // Writes the recovery copy at once on this thread, when there are unsaved changes (the
    // session is ending and may not wait for a worker).
    void writeRecoveryCopyNow();

    void addOrEditTag();
    void showCanvasColorPicker();
    void showCanvasSettingsDialog();
    void toggleMiniMap();
    // The zoom controls' and keys' steps about the centre of the canvas area, and Fit: every
    // node (or the whole canvas when there is none) in view.
    void zoomIn();
    void zoomOut();
    void fitView();
    // Opens the node editor for a new node at `canvasPoint` (its card's top-left corner).
    void createNodeAt(QPointF canvasPoint);
    // The top-left corner that centres a new card in the view, kept inside the canvas.
    QPointF newNodePoint() const;
    // A secondary click on the canvas area at `rootPosition` (the navigator root's
    // coordinates): the context menu, when the point lies on the canvas.
    void handleSecondaryTap(QPoint rootPosition);
    // A click on a card: its detail view.
    void showNodeDetails(const QString &id);
    // The detail view that shows, or nullptr.
    NodeDetailView *detailView() const;

    // Opens the node editor for `node` (closing the detail view that asked for it).
    void editNode(const NodeModel &node);

signals:
    // The screen's own state (tool mode, display settings, saving) changed and the views show
    // it. The document's changes go to the views without it.
    void rebuilt();
    // initializeProject has run.
    void projectInitialized();
    // A save ended: saved, cancelled in the file dialog, or failed and reported.
    void saveEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the screen's own state: the tool mode and the display settings.
    void rebuild();
    // The document's changes, each to the views that show it.
    void followNodes(const NodeListChange &change);
    void showCommentBoxes();
    void showCanvasSize();
    void showMiniMapInputs(const NodeListChange &change);
    // The node editor's candidate dependencies follow the document while it is open.
    void followInNodeEditor(CreateNodeModal *dialog);
    void showModified(bool modified);
    // `ended` runs when the save ends, told whether it saved.
    void startSave(std::function<void(bool saved)> ended);
    void saveAfterPause();
    // Writes `record` to its file and the library; the screen may be gone by then.
    static void writeSaved(QPointer<MainScreen> screen, const ProjectModel &record, int savedIndex);
    static void endSave(QPointer<MainScreen> screen, bool saved);
    // The exit question with its three answers; "Cancel" only closes it.
    void showExitQuestion(std::function<void()> exitWithoutSaving,
                          std::function<void()> saveAndExit);
    // The recovery copy: written within recoveryCopyDelayMs of an edit while the document has
    // unsaved changes, removed once it has none or the user drops them.
    void scheduleRecoveryCopy();
    void writeRecoveryCopy();
    // The user dropped the unsaved changes: the copy goes and no more are written.
    void dropRecoveryCopy();
    void removeRecoveryCopy();
    // The writer of the record's copy, or nullptr while the project has no file.
    RecoveryCopyWriter *recoveryWriter();
    void setSaving(bool saving);
    void leaveToDashboard();
    bool handleKey(QKeyEvent *event, bool down);
    // The shown detail view takes the new state of its node, or closes when it is gone.
    void followShownNode();
    // The editor's command keys (undo, delete, clipboard, ...); `event` is a key press.
    bool handleCommandKey(QKeyEvent *event);
    void handleEscape();
    void zoomBy(double factor);
    void copySelection();
    void pasteNodes();
    void duplicateSelection();
    // Where pasted nodes go: the pointer over the canvas, else the view's centre.
    QPointF pastePoint() const;

    ProjectModel m_project;
    const ProjectModel m_initialProject;
    EditorDocument *m_document = nullptr;
    CanvasToolMode m_toolMode = CanvasToolMode::select;
    std::optional<CanvasToolMode> m_heldToolMode;
    bool m_showGrid = true;
    bool m_animation = false;
    bool m_blurEffect = false;
    double m_animationSpeed = defaultAnimationSpeed;
    bool m_showMiniMap = true;
    QColor m_canvasColor = Theme::defaultCanvas;
    bool m_saving = false;
    bool m_initialized = false;
    bool m_leaving = false;
    // Run when the running save ends (Save and Exit's departure).
    QList<std::function<void(bool saved)>> m_onSaveEnded;
    const Opening m_opening = Opening::saved;
    std::unique_ptr<RecoveryCopyWriter> m_recovery;
    bool m_recoveryDue = false;
    // The user dropped the unsaved changes: no copy is written any more.
    bool m_recoveryDropped = false;

    ViewportHolder *m_viewport = nullptr;
    FrameWatcher *m_firstFrame = nullptr;
    TopBar *m_topBar = nullptr;
    SideBar *m_sideBar = nullptr;
    CanvasArea *m_canvasArea = nullptr;
    SavingLayer *m_savingLayer = nullptr;
    ZoomControls *m_zoomControls = nullptr;
    MiniMapPanel *m_miniMap = nullptr;
    QPointer<NodeDetailView> m_detailView;
};

} // namespace nodara
