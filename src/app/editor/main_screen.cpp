#include "editor/main_screen.h"

#include "canvas/canvas_area.h"
#include "canvas/node_widget.h"
#include "canvas/viewport_holder.h"
#include "dialogs/create_node_modal.h"
#include "dialogs/edit_tags_dialog.h"
#include "dialogs/node_detail_view.h"
#include "editor/canvas_color_dialog.h"
#include "editor/canvas_settings_dialog.h"
#include "editor/context_menu_overlay.h"
#include "editor/editor_document.h"
#include "editor/mini_map_panel.h"
#include "editor/node_clipboard_io.h"
#include "editor/saving_layer.h"
#include "editor/side_bar.h"
#include "editor/top_bar.h"
#include "editor/tutorial_feed.h"
#include "editor/zoom_controls.h"
#include "export/map_export_flow.h"
#include "model/project_file.h"
#include "platform/file_chooser.h"
#include "rules/canvas_geometry.h"
#include "rules/project_naming.h"
#include "rules/viewport_transform.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/frame_watcher.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "shell/theme.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/recovery_copies.h"
#include "store/recovery_copy_writer.h"
#include "store/store_keys.h"

#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <exception>

namespace nodara {

namespace {

// Keys typed into a text field belong to the field, even when it leaves them unhandled.
bool isTextInput(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
            qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        if (const auto *combo = qobject_cast<const QComboBox *>(w); combo && combo->isEditable())
            return true;
    }
    return false;
}

// The editor's command keys. Each acts on a key press while no text field has the keyboard.
enum class CommandKey {
    none,
    undo,
    redo,
    deleteSelection,
    newNode,
    save,
    exportMap,
    selectAll,
    copy,
    paste,
    duplicate,
    zoomIn,
    zoomOut,
    fit
};

CommandKey commandKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (modifiers == Qt::NoModifier)
        return key == Qt::Key_Delete || key == Qt::Key_Backspace ? CommandKey::deleteSelection
                                                                 : CommandKey::none;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Plus is a shifted key on many layouts.
        return key == Qt::Key_Z      ? CommandKey::redo
               : key == Qt::Key_Plus ? CommandKey::zoomIn
                                     : CommandKey::none;
    }
    if (modifiers != Qt::ControlModifier)
        return CommandKey::none;
    switch (key) {
    case Qt::Key_Z:
        return CommandKey::undo;
    case Qt::Key_Y:
        return CommandKey::redo;
    case Qt::Key_N:
        return CommandKey::newNode;
    case Qt::Key_S:
        return CommandKey::save;
    case Qt::Key_E:
        return CommandKey::exportMap;
    case Qt::Key_A:
        return CommandKey::selectAll;
    case Qt::Key_C:
        return CommandKey::copy;
    case Qt::Key_V:
        return CommandKey::paste;
    case Qt::Key_D:
        return CommandKey::duplicate;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return CommandKey::zoomIn;
    case Qt::Key_Minus:
        return CommandKey::zoomOut;
    case Qt::Key_0:
        return CommandKey::fit;
    default:
        return CommandKey::none;
    }
}

bool isDialogOpen()
{
    const Navigator *navigator = Navigator::instance();
    return navigator && navigator->isDialogOpen();
}

void warn(const QString &line)
{
    qWarning("%s", qUtf8Printable(line));
}

} // namespace

MainScreen::MainScreen(const ProjectModel &project, QWidget *parent)
    : MainScreen(project, Opening::saved, parent)
{
}

MainScreen::MainScreen(const ProjectModel &project, Opening opening, QWidget *parent)
    : QWidget(parent), m_project(project), m_initialProject(project),
      m_document(new EditorDocument(nodeStoreProvider(), project.commentBoxes, this)),
      m_opening(opening)
{
    setObjectName(QStringLiteral("MainScreen"));
    Theme::fillBackground(this, Theme::background);
    // The screen is the one focus node of the editor: its keys switch the tools.
    setFocusPolicy(Qt::StrongFocus);

    m_viewport = new ViewportHolder(this);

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
    actions.exit = [this] { handleExit(); };
    m_topBar = new TopBar(std::move(actions), this);
    column->addWidget(m_topBar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_canvasArea = new CanvasArea(m_viewport, this);
    m_sideBar = new SideBar(*m_document, m_viewport, m_canvasArea->controller(), this);
    row->addWidget(m_sideBar);
    row->addWidget(m_canvasArea, 1);
    connect(m_canvasArea->controller(), &CanvasController::nodeMoved, m_document,
            &EditorDocument::moveNode);
    NodeWidget::Callbacks cards;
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
                if (const Navigator *navigator = Navigator::instance())
                    handleSecondaryTap(m_canvasArea->mapTo(navigator->root(), position.toPoint()));
            });
    connect(m_canvasArea->controller(), &CanvasController::connectionRequested, m_document,
            &EditorDocument::addDependency);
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

    m_savingLayer = new SavingLayer(this);
    m_savingLayer->hide();

    // The document's changes go straight to the views that show them; the screen's own state
    // is shown when it changes (rebuild).
    connect(m_document, &EditorDocument::nodesChanged, this, &MainScreen::followNodes);
    connect(m_document, &EditorDocument::commentBoxesChanged, this, &MainScreen::showCommentBoxes);
    connect(m_document, &EditorDocument::canvasSizeChanged, this, &MainScreen::showCanvasSize);
    connect(m_document, &EditorDocument::modifiedChanged, this, &MainScreen::showModified);
    connect(&m_document->history(), &QUndoStack::indexChanged, this,
            &MainScreen::scheduleRecoveryCopy);

    m_firstFrame = new FrameWatcher(this, this);
    m_firstFrame->setNextFrameCallback([this] { initializeProject(); });

    showCommentBoxes();
    showCanvasSize();
    rebuild();
}

MainScreen::~MainScreen()
{
    // Before the first frame the holder has not been restored yet: writing it would replace
    // the project's stored view with the identity.
    if (m_initialized)
        saveViewport();
}

void MainScreen::setToolMode(CanvasToolMode mode)
{
    m_toolMode = mode;
    rebuild();
}

void MainScreen::rebuild()
{
    m_topBar->setToolMode(m_toolMode);
    m_sideBar->setProject(m_project.name, m_project.status);
    Theme::fillBackground(m_canvasArea, m_canvasColor);
    m_canvasArea->setToolMode(m_toolMode);
    m_canvasArea->setShowGrid(m_showGrid);
    m_canvasArea->setAnimation(m_animation);
    m_canvasArea->setAnimationSpeed(m_animationSpeed);
    m_canvasArea->setCanvasColor(m_canvasColor);
    m_canvasArea->setBlurEffect(m_blurEffect);
    m_zoomControls->setVisible(m_showMiniMap);
    m_miniMap->setVisible(m_showMiniMap);
    emit rebuilt();
}

void MainScreen::followNodes(const NodeListChange &change)
{
    // The canvas first: the minimap takes the connections as the canvas pairs them.
    m_canvasArea->followNodes(m_document->nodes(), m_document->nodeIndex(), change);
    showMiniMapInputs(change);
    followShownNode();
}

void MainScreen::showCommentBoxes()
{
    m_canvasArea->setCommentBoxes(m_document->commentBoxes());
}

void MainScreen::showCanvasSize()
{
    m_canvasArea->setCanvasSize(m_document->canvasSize());
    showMiniMapInputs({});
}

void MainScreen::showMiniMapInputs(const NodeListChange &change)
{
    m_miniMap->setInputs(m_document->nodes(), m_canvasArea->controller()->connectionEnds(),
                         m_document->canvasSize(), change);
}

void MainScreen::initializeProject()
{
    m_project = m_initialProject;
    m_document->load(m_initialProject);
    // The recovery copy that holds this state stays until a save or the user drops it.
    if (m_opening == Opening::recovered)
        m_document->markUnsaved();
    // Loaded first: nothing replaces the tutorial's nodes once they arrive.
    if (m_opening == Opening::tutorial)
        TutorialFeed::start(*m_document);

    const std::optional<QJsonValue> stored =
        AppContext::instance().keyValueStore().value(keys::viewportMatrix(m_project.id));
    const RestoredViewport restored =
        ViewportTransform::fromStoredValue(stored.value_or(QJsonValue()));
    if (restored.conversionError)
        warn(QStringLiteral("Failed to convert matrix: ") + *restored.conversionError);
    if (restored.transform) {
        m_viewport->setValue(*restored.transform);
    } else {
        const QSize windowSize = window()->size();
        const QSizeF canvas = m_document->canvasSize();
        m_viewport->setValue(ViewportTransform::defaultView(windowSize.width(), windowSize.height(),
                                                            canvas.width(), canvas.height()));
    }

    m_initialized = true;
    rebuild();
    emit projectInitialized();
}

void MainScreen::saveViewport()
{
    if (!AppContext::hasInstance())
        return;
    AppContext::instance().keyValueStore().setValue(keys::viewportMatrix(m_project.id),
                                                    m_viewport->value().toStoredValue());
}

void MainScreen::saveProject()
{
    startSave({});
}

void MainScreen::startSave(std::function<void(bool saved)> ended)
{
    if (ended)
        m_onSaveEnded.append(std::move(ended));
    if (m_saving)
        return;
    setSaving(true);
    Delays::after(savePauseMs, this, [this] { saveAfterPause(); });
}

void MainScreen::saveAfterPause()
{
    // The content is the one current after the pause.
    ProjectModel record = m_document->applyTo(m_project);
    record.lastModified = DateTime::currentLocal();
    const int savedIndex = m_document->history().index();

    QPointer<MainScreen> self(this);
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
        showBanner(this, QStringLiteral("Save failed: ") + error, saveFailedBannerMs,
                   BannerIcon{MaterialIcon::error});
        endSave(self, false);
    }
}

void MainScreen::writeSaved(QPointer<MainScreen> screen, const ProjectModel &record, int savedIndex)
{
    std::optional<QString> error;
    try {
        error = ProjectFile::write(*record.filePath, record);
        if (!error) {
            // A project the library does not hold (the tutorial) leaves it unchanged.
            projectStoreProvider().updateProject(record);
            if (screen) {
                // Edits made while the file dialog was open are not in the file.
                if (screen->m_document->history().index() == savedIndex)
                    screen->m_document->markSaved();
                else
                    screen->scheduleRecoveryCopy(); // the copy must be newer than the file
                screen->saveViewport();
            }
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error) {
        warn(QStringLiteral("Failed to save project: ") + *error);
        if (screen) {
            showBanner(screen, QStringLiteral("Save failed: ") + *error, saveFailedBannerMs,
                       BannerIcon{MaterialIcon::error});
        }
    } else if (screen) {
        showBanner(screen, QStringLiteral("Project saved successfully!"), savedBannerMs,
                   BannerIcon{MaterialIcon::checkCircle});
    }
    endSave(screen, !error);
}

void MainScreen::endSave(QPointer<MainScreen> screen, bool saved)
{
    if (!screen)
        return;
    screen->setSaving(false);
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->isDialogOpen())
        navigator->closeTopDialog();
    const QList<std::function<void(bool)>> ended = std::exchange(screen->m_onSaveEnded, {});
    emit screen->saveEnded();
    for (const auto &action : ended) {
        if (!screen)
            return;
        action(saved);
    }
}

void MainScreen::setSaving(bool saving)
{
    m_saving = saving;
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
    MapExportFlow::start(m_document->applyTo(m_project), QPointer<QWidget>(this), options);
}

void MainScreen::handleExit()
{
    showExitQuestion([this] { exitWithoutSaving(); }, [this] { saveAndExit(); });
}

void MainScreen::showExitQuestion(std::function<void()> exitWithoutSaving,
                                  std::function<void()> saveAndExit)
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
    connect(exitButton, &QPushButton::clicked, this, std::move(exitWithoutSaving));
    connect(saveButton, &QPushButton::clicked, this, std::move(saveAndExit));
    connect(cancel, &QPushButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::instance())
            navigator->closeTopDialog();
    });
    navigator->showDialog(dialog);
}

void MainScreen::exitWithoutSaving()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeTopDialog();
    dropRecoveryCopy();
    leaveToDashboard();
}

void MainScreen::saveAndExit()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeTopDialog();
    startSave([this](bool) {
        saveViewport();
        leaveToDashboard();
    });
    // Said at once, before the save has even started writing.
    showBanner(this, QStringLiteral("Project saved successfully!"), saveAndExitBannerMs,
               BannerIcon{MaterialIcon::checkCircle});
}

void MainScreen::askBeforeClosingWindow(std::function<void()> quit)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // A second close while the question shows asks once more, with these answers.
    if (const QWidget *top = navigator->topDialog();
        top && top->objectName() == QLatin1String("ExitDialog"))
        navigator->closeTopDialog();
    const QPointer<MainScreen> self(this);
    showExitQuestion(
        [self, quit] {
            if (!self)
                return;
            if (Navigator *navigator = Navigator::instance())
                navigator->closeTopDialog();
            self->dropRecoveryCopy();
            quit();
        },
        [self, quit] {
            if (!self)
                return;
            if (Navigator *navigator = Navigator::instance())
                navigator->closeTopDialog();
            // Unlike leaving for the dashboard, the window stays when the save did not happen.
            self->startSave([quit](bool saved) {
                if (saved)
                    quit();
            });
        });
}

void MainScreen::scheduleRecoveryCopy()
{
    if (!m_initialized || m_recoveryDue || m_recoveryDropped || !m_document->isModified())
        return;
    m_recoveryDue = true;
    // Edits within the delay go into the same write: at most one per delay, the latest state.
    Delays::after(recoveryCopyDelayMs, this, [this] {
        m_recoveryDue = false;
        writeRecoveryCopy();
    });
}

void MainScreen::writeRecoveryCopy()
{
    if (m_recoveryDropped || !m_document->isModified())
        return;
    // The record shares its lists with the document: the worker serialises it, not this thread.
    if (RecoveryCopyWriter *writer = recoveryWriter())
        writer->write(m_document->applyTo(m_project));
}

void MainScreen::writeRecoveryCopyNow()
{
    if (!m_initialized || m_recoveryDropped || !m_document->isModified())
        return;
    if (RecoveryCopyWriter *writer = recoveryWriter()) {
        if (const std::optional<QString> error = writer->writeNow(m_document->applyTo(m_project)))
            warn(QStringLiteral("Failed to write the recovery copy: ") + *error);
    }
}

void MainScreen::dropRecoveryCopy()
{
    m_recoveryDropped = true;
    removeRecoveryCopy();
}

void MainScreen::removeRecoveryCopy()
{
    if (RecoveryCopyWriter *writer = recoveryWriter())
        writer->remove();
}

RecoveryCopyWriter *MainScreen::recoveryWriter()
{
    if (!AppContext::hasInstance() || !m_project.filePath || m_project.filePath->isEmpty())
        return nullptr;
    const QString path = RecoveryCopies(AppContext::instance().keyValueStore().folder())
                             .copyPath(m_project.id, *m_project.filePath);
    if (!m_recovery || m_recovery->copyPath() != path)
        m_recovery = std::make_unique<RecoveryCopyWriter>(path);
    return m_recovery.get();
}

void MainScreen::leaveToDashboard()
{
    Navigator *navigator = Navigator::instance();
    if (m_leaving || !navigator)
        return;
    m_leaving = true;
    navigator->replaceAll(routes::dashboard, {}, ScreenTransition::fade(exitTransitionMs));
}

void MainScreen::addOrEditTag()
{
    // Every change the editor publishes reaches the document; one opening is one undo step.
    const int session = m_document->startSession();
    const QPointer<EditorDocument> document(m_document);
    EditTagsDialog::open(m_document->tags(), AppContext::instance().keyValueStore(),
                         [document, session](const QList<QString> &tags) {
                             if (document)
                                 document->setTags(tags, session);
                         });
}

void MainScreen::showCanvasColorPicker()
{
    const QPointer<MainScreen> self(this);
    CanvasColorDialog::open([self](const QColor &color) {
        if (!self)
            return;
        self->m_canvasColor = color;
        self->rebuild();
    });
}

void MainScreen::showCanvasSettingsDialog()
{
    const CanvasSettingsDialog::DisplaySettings settings{m_showGrid, m_animation, m_blurEffect,
                                                         m_animationSpeed};
    const QPointer<MainScreen> self(this);
    CanvasSettingsDialog::open(settings, *m_document,
                               [self](const CanvasSettingsDialog::DisplaySettings &changed) {
                                   if (!self)
                                       return;
                                   self->m_showGrid = changed.showGrid;
                                   self->m_animation = changed.animation;
                                   self->m_blurEffect = changed.blurEffect;
                                   self->m_animationSpeed = changed.animationSpeed;
                                   self->rebuild();
                               });
}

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
    zoomBy(1 / kZoomStep);
}

void MainScreen::zoomBy(double factor)
{
    // A canvas area not laid out yet has no centre to zoom about.
    if (m_canvasArea->size().isEmpty())
        return;
    m_viewport->setValue(zoomAboutCentre(m_viewport->value(), factor, m_canvasArea->size()));
}

void MainScreen::fitView()
{
    if (m_canvasArea->size().isEmpty())
        return;
    m_viewport->setValue(fitTransform(fitContent(m_document->nodes(), m_document->canvasSize()),
                                      m_canvasArea->size()));
}

void MainScreen::createNodeAt(QPointF canvasPoint)
{
    const QPointer<MainScreen> self(this);
    followInNodeEditor(CreateNodeModal::open(
        canvasPoint, m_document->tags(), std::nullopt, m_document->nodes(), [self](NodeModel node) {
            if (!self)
                return;
            // Two nodes made within one millisecond would
            // share the time.
            if (self->m_document->nodeIndex().contains(node.id()))
                node.setId(self->m_document->newNodeId());
            self->m_document->addNode(node);
        }));
}

QPointF MainScreen::newNodePoint() const
{
    const QPointF centre = m_viewport->value().mapToCanvas(QRectF(m_canvasArea->rect()).center());
    return clampNodePosition(centre - QPointF(kNodeWidth / 2, kNodeHeight / 2),
                             m_document->canvasSize());
}

void MainScreen::handleSecondaryTap(QPoint rootPosition)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_canvasArea->isVisible() || m_canvasArea->size().isEmpty())
        return;
    const QPointF local = m_canvasArea->mapFrom(navigator->root(), rootPosition);
    const QPointF canvasPoint = m_viewport->value().mapToCanvas(local);
    const QSizeF canvas = m_document->canvasSize();
    // The edges count as inside.
    if (!(canvasPoint.x() >= 0 && canvasPoint.y() >= 0 && canvasPoint.x() <= canvas.width() &&
          canvasPoint.y() <= canvas.height()))
        return;
    const QPointer<MainScreen> self(this);
    ContextMenuOverlay::show(
        this, {createNodeHereLabel, addCommentLabel},
        [self, canvasPoint](const QString &label) {
            if (!self)
                return;
            if (label == createNodeHereLabel)
                self->createNodeAt(canvasPoint);
            else if (label == addCommentLabel)
                self->m_document->addCommentBox(canvasPoint);
        },
        rootPosition,
        [self](QKeyEvent *event) {
            return self && self->handleKey(event, event->type() == QEvent::KeyPress);
        });
}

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
    m_detailView = NodeDetailView::open(*node, m_document->nodes(), std::move(callbacks));
}

NodeDetailView *MainScreen::detailView() const
{
    return m_detailView;
}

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

void MainScreen::editNode(const NodeModel &node)
{
    // The detail view that asked for the edit closes first.
    if (Navigator::instance()->isDialogOpen())
        Navigator::instance()->closeTopDialog();
    const QPointer<MainScreen> self(this);
    followInNodeEditor(CreateNodeModal::open(node.position(), m_document->tags(), node,
                                             m_document->nodes(), [self](const NodeModel &edited) {
                                                 if (self)
                                                     self->m_document->replaceNode(edited);
                                             }));
}

void MainScreen::followInNodeEditor(CreateNodeModal *dialog)
{
    if (dialog) {
        connect(m_document, &EditorDocument::nodesChanged, dialog,
                [this, dialog] { dialog->setNodes(m_document->nodes()); });
    }
}

void MainScreen::showModified(bool modified)
{
    m_topBar->setUnsaved(modified);
    // Saved, or undone back to the saved state: the file holds everything again.
    if (!modified && m_initialized)
        removeRecoveryCopy();
}

bool MainScreen::handleKey(QKeyEvent *event, bool down)
{
    if (isTextInput(QApplication::focusWidget())) {
        // Escape leaves the field; every other key is the field's (text fields keep their own
        // undo).
        if (down && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (down)
            handleEscape();
        return true;
    }
    if (commandKey(*event) != CommandKey::none)
        return !down || handleCommandKey(event);
    if (event->isAutoRepeat())
        return false;
    switch (event->key()) {
    case Qt::Key_V:
        if (!down)
            return false;
        setToolMode(CanvasToolMode::select);
        return true;
    case Qt::Key_H:
        if (!down)
            return false;
        setToolMode(CanvasToolMode::pan);
        return true;
    case Qt::Key_Space:
        if (down) {
            if (!m_heldToolMode) {
                m_heldToolMode = m_toolMode;
                setToolMode(CanvasToolMode::pan);
            }
            return true;
        }
        if (!m_heldToolMode)
            return false;
        {
            const CanvasToolMode restored = *m_heldToolMode;
            m_heldToolMode.reset();
            setToolMode(restored);
        }
        return true;
    default:
        return false;
    }
}

bool MainScreen::handleCommandKey(QKeyEvent *event)
{
    // A modal dialog owns the keyboard: the canvas behind it does not change.
    if (isDialogOpen())
        return true;
    CanvasController *canvas = m_canvasArea->controller();
    switch (commandKey(*event)) {
    case CommandKey::undo:
        m_document->history().undo();
        return true;
    case CommandKey::redo:
        m_document->history().redo();
        return true;
    case CommandKey::newNode:
        if (!event->isAutoRepeat())
            createNodeAt(newNodePoint());
        return true;
    case CommandKey::save:
        if (!event->isAutoRepeat())
            saveProject();
        return true;
    case CommandKey::exportMap:
        if (!event->isAutoRepeat())
            exportMap();
        return true;
    case CommandKey::selectAll:
        canvas->selectAll();
        return true;
    case CommandKey::deleteSelection:
        // No question asked: undo brings them back.
        m_document->deleteNodes(canvas->selectedIds());
        return true;
    case CommandKey::copy:
        copySelection();
        return true;
    case CommandKey::paste:
        pasteNodes();
        return true;
    case CommandKey::duplicate:
        duplicateSelection();
        return true;
    case CommandKey::zoomIn:
        zoomIn();
        return true;
    case CommandKey::zoomOut:
        zoomOut();
        return true;
    case CommandKey::fit:
        fitView();
        return true;
    case CommandKey::none:
        return false;
    }
    return false;
}

void MainScreen::copySelection()
{
    QList<NodeModel> copied;
    const CanvasController *canvas = m_canvasArea->controller();
    for (const QString &id : canvas->selectedIds()) {
        if (const NodeModel *node = canvas->nodeById(id))
            copied.append(*node);
    }
    if (!copied.isEmpty())
        NodeClipboardIo::put(*QGuiApplication::clipboard(), copied);
}

void MainScreen::pasteNodes()
{
    const QByteArray json = NodeClipboardIo::read(*QGuiApplication::clipboard());
    if (json.isEmpty())
        return;
    const QList<QString> pasted = m_document->pasteNodes(json, pastePoint());
    if (!pasted.isEmpty())
        m_canvasArea->controller()->setSelection(pasted);
}

void MainScreen::duplicateSelection()
{
    const QList<QString> copies =
        m_document->duplicateNodes(m_canvasArea->controller()->selectedIds());
    if (!copies.isEmpty())
        m_canvasArea->controller()->setSelection(copies);
}

QPointF MainScreen::pastePoint() const
{
    const QPoint pointer = m_canvasArea->mapFromGlobal(QCursor::pos());
    if (m_canvasArea->rect().contains(pointer))
        return m_viewport->value().mapToCanvas(pointer);
    return newNodePoint();
}

void MainScreen::handleEscape()
{
    if (ContextMenuOverlay::current()) {
        ContextMenuOverlay::hide();
        return;
    }
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->isDialogOpen()) {
        navigator->closeTopDialog();
        return;
    }
    m_canvasArea->controller()->clearSelection();
}

void MainScreen::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event, true))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void MainScreen::keyReleaseEvent(QKeyEvent *event)
{
    if (handleKey(event, false))
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

void MainScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void MainScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_savingLayer->setGeometry(rect());
}

} // namespace nodara
