#pragma once

#include "model/canvas_tool_mode.h"
#include "model/comment_box_model.h"
#include "model/link_model.h"
#include "model/node_model.h"
#include "model/project_model.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace nodara {

class CanvasArea;
class EditorActions;
class NodeEditorDialog;
struct NodeListChange;
class NodeDetailView;
class EditorDocument;
class FrameWatcher;
class MiniMapPanel;
class NodeSelection;
class ProjectSaveFlow;
class RecoveryCopyScheduler;
class SavingLayer;
class PlanPanel;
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
    static constexpr int exitTransitionMs = 500;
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
    // The editor's commands with their keys.
    EditorActions *actions() const { return m_actions; }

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
    bool isSaving() const;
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
    // The window is closing while the document has unsaved changes: asks "Save your work?"
    // (see ProjectSaveFlow).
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
    // Shows the Plan panel in the side bar's place, or the side bar again.
    void togglePlan();
    // Lays out the selected nodes, or all, in columns by dependency, growing the canvas if it
    // must (one undo step); the cards glide there when animation is on. A layout larger than
    // the largest canvas is refused with a banner.
    void arrange();
    // Arranging more nodes than this moves them at once: the glide would draw each of them in
    // every frame.
    static constexpr int kGlideAtMost = 2000;
    static constexpr int kGlideMs = 450;
    bool isGliding() const { return m_glide != nullptr; }
    PlanPanel *planPanel() const { return m_planPanel; }
    // An Alt-drag's connection: made, unless it would close a loop (then a banner names it).
    void connectNodes(const QString &prerequisiteId, const QString &dependentId);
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
    // Connects the commands the screen carries out to their actions.
    void connectActions();
    // The document's changes, each to the views that show it.
    void followNodes(const NodeListChange &change);
    void showCommentBoxes();
    void showCanvasSize();
    void showMiniMapInputs(const NodeListChange &change);
    // The node editor's candidate dependencies follow the document while it is open.
    void followInNodeEditor(NodeEditorDialog *dialog);
    void setSaving(bool saving);
    void leaveToDashboard();
    // Held Space: the hand tool while it is down. An action cannot say "while held", so its
    // press and release are handled here. Returns whether the event was the editor's.
    bool handleSpace(QKeyEvent *event, bool down);
    // The shown detail view takes the new state of its node, or closes when it is gone.
    void followShownNode();
    void zoomBy(double factor);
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
    double m_animationSpeed = kDefaultAnimationSpeed;
    bool m_showMiniMap = true;
    QColor m_canvasColor = Theme::defaultCanvas;
    bool m_initialized = false;
    bool m_leaving = false;
    const Opening m_opening = Opening::saved;
    EditorActions *m_actions = nullptr;
    ProjectSaveFlow *m_saveFlow = nullptr;
    // Fit says once per opening that some nodes lie outside the canvas.
    bool m_toldNodesOutside = false;
    RecoveryCopyScheduler *m_recovery = nullptr;

    ViewportHolder *m_viewport = nullptr;
    // The selected nodes, shared by the canvas, the side bar and the commands.
    NodeSelection *m_selection = nullptr;
    FrameWatcher *m_firstFrame = nullptr;
    TopBar *m_topBar = nullptr;
    SideBar *m_sideBar = nullptr;
    PlanPanel *m_planPanel = nullptr;
    QPointer<QVariantAnimation> m_glide;
    CanvasArea *m_canvasArea = nullptr;
    SavingLayer *m_savingLayer = nullptr;
    ZoomControls *m_zoomControls = nullptr;
    MiniMapPanel *m_miniMap = nullptr;
    QPointer<NodeDetailView> m_detailView;
};

} // namespace nodara
