/*
 * Joins the editing screen of one project from its bars, panels, canvas and dialogs. Edits travel
 * in a circle: a view or dialog reports a gesture, the document pushes a command, and the
 * document's signals carry the result back to the views. The screen's own state (tool, grid,
 * colour, animation) stays out of the document: a field is changed and rebuild hands it out. The
 * constructor wires a screen without nodes; initializeProject loads the content from the frame
 * callback, and the view transform is written to the store only after that. Saving, leaving and
 * recovery copies run in helpers whose signals the screen answers.
 */
#include "editor/main_screen.h"

#include "canvas/canvas_area.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "dialogs/edit_tags_dialog.h"
#include "dialogs/node_detail_view.h"
#include "dialogs/node_editor_dialog.h"
#include "editor/canvas_color_dialog.h"
#include "editor/canvas_settings_dialog.h"
#include "editor/context_menu_overlay.h"
#include "editor/editor_actions.h"
#include "editor/editor_document.h"
#include "editor/mini_map_panel.h"
#include "editor/plan_panel.h"
#include "editor/project_save_flow.h"
#include "editor/recovery_copy_scheduler.h"
#include "editor/saving_layer.h"
#include "editor/side_bar.h"
#include "editor/top_bar.h"
#include "editor/tutorial_feed.h"
#include "editor/zoom_controls.h"
#include "export/map_export_flow.h"
#include "render/card_sizes.h"
#include "render/node_card.h"
#include "render/theme.h"
#include "rules/arrangement.h"
#include "rules/canvas_geometry.h"
#include "rules/plan_report.h"
#include "rules/viewport_transform.h"
#include "shell/banner.h"
#include "shell/frame_watcher.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "shell/widget_style.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/store_keys.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace nodara {

namespace {

void warn(const QString &line)
{
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    qWarning("%s", qUtf8Printable(line));
}

} // namespace

// With Opening::saved, initializeProject loads the record and neither marks it unsaved nor starts
// the tutorial feed.
MainScreen::MainScreen(const ProjectModel &project, QWidget *parent)
    : MainScreen(project, Opening::saved, parent)
{
}

// Creates the document first, since the save flow, the panels and the actions all keep a reference
// to it, and connects the signals last. Nothing is loaded here: until the frame callback runs, the
// document holds the project's comment boxes but no nodes.
MainScreen::MainScreen(const ProjectModel &project, Opening opening, QWidget *parent)
    : QWidget(parent), m_project(project), m_initialProject(project),
      m_document(new EditorDocument(nodeStoreProvider(), project.commentBoxes, this)),
      m_opening(opening)
{
    // Builds the record anew at each call, so the save flow and the recovery copy get the content
    // of that moment and not the one the screen was opened with.
    const auto record = [this] { return m_document->applyTo(m_project); };
    m_saveFlow = new ProjectSaveFlow(*m_document, record, this);
    m_recovery = new RecoveryCopyScheduler(*m_document, record, this);

    setObjectName(QStringLiteral("MainScreen"));
    WidgetStyle::fillBackground(this, Theme::background);
    // The screen is the one focus node of the editor: its keys switch the tools.
    setFocusPolicy(Qt::StrongFocus);

    // One holder is shared by the canvas, the side bar and the minimap, so a single setValue moves
    // the view for all of them.
    m_viewport = new ViewportHolder(this);
    m_selection = new NodeSelection(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TopBar::Actions actions;
    actions.changeToolMode = [this](CanvasToolMode mode) { setToolMode(mode); };
    actions.createNode = [this] { createNodeAt(newNodePoint()); };
    actions.save = [this] { saveProject(); };
    actions.tags = [this] { addOrEditTag(); };
    actions.canvasColor = [this] { showCanvasColorPicker(); };
    actions.canvasSettings = [this] { showCanvasSettingsDialog(); };
    actions.toggleMap = [this] { toggleMiniMap(); };
    actions.togglePlan = [this] { togglePlan(); };
    actions.exit = [this] { handleExit(); };
    m_topBar = new TopBar(std::move(actions), this);
    column->addWidget(m_topBar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Created before the side bar but added to the row last: the order of addWidget calls decides
    // the places. Its stretch of 1 gives it the width the two panels leave.
    m_canvasArea = new CanvasArea(m_viewport, m_selection, this);
    m_sideBar = new SideBar(*m_document, m_viewport, m_selection, this);
    row->addWidget(m_sideBar);
    m_planPanel = new PlanPanel(*m_document, m_sideBar, m_selection, this);
    // The plan panel and the side bar take turns in the same place; togglePlan swaps them.
    m_planPanel->hide();
    row->addWidget(m_planPanel);
    row->addWidget(m_canvasArea, 1);
    // The plan is handed over as a function, so it is fetched when the canvas asks and not kept as
    // a pointer that a change could leave stale. The written return type matters: without it the
    // lambda would return a copy of the plan.
    m_canvasArea->setPlanSource(
        [document = m_document]() -> const Plan & { return document->plan(); });
    connect(m_planPanel, &PlanPanel::showPlanToggled, m_canvasArea, &CanvasArea::setShowPlan);
    // The plan follows node changes whether it is on show or not; a repaint is needed only while
    // the canvas draws it.
    connect(m_document, &EditorDocument::planChanged, m_canvasArea, [this] {
        if (m_canvasArea->showsPlan())
            m_canvasArea->update();
    });
    connect(m_planPanel, &PlanPanel::breakLoopRequested, m_document, &EditorDocument::breakLoop);
    connect(m_planPanel, &PlanPanel::arrangeRequested, this, &MainScreen::arrange);
    connect(m_canvasArea->controller(), &CanvasController::nodeMoved, m_document,
            &EditorDocument::moveNode);
    NodeCard::Callbacks cards;
    // The tap passes just the id: showNodeDetails looks the node up again, so the details start
    // from the canvas's current node and not from the card's copy.
    cards.tap = [this](const NodeModel &node) { showNodeDetails(node.id()); };
    cards.edit = [this](const NodeModel &node) { editNode(node); };
    cards.remove = [this](const QString &id) { m_document->deleteNode(id); };
    cards.toggleCompletion = [this](const NodeModel &node, bool completed) {
        m_document->setNodeCompleted(node.id(), completed);
    };
    m_canvasArea->setCardCallbacks(std::move(cards));
    connect(m_canvasArea->controller(), &CanvasController::nodesMoved, m_document,
            &EditorDocument::moveNodes);
    connect(m_canvasArea->controller(), &CanvasController::secondaryTapped, this,
            [this](QPointF position) {
                // The tap arrives in the canvas area's coordinates, while the menu is placed in
                // those of the navigator's root. handleSecondaryTap converts the point back, which
                // lets it take a position from the root directly.
                if (const Navigator *navigator = Navigator::instance())
                    handleSecondaryTap(m_canvasArea->mapTo(navigator->root(), position.toPoint()));
            });
    // Goes through connectNodes and not straight to addDependency, because a connection that would
    // close a loop has to be refused with a message first.
    connect(m_canvasArea->controller(), &CanvasController::connectionRequested, this,
            &MainScreen::connectNodes);
    // One gesture on a comment box (a drag, a resize, one stay in its text) is one undo step.
    m_canvasArea->controller()->setSessionSource([this] { return m_document->startSession(); });
    connect(m_canvasArea->controller(), &CanvasController::commentBoxChanged, m_document,
            &EditorDocument::updateCommentBox);
    connect(m_canvasArea->controller(), &CanvasController::commentBoxRemoved, m_document,
            &EditorDocument::deleteCommentBox);
    column->addLayout(row, 1);

    m_zoomControls = new ZoomControls(
        m_canvasArea, {[this] { zoomOut(); }, [this] { zoomIn(); }, [this] { fitView(); }});
    m_miniMap = new MiniMapPanel(m_canvasArea);
    m_miniMap->setViewport(m_viewport);
    // A press or drag on the minimap centres the view there, at the same scale.
    connect(m_miniMap, &MiniMapPanel::steered, this, [this](QPointF canvasPoint) {
        // Replaces the whole transform but passes the present scale through, so steering pans and
        // does not zoom.
        m_viewport->setValue(
            centredTransform(canvasPoint, m_viewport->value().scale(), m_canvasArea->size()));
    });

    m_savingLayer = new SavingLayer(this);
    m_savingLayer->hide();

    // The document's changes go straight to the views that show them; the screen's own state
    // is shown when it changes (rebuild).
    connect(m_document, &EditorDocument::nodesChanged, this, &MainScreen::followNodes);
    connect(m_document, &EditorDocument::commentBoxesChanged, this, &MainScreen::showCommentBoxes);
    connect(m_document, &EditorDocument::canvasSizeChanged, this, &MainScreen::showCanvasSize);
    connect(m_document, &EditorDocument::modifiedChanged, m_topBar, &TopBar::setUnsaved);
    // The paste point is passed as a function because it depends on where the pointer is when the
    // paste happens.
    m_actions = new EditorActions(
        *m_document, *m_selection, [this] { return pastePoint(); }, this);
    m_topBar->setHistoryActions(m_actions->action(EditorActions::Command::undo),
                                m_actions->action(EditorActions::Command::redo));
    // Needs m_actions, m_saveFlow and m_recovery to exist, as it connects all three.
    connectActions();

    m_firstFrame = new FrameWatcher(this, this);
    // The load waits for the frame callback, when the window has a size to work out a default view
    // from.
    m_firstFrame->setNextFrameCallback([this] { initializeProject(); });

    // The signals connected above report later changes only; what the document held from its
    // construction has to be shown by hand once.
    showCommentBoxes();
    showCanvasSize();
    rebuild();
}

// Stores the view a last time and takes the recovery scheduler down ahead of the other children.
// An explicit delete also removes it from this object's children, so QObject does not delete it
// again.
MainScreen::~MainScreen()
{
    // Before the first frame the holder has not been restored yet: writing it would replace
    // the project's stored view with the identity.
    if (m_initialized)
        saveViewport();
    // The history reports its clearing while the document is destroyed: the recovery copy
    // must not take that for a save, and must not read the record being destroyed.
    delete m_recovery;
}

// Tool changes from the top bar, the shortcuts and the space bar all come through here, so that
// the top bar's buttons and the canvas agree on the tool.
void MainScreen::setToolMode(CanvasToolMode mode)
{
    m_toolMode = mode;
    rebuild();
}

void MainScreen::connectActions()
{
    using Command = EditorActions::Command;
    // Accepts a lambda or a member function. The slots take no argument, so Qt drops the checked
    // flag that triggered carries.
    const auto on = [this](Command command, auto slot) {
        connect(m_actions->action(command), &QAction::triggered, this, slot);
    };
    on(Command::newNode, [this] { createNodeAt(newNodePoint()); });
    on(Command::save, &MainScreen::saveProject);
    on(Command::exportMap, &MainScreen::exportMap);
    on(Command::zoomIn, &MainScreen::zoomIn);
    on(Command::zoomOut, &MainScreen::zoomOut);
    on(Command::fit, &MainScreen::fitView);
    on(Command::selectTool, [this] { setToolMode(CanvasToolMode::select); });
    on(Command::handTool, [this] { setToolMode(CanvasToolMode::pan); });
    on(Command::togglePlan, &MainScreen::togglePlan);
    on(Command::arrange, &MainScreen::arrange);

    connect(m_saveFlow, &ProjectSaveFlow::savingChanged, this, &MainScreen::setSaving);
    connect(m_saveFlow, &ProjectSaveFlow::saveEnded, this, &MainScreen::saveEnded);
    // The file holds the edits: the view goes with it, and the recovery copy must be newer
    // than the file when later edits wait.
    connect(m_saveFlow, &ProjectSaveFlow::fileWritten, this, &MainScreen::saveViewport);
    connect(m_saveFlow, &ProjectSaveFlow::fileWritten, m_recovery,
            &RecoveryCopyScheduler::schedule);
    connect(m_saveFlow, &ProjectSaveFlow::changesDropped, m_recovery, &RecoveryCopyScheduler::drop);
    // Reached once the flow has settled what happens to unsaved edits. The view is stored under
    // the same condition as in the destructor, since before the load the holder does not have the
    // project's view.
    connect(m_saveFlow, &ProjectSaveFlow::leaveRequested, this, [this] {
        if (m_initialized)
            saveViewport();
        leaveToDashboard();
    });
}

// Hands the whole of the screen's own state to the views, whichever part changed, so a caller sets
// its field and calls this. The document's content is not passed here; it follows the document's
// signals.
void MainScreen::rebuild()
{
    m_topBar->setToolMode(m_toolMode);
    m_sideBar->setProject(m_project.name, m_project.status);
    WidgetStyle::fillBackground(m_canvasArea, m_canvasColor);
    m_canvasArea->setToolMode(m_toolMode);
    m_canvasArea->setShowGrid(m_showGrid);
    m_canvasArea->setAnimation(m_animation);
    m_canvasArea->setAnimationSpeed(m_animationSpeed);
    m_canvasArea->setCanvasColor(m_canvasColor);
    m_canvasArea->setBlurEffect(m_blurEffect);
    // One flag governs both floating panels. fitView relies on this when it treats them as a
    // single covered corner.
    m_zoomControls->setVisible(m_showMiniMap);
    m_miniMap->setVisible(m_showMiniMap);
    emit rebuilt();
}

void MainScreen::followNodes(const NodeListChange &change)
{
    // The canvas first: the minimap takes the connections as the canvas pairs them.
    m_canvasArea->followNodes(m_document->nodes(), m_document->nodeIndex(), change);
    showMiniMapInputs(change);
    // Last, because it may close the detail view when its node has gone.
    followShownNode();
}

void MainScreen::showCommentBoxes()
{
    m_canvasArea->setCommentBoxes(m_document->commentBoxes());
}

// The minimap draws to the canvas's size too, so it is given its inputs again, with an empty
// change because the nodes are the same.
void MainScreen::showCanvasSize()
{
    m_canvasArea->setCanvasSize(m_document->canvasSize());
    showMiniMapInputs({});
}

// Takes the connection ends from the canvas controller, so after a node change the canvas must
// have followed the nodes before this runs.
void MainScreen::showMiniMapInputs(const NodeListChange &change)
{
    m_miniMap->setInputs(m_document->nodes(), m_canvasArea->controller()->connectionEnds(),
                         m_document->canvasSize(), change);
}

// Turns the wired screen into the opened project: content first, then its marks, then the view,
// and last the recovery copies. The order matters, as the default view needs the loaded canvas
// size and the marks need the loaded history.
void MainScreen::initializeProject()
{
    m_project = m_initialProject;
    // Must precede markUnsaved: loading starts a fresh, unmodified history, which would wipe the
    // mark out again.
    m_document->load(m_initialProject);
    // The recovery copy that holds this state stays until a save or the user drops it.
    if (m_opening == Opening::recovered)
        m_document->markUnsaved();
    // Loaded first: nothing replaces the tutorial's nodes once they arrive.
    if (m_opening == Opening::tutorial)
        TutorialFeed::start(*m_document);

    const std::optional<QJsonValue> stored =
        AppContext::instance().keyValueStore().value(keys::viewportMatrix(m_project.id));
    // A view never stored goes in as a JSON null. Whatever the reason for having no transform, the
    // branch below falls back to the default view; a conversion error is only logged.
    const RestoredViewport restored =
        ViewportTransform::fromStoredValue(stored.value_or(QJsonValue()));
    if (restored.conversionError)
        warn(QStringLiteral("Failed to convert matrix: ") + *restored.conversionError);
    if (restored.transform) {
        m_viewport->setValue(*restored.transform);
    } else {
        // The default is worked out from the whole window's size, bars included, and not from the
        // canvas area's.
        const QSize windowSize = window()->size();
        const QSizeF canvas = m_document->canvasSize();
        m_viewport->setValue(ViewportTransform::defaultView(windowSize.width(), windowSize.height(),
                                                            canvas.width(), canvas.height()));
    }

    // From here on the holder has the project's view, so the destructor and the leave request may
    // write it.
    m_initialized = true;
    m_recovery->start();
    rebuild();
}

// The key contains the project's id, so each project keeps its own view. Without an application
// context nothing is written; the destructor calls this too and cannot count on one.
void MainScreen::saveViewport()
{
    if (!AppContext::hasInstance())
        return;
    AppContext::instance().keyValueStore().setValue(keys::viewportMatrix(m_project.id),
                                                    m_viewport->value().toStoredValue());
}

// Starts the save and returns no result: the outcome comes back through the flow's signals,
// connected in connectActions.
void MainScreen::saveProject()
{
    m_saveFlow->save();
}

bool MainScreen::isSaving() const
{
    return m_saveFlow->isSaving();
}

void MainScreen::setSaving(bool saving)
{
    // The layer belongs to no layout, so its size is set by hand here and in resizeEvent. Raising
    // it puts it over siblings created or raised since.
    m_savingLayer->setGeometry(rect());
    m_savingLayer->setVisible(saving);
    if (saving)
        m_savingLayer->raise();
    rebuild();
}

void MainScreen::exportMap()
{
    // What the user sees, saved or not, on this session's canvas colour.
    MapExport::PictureOptions options;
    options.background = m_canvasColor;
    // applyTo returns a record of its own, so edits made after this call do not reach the picture.
    // The QPointer becomes null if the screen is destroyed before the export ends.
    MapExportFlow::start(m_document->applyTo(m_project), QPointer<QWidget>(this), options);
}

// Does not leave by itself: if the flow agrees, it emits leaveRequested, and that leads to
// leaveToDashboard.
void MainScreen::handleExit()
{
    m_saveFlow->askBeforeLeaving();
}

void MainScreen::askBeforeClosingWindow(std::function<void()> quit)
{
    m_saveFlow->askBeforeClosingWindow(std::move(quit));
}

void MainScreen::writeRecoveryCopyNow()
{
    m_recovery->writeNow();
}

void MainScreen::leaveToDashboard()
{
    Navigator *navigator = Navigator::instance();
    // The flag stops a second request from replacing the routes again while the fade runs. It is
    // set after this test, so a call made without a navigator does not use up the one chance to
    // leave.
    if (m_leaving || !navigator)
        return;
    m_leaving = true;
    navigator->replaceAll(routes::dashboard, {}, ScreenTransition::fade(exitTransitionMs));
}

void MainScreen::addOrEditTag()
{
    // Every change the editor publishes reaches the document; one opening is one undo step.
    const int session = m_document->startSession();
    EditTagsDialog *dialog =
        EditTagsDialog::open(m_document->tags(), AppContext::instance().keyValueStore());
    if (dialog)
        connect(
            dialog, &EditTagsDialog::tagsUpdated, this,
            [this, session](const QList<QString> &tags) { m_document->setTags(tags, session); });
}

void MainScreen::showCanvasColorPicker()
{
    CanvasColorDialog *dialog = CanvasColorDialog::open();
    if (dialog)
        connect(dialog, &CanvasColorDialog::colorChosen, this, [this](const QColor &color) {
            // The colour lives in the screen and not in the document: choosing one adds no undo
            // step and does not mark the project as changed.
            m_canvasColor = color;
            rebuild();
        });
}

void MainScreen::showCanvasSettingsDialog()
{
    // The values fill the struct by position: grid, animation, blur, speed. Keep the order in step
    // with its declaration, since two swapped values of one type would still compile.
    const CanvasSettingsDialog::DisplaySettings settings{m_showGrid, m_animation, m_blurEffect,
                                                         m_animationSpeed};
    CanvasSettingsDialog *dialog = CanvasSettingsDialog::open(settings, *m_document);
    if (dialog)
        connect(dialog, &CanvasSettingsDialog::displayChanged, this,
                [this](const CanvasSettingsDialog::DisplaySettings &changed) {
                    m_showGrid = changed.showGrid;
                    m_animation = changed.animation;
                    m_blurEffect = changed.blurEffect;
                    m_animationSpeed = changed.animationSpeed;
                    rebuild();
                });
}

// Shows or hides the zoom controls along with the minimap, through rebuild.
void MainScreen::toggleMiniMap()
{
    m_showMiniMap = !m_showMiniMap;
    rebuild();
}

void MainScreen::zoomIn()
{
    zoomBy(kZoomStep);
}

void MainScreen::zoomOut()
{
    // The inverse of zoomIn's factor, so a step in and a step out multiply to 1.
    zoomBy(1 / kZoomStep);
}

void MainScreen::zoomBy(double factor)
{
    // A canvas area not laid out yet has no centre to zoom about.
    if (m_canvasArea->size().isEmpty())
        return;
    m_viewport->setValue(zoomAboutCentre(m_viewport->value(), factor, m_canvasArea->size()));
}

// Fits nodes and comment boxes into the part of the area the panels leave free. Say the area is
// 1000 by 800 and the panels start at (780, 560): the choice is between 780 by 800 on the left and
// 1000 by 560 above. Content of 2000 by 1000 fits at 0.39 on the left and at 0.5 above, margins
// and limits aside, so it goes above.
void MainScreen::fitView()
{
    if (m_canvasArea->size().isEmpty())
        return;
    const FitContent fit =
        fitContent(m_document->nodes(), m_document->commentBoxes(), m_document->canvasSize());
    // The floating panels sit in the bottom right corner: the content goes left of them or
    // above them, whichever shows it larger.
    const QRectF whole(QPointF(0, 0), QSizeF(m_canvasArea->size()));
    ViewportTransform view = fitTransform(fit.content, whole);
    if (m_showMiniMap) {
        // Both rectangles are read as canvas area coordinates, which holds while the two panels
        // are direct children of the area.
        const QRect panels = m_zoomControls->geometry().united(m_miniMap->geometry());
        // In a small area the panels can reach past the left or top edge and give a negative
        // coordinate; the maximum keeps the free rectangle from getting a negative size.
        const ViewportTransform left =
            fitTransform(fit.content, QRectF(0, 0, std::max(0, panels.left()), whole.height()));
        const ViewportTransform above =
            fitTransform(fit.content, QRectF(0, 0, whole.width(), std::max(0, panels.top())));
        // Equal scales go to the left side.
        view = left.scale() >= above.scale() ? left : above;
    }
    m_viewport->setValue(view);
    if (fit.nodesOutside > 0 && !m_toldNodesOutside) {
        // Told once per screen, so repeated fitting does not bring the banner back each time.
        m_toldNodesOutside = true;
        showBanner(this,
                   fit.nodesOutside == 1
                       ? QStringLiteral("1 node lies outside the canvas")
                       : QStringLiteral("%1 nodes lie outside the canvas").arg(fit.nodesOutside));
    }
}

// Opens the editor on an empty form placed at the point. The document changes when the dialog
// reports saved, so closing it without saving leaves no trace in the history.
void MainScreen::createNodeAt(QPointF canvasPoint)
{
    NodeEditorDialog *dialog =
        NodeEditorDialog::open(NodeForm(canvasPoint), m_document->tags(), m_document->nodes());
    if (!dialog)
        return;
    connect(dialog, &NodeEditorDialog::saved, this,
            [this](const NodeModel &node) { m_document->addNode(node); });
    followInNodeEditor(dialog);
}

// Where a new node goes when no point was chosen: its top left corner is set so that the node is
// centred in the view. With the view's centre at (500, 400) and a node of 200 by 100, say, that is
// (400, 350), then clamped into the canvas.
QPointF MainScreen::newNodePoint() const
{
    // The rectangle is made a QRectF before its centre is taken: for a width of 100 that gives 50,
    // where the integer QRect would give 49.
    const QPointF centre = m_viewport->value().mapToCanvas(QRectF(m_canvasArea->rect()).center());
    return clampNodePosition(centre - QPointF(kNodeWidth / 2, kNodeHeight / 2),
                             m_document->canvasSize());
}

// Opens the menu for a point on the canvas, given in the navigator root's coordinates. Two
// conversions lead there: root to canvas area, then through the view transform to the canvas.
void MainScreen::handleSecondaryTap(QPoint rootPosition)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_canvasArea->isVisible() || m_canvasArea->size().isEmpty())
        return;
    const QPointF local = m_canvasArea->mapFrom(navigator->root(), rootPosition);
    const QPointF canvasPoint = m_viewport->value().mapToCanvas(local);
    // The test below asks for a point inside and negates the answer, so coordinates that are not
    // numbers are turned away as well. On a canvas of 2000 by 1500 the corner (2000, 1500) still
    // opens the menu.
    const QSizeF canvas = m_document->canvasSize();
    // The edges count as inside.
    if (!(canvasPoint.x() >= 0 && canvasPoint.y() >= 0 && canvasPoint.x() <= canvas.width() &&
          canvasPoint.y() <= canvas.height()))
        return;
    // The menu calls back later, when the screen may be gone; both callbacks check this pointer
    // before they use it.
    const QPointer<MainScreen> self(this);
    ContextMenuOverlay::show(
        this, {createNodeHereLabel, addCommentLabel},
        [self, canvasPoint](const QString &label) {
            if (!self)
                return;
            // The choice comes back as its label, so the labels in the list must differ from one
            // another.
            if (label == createNodeHereLabel)
                self->createNodeAt(canvasPoint);
            else if (label == addCommentLabel)
                self->m_document->addCommentBox(canvasPoint);
        },
        rootPosition,
        [self](QKeyEvent *event) {
            // Keeps the editor's shortcuts and the space bar working while the menu is open. One
            // function gets presses and releases, so the event's type tells handleSpace which it
            // is.
            return self && (self->m_actions->trigger(event) ||
                            self->handleSpace(event, event->type() == QEvent::KeyPress));
        });
}

void MainScreen::togglePlan()
{
    // isHidden asks for the panel's own state; isVisible would also be false while a parent is not
    // shown.
    const bool show = m_planPanel->isHidden();
    // Read before the side bar is hidden, so that the panel takes over its present width and the
    // canvas does not shift.
    if (show)
        m_planPanel->setFixedWidth(m_sideBar->width());
    m_sideBar->setVisible(!show);
    m_planPanel->setVisible(show);
}

// Lays out the selected nodes, or all of them with nothing selected, as one undo step, and then
// lets the cards glide to their new places. The document is changed before the animation starts,
// so stopping the glide loses nothing.
void MainScreen::arrange()
{
    if (m_glide) {
        // A stop before the end does not emit finished, so the shown positions have to be dropped
        // by hand; otherwise cards would stay where the old glide left them.
        m_glide->stop();
        m_canvasArea->controller()->dropDragPositions();
    }
    const QList<NodeModel> &nodes = m_document->nodes();
    const NodeIndex &index = m_document->nodeIndex();
    const QList<int> chosen = index.allOf(m_selection->ids());
    // Only the cards arranged are measured.
    QList<NodeModel> measured;
    if (chosen.isEmpty()) {
        measured = nodes;
    } else {
        for (int node : chosen)
            measured.append(nodes.at(node));
    }
    const CardSizes sizes(measured);
    const std::optional<Arrangement> arrangement = Arrangement::of(
        nodes, index, chosen, [&](int node) { return sizes(nodes.at(node)); },
        m_document->canvasSize());
    if (!arrangement) {
        showBanner(this, QStringLiteral("Too many nodes to arrange on one canvas"));
        return;
    }
    QList<QPair<QString, QPointF>> targets;
    // The old places are copied now because arrangeNodes overwrites them in the list that nodes
    // refers to.
    QHash<QString, QPointF> from;
    targets.reserve(arrangement->moves.size());
    for (const Arrangement::Move &move : arrangement->moves) {
        const QString &id = nodes.at(move.node).id();
        targets.append({id, move.position});
        from.insert(id, nodes.at(move.node).position());
    }
    // False means every node already lies in its place and the canvas keeps its size, so there is
    // nothing to animate.
    if (!m_document->arrangeNodes(targets, arrangement->canvasSize))
        return;
    CanvasController *canvas = m_canvasArea->controller();
    // Each step of the glide builds a position for every card, hence the upper limit; above it, or
    // with animation off, the cards simply appear in their new places.
    if (!canvas->animation() || targets.size() > kGlideAtMost)
        return;
    // The document holds the new places; the cards show the way there, then fall onto them.
    QHash<QString, QPointF> to;
    // The ends are read back from the document and not taken from the targets, so the glide
    // finishes where the nodes really are. For an id held by several nodes, the first one counts.
    for (const NodeModel &node : m_document->nodes()) {
        if (from.contains(node.id()) && !to.contains(node.id()))
            to.insert(node.id(), node.position());
    }
    auto *glide = new QVariantAnimation(this);
    glide->setStartValue(0.0);
    glide->setEndValue(1.0);
    glide->setDuration(kGlideMs);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    // The lambda copies both tables, since the locals are gone long before the last step runs.
    connect(glide, &QVariantAnimation::valueChanged, this,
            [canvas, from, to](const QVariant &value) {
                const double t = value.toDouble();
                QHash<QString, QPointF> now;
                now.reserve(to.size());
                // Weighs the two ends by the progress t, which the curve makes fast at first.
                // Halfway through the time t is 1 - 0.5³ = 0.875, so a card going from x = 100 to
                // 300 is already at 275.
                for (auto it = to.cbegin(); it != to.cend(); ++it)
                    now.insert(it.key(), from.value(it.key()) * (1 - t) + it.value() * t);
                canvas->showPositions(now);
            });
    connect(glide, &QVariantAnimation::finished, canvas, &CanvasController::dropDragPositions);
    m_glide = glide;
    // The animation deletes itself when it stops, at its end or through the stop at the top of
    // this method.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Refuses a dependency that would close a loop and names the nodes on it. Unknown ids and a node
// joined to itself skip the check and go on to addDependency, which turns them down without
// pushing anything.
void MainScreen::connectNodes(const QString &prerequisiteId, const QString &dependentId)
{
    const NodeIndex &index = m_document->nodeIndex();
    const int prerequisite = index.first(prerequisiteId);
    const int dependent = index.first(dependentId);
    if (prerequisite >= 0 && dependent >= 0 && prerequisite != dependent) {
        // The plan works with positions in the node list, so the ids are translated first and the
        // loop's entries are looked up in nodes() to get their titles.
        if (const auto loop = m_document->plan().loopIfAdded(prerequisite, dependent)) {
            QList<QString> titles;
            for (int node : *loop)
                titles.append(m_document->nodes().at(node).title());
            showBanner(this,
                       QStringLiteral("That would make a loop: ") + PlanReport::loopText(titles));
            return;
        }
    }
    m_document->addDependency(prerequisiteId, dependentId);
}

// Opens the details of the node with the id, or nothing when the canvas has no such node. The
// view's buttons come back as callbacks, each checking first that the screen still exists.
void MainScreen::showNodeDetails(const QString &id)
{
    const NodeModel *node = m_canvasArea->controller()->nodeById(id);
    if (!node)
        return;
    const QPointer<MainScreen> self(this);
    NodeDetailView::Callbacks callbacks;
    callbacks.edit = [self](const NodeModel &shown) {
        if (self)
            self->editNode(shown);
    };
    callbacks.remove = [self](const NodeModel &shown) {
        if (self)
            self->m_document->deleteNode(shown.id());
    };
    callbacks.completionChanged = [self](const NodeModel &shown) {
        if (self)
            self->m_document->setNodeCompleted(shown.id(), shown.completed());
    };
    callbacks.locate = [self](const NodeModel &other) {
        if (self)
            self->m_canvasArea->controller()->locateNode(other.id());
    };
    // Kept so that followShownNode can refresh or close the view when the nodes change.
    m_detailView = NodeDetailView::open(*node, m_document->nodes(), std::move(callbacks));
}

NodeDetailView *MainScreen::detailView() const
{
    return m_detailView;
}

// Keeps an open detail view in step with the document. The id is asked of the view at each change,
// not remembered from its opening, so the node refreshed is the one it shows now.
void MainScreen::followShownNode()
{
    if (!m_detailView)
        return;
    const QList<NodeModel> &nodes = m_document->nodes();
    if (const NodeModel *node =
            m_document->nodeIndex().find(nodes, m_detailView->currentNode().id())) {
        m_detailView->setInputs(*node, nodes);
        return;
    }
    // The node is gone (an undo, a delete elsewhere): its view closes.
    Navigator::closeDialog(m_detailView);
}

QWidget *MainScreen::canvasPlace() const
{
    return m_canvasArea;
}

// Opens the editor on a form filled from the node. The edited node goes back into the document by
// its id, so a move within the list meanwhile does no harm.
void MainScreen::editNode(const NodeModel &node)
{
    // The detail view that asked for the edit closes first.
    if (Navigator::instance()->isDialogOpen())
        Navigator::instance()->closeTopDialog();
    NodeEditorDialog *dialog =
        NodeEditorDialog::open(NodeForm(node), m_document->tags(), m_document->nodes());
    if (!dialog)
        return;
    connect(dialog, &NodeEditorDialog::saved, this,
            [this](const NodeModel &edited) { m_document->replaceNode(edited); });
    // A candidate the edited node is already a prerequisite of (however far back) would close a
    // loop: named through the candidate's own prerequisite on the way round.
    dialog->setLoopCheck([document = QPointer<EditorDocument>(m_document),
                          id = node.id()](const NodeModel &candidate) -> std::optional<QString> {
        if (!document)
            return std::nullopt;
        // Looked up at each check, because adding or deleting nodes while the dialog is open
        // shifts the positions.
        const int dependent = document->nodeIndex().first(id);
        const int prerequisite = document->nodeIndex().first(candidate.id());
        if (dependent < 0 || prerequisite < 0)
            return std::nullopt;
        const auto loop = document->plan().loopIfAdded(prerequisite, dependent);
        if (!loop)
            return std::nullopt;
        // The list ends with the candidate, so the entry before it is the candidate's own
        // prerequisite on the loop. If B depends on the edited A and C on B, checking C names B.
        return document->nodes().at(loop->at(loop->size() - 2)).title();
    });
    followInNodeEditor(dialog);
}

void MainScreen::followInNodeEditor(NodeEditorDialog *dialog)
{
    // The dialog is the connection's context object: when it is destroyed the connection goes too,
    // and the captured pointer is not used again.
    connect(m_document, &EditorDocument::nodesChanged, dialog,
            [this, dialog] { dialog->setNodes(m_document->nodes()); });
}

// Holding the space bar lends the user the hand tool: the press remembers the tool in use and
// switches to pan, the release brings the remembered one back. Returns true when the key was used
// up. Auto-repeat events are left out, as a held key could otherwise switch back and forth; in a
// text field the space stays a character.
bool MainScreen::handleSpace(QKeyEvent *event, bool down)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() ||
        EditorActions::isTextInput(QApplication::focusWidget()))
        return false;
    if (down) {
        // A second press without a release between must not store again: it would remember pan,
        // and the user's tool would be lost.
        if (!m_heldToolMode) {
            m_heldToolMode = m_toolMode;
            setToolMode(CanvasToolMode::pan);
        }
        return true;
    }
    // A release whose press was not taken here, for instance one typed in a text field, has no
    // tool to restore.
    if (!m_heldToolMode)
        return false;
    const CanvasToolMode restored = *m_heldToolMode;
    m_heldToolMode.reset();
    setToolMode(restored);
    return true;
}

// Pastes under the pointer when it is over the canvas area; otherwise, as when the paste comes
// from a menu elsewhere, uses the spot a new node would get.
QPointF MainScreen::pastePoint() const
{
    const QPoint pointer = m_canvasArea->mapFromGlobal(QCursor::pos());
    if (m_canvasArea->rect().contains(pointer))
        return m_viewport->value().mapToCanvas(pointer);
    return newNodePoint();
}

void MainScreen::keyPressEvent(QKeyEvent *event)
{
    if (handleSpace(event, true))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void MainScreen::keyReleaseEvent(QKeyEvent *event)
{
    if (handleSpace(event, false))
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

void MainScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the focus at each showing, so the space bar works without a click on the screen first.
    setFocus(Qt::OtherFocusReason);
}

void MainScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the layer covering the whole screen if the window is resized during a save.
    m_savingLayer->setGeometry(rect());
}

} // namespace nodara
