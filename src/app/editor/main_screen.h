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
#include <optional>

namespace nodara {

class CanvasArea;
class FrameWatcher;
class SavingLayer;
class TopBar;
class ViewportHolder;

// The editor screen: edits one project. It owns the project's working record, its comment
// boxes, canvas size, viewport and display settings, loads the nodes into the node store on
// entry, and saves the project to its file and the library on request.
class MainScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int savePauseMs = 3000;
    static constexpr int savedBannerMs = 2000;
    static constexpr int saveFailedBannerMs = 3000;
    static constexpr int saveAndExitBannerMs = 1000;
    static constexpr int exitTransitionMs = 500;
    static constexpr double defaultAnimationSpeed = 3.0;
    static inline const QPointF newNodePoint = QPointF(200, 200);

    explicit MainScreen(const ProjectModel &project, QWidget *parent = nullptr);
    ~MainScreen() override;

    // The editor's copy of the project record (name, status, id, tags, file path).
    const ProjectModel &project() const { return m_project; }
    const QList<CommentBoxModel> &commentBoxes() const { return m_commentBoxes; }

    CanvasToolMode toolMode() const { return m_toolMode; }
    // The tool mode to return to when the held Space key is released.
    std::optional<CanvasToolMode> heldToolMode() const { return m_heldToolMode; }
    // Sets the tool mode and rebuilds: the top bar's switcher and the keyboard use it.
    void setToolMode(CanvasToolMode mode);

    double canvasWidth() const { return m_canvasWidth; }
    double canvasHeight() const { return m_canvasHeight; }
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
    // The places of the side bar (at its stored width) and of the canvas area (the rest).
    QWidget *sideBarPlace() const { return m_sideBarPlace; }
    QWidget *canvasPlace() const;
    CanvasArea *canvasArea() const { return m_canvasArea; }
    SavingLayer *savingLayer() const { return m_savingLayer; }

    // After the first frame: loads the project into the node store and the screen's state and
    // restores the stored viewport, or the default view for the window.
    void initializeProject();
    // Writes the viewport under "viewportMatrix_<project id>".
    void saveViewport();
    // Saves the project to its file (asking for one when it has none) and the library.
    void saveProject();
    // Asks whether to save before leaving for the dashboard.
    void handleExit();
    void exitWithoutSaving();
    void saveAndExit();

    void addOrEditTag();
    void showCanvasColorPicker();
    void showCanvasSettingsDialog();
    void toggleMiniMap();
    void createNodeAt(QPointF canvasPoint);

    // Commands on the nodes (through the node store) and the comment boxes. Unknown ids are
    // ignored; dragged positions are clamped into the canvas less a node's box.
    void editNode(const NodeModel &node);
    void deleteNode(const QString &id);
    void completeNode(const NodeModel &node);
    void updateNodePosition(const QString &id, QPointF position);
    // The only command that writes to storage: the node list under "nodes", once.
    void updateMultipleNodesPositions(const QList<QPair<QString, QPointF>> &positions);
    void addCommentAt(QPointF canvasPoint);
    void updateCommentBox(const CommentBoxModel &box);
    void deleteCommentBox(const QString &id);
    static QList<LinkModel> getDependencyConnections(const QList<NodeModel> &nodes);

signals:
    // The screen's state changed; everything built from it reads it again.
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
    // Names as the editor's own operations know them.
    ProjectModel m_project;
    QList<CommentBoxModel> m_commentBoxes;

    void rebuild();
    QPointF clampedNodePosition(QPointF position) const;
    void startSave(std::function<void()> ended);
    void saveAfterPause();
    // Writes `record` to its file and the library; the screen may be gone by then.
    static void writeSaved(QPointer<MainScreen> screen, const ProjectModel &record);
    static void endSave(QPointer<MainScreen> screen);
    void setSaving(bool saving);
    void leaveToDashboard();
    bool handleKey(QKeyEvent *event, bool down);

    const ProjectModel m_initialProject;
    CanvasToolMode m_toolMode = CanvasToolMode::select;
    std::optional<CanvasToolMode> m_heldToolMode;
    double m_canvasWidth = kDefaultCanvasSize;
    double m_canvasHeight = kDefaultCanvasSize;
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
    QList<std::function<void()>> m_onSaveEnded;

    ViewportHolder *m_viewport = nullptr;
    FrameWatcher *m_firstFrame = nullptr;
    TopBar *m_topBar = nullptr;
    QWidget *m_sideBarPlace = nullptr;
    CanvasArea *m_canvasArea = nullptr;
    SavingLayer *m_savingLayer = nullptr;
};

} // namespace nodara
