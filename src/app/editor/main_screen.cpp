#include "editor/main_screen.h"

#include "canvas/canvas_area.h"
#include "dashboard/home_screen.h"
#include "editor/saving_layer.h"
#include "editor/top_bar.h"
#include "editor/viewport_holder.h"
#include "engine/frame_watcher.h"
#include "model/project_file.h"
#include "platform/file_dialogs.h"
#include "platform/services.h"
#include "rules/project_naming.h"
#include "rules/viewport_transform.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "shell/theme.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <cmath>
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

double storedSideBarWidth()
{
    if (!AppContext::hasInstance())
        return keys::kDefaultSidebarWidth;
    const std::optional<QJsonValue> stored =
        AppContext::instance().keyValueStore().value(keys::sidebarWidth);
    if (!stored || !stored->isDouble() || !std::isfinite(stored->toDouble()))
        return keys::kDefaultSidebarWidth;
    return stored->toDouble();
}

void warn(const QString &line)
{
    qWarning("%s", qUtf8Printable(line));
}

} // namespace

MainScreen::MainScreen(const ProjectModel &project, QWidget *parent)
    : QWidget(parent), m_project(project), m_commentBoxes(project.commentBoxes),
      m_initialProject(project)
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
    actions.createNode = [this] { createNodeAt(newNodePoint); };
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
    m_sideBarPlace = new QWidget(this);
    m_sideBarPlace->setObjectName(QStringLiteral("SideBarPlace"));
    m_sideBarPlace->setFixedWidth(qMax(0, qRound(storedSideBarWidth())));
    Theme::fillBackground(m_sideBarPlace, Theme::black54);
    row->addWidget(m_sideBarPlace);
    m_canvasArea = new CanvasArea(m_viewport, this);
    row->addWidget(m_canvasArea, 1);
    connect(m_canvasArea->controller(), &CanvasController::nodeMoved, this,
            &MainScreen::updateNodePosition);
    connect(m_canvasArea->controller(), &CanvasController::nodesMoved, this,
            &MainScreen::updateMultipleNodesPositions);
    column->addLayout(row, 1);

    m_savingLayer = new SavingLayer(this);
    m_savingLayer->hide();

    connect(&nodeStoreProvider(), &NodeStore::stateChanged, this, &MainScreen::rebuild);

    m_firstFrame = new FrameWatcher(this, this);
    m_firstFrame->setNextFrameCallback([this] { initializeProject(); });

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
    Theme::fillBackground(m_canvasArea, m_canvasColor);
    m_canvasArea->setCanvasSize(QSizeF(m_canvasWidth, m_canvasHeight));
    m_canvasArea->setToolMode(m_toolMode);
    m_canvasArea->setShowGrid(m_showGrid);
    m_canvasArea->setAnimation(m_animation);
    m_canvasArea->setAnimationSpeed(m_animationSpeed);
    m_canvasArea->setCanvasColor(m_canvasColor);
    m_canvasArea->setBlurEffect(m_blurEffect);
    m_canvasArea->setCommentBoxes(m_commentBoxes);
    m_canvasArea->setNodes(nodeStoreProvider().state().nodes);
    emit rebuilt();
}

void MainScreen::initializeProject()
{
    m_project = m_initialProject;
    m_canvasWidth = m_initialProject.canvasWidth;
    m_canvasHeight = m_initialProject.canvasHeight;
    nodeStoreProvider().setState(NodeState{m_initialProject.nodes});
    m_commentBoxes = m_initialProject.commentBoxes;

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
        m_viewport->setValue(ViewportTransform::defaultView(windowSize.width(), windowSize.height(),
                                                            m_canvasWidth, m_canvasHeight));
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

void MainScreen::startSave(std::function<void()> ended)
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
    // The node list is the one current after the pause.
    ProjectModel record = m_project;
    record.nodes = nodeStoreProvider().state().nodes;
    record.lastModified = DateTime::currentLocal();
    record.canvasWidth = m_canvasWidth;
    record.canvasHeight = m_canvasHeight;
    record.commentBoxes = m_commentBoxes;

    QPointer<MainScreen> self(this);
    if (record.filePath && !record.filePath->isEmpty()) {
        writeSaved(self, record);
        return;
    }
    FileDialogs *dialogs = Services::fileDialogs();
    if (!dialogs) {
        const QString error = QStringLiteral("no file dialog is available");
        warn(QStringLiteral("Failed to save project: ") + error);
        showBanner(this, QStringLiteral("Save failed: ") + error, saveFailedBannerMs,
                   BannerIcon{MaterialIcon::error});
        endSave(self);
        return;
    }
    const FileDialogs::FileType type{QString::fromLatin1(ProjectFile::typeLabel),
                                     {QString::fromLatin1(ProjectFile::extension)}};
    dialogs->chooseSaveLocation(QStringLiteral("Save Project"), {type},
                                suggestedFileName(record.name),
                                [self, record](std::optional<QString> path) mutable {
                                    // Cancelled: nothing is written and nothing is said.
                                    if (!path || path->isEmpty()) {
                                        endSave(self);
                                        return;
                                    }
                                    record.filePath = *path;
                                    writeSaved(self, record);
                                });
}

void MainScreen::writeSaved(QPointer<MainScreen> screen, const ProjectModel &record)
{
    std::optional<QString> error;
    try {
        error = ProjectFile::write(*record.filePath, record);
        if (!error) {
            // A project the library does not hold (the tutorial) leaves it unchanged.
            projectStoreProvider().updateProject(record);
            if (screen)
                screen->saveViewport();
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
    endSave(screen);
}

void MainScreen::endSave(QPointer<MainScreen> screen)
{
    if (!screen)
        return;
    screen->setSaving(false);
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->isDialogOpen())
        navigator->closeTopDialog();
    const QList<std::function<void()>> ended = std::exchange(screen->m_onSaveEnded, {});
    emit screen->saveEnded();
    for (const auto &action : ended) {
        if (!screen)
            return;
        action();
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

void MainScreen::handleExit()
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
    connect(exitButton, &QPushButton::clicked, this, [this] { exitWithoutSaving(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveAndExit(); });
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
    leaveToDashboard();
}

void MainScreen::saveAndExit()
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeTopDialog();
    startSave([this] {
        saveViewport();
        leaveToDashboard();
    });
    // Said at once, before the save has even started writing.
    showBanner(this, QStringLiteral("Project saved successfully!"), saveAndExitBannerMs,
               BannerIcon{MaterialIcon::checkCircle});
}

void MainScreen::leaveToDashboard()
{
    Navigator *navigator = Navigator::instance();
    if (m_leaving || !navigator)
        return;
    m_leaving = true;
    navigator->replaceAll(new HomeScreen, ScreenTransition::fade(exitTransitionMs));
}

void MainScreen::addOrEditTag()
{
    // The tag editor dialog opens from here once it exists.
}

void MainScreen::showCanvasColorPicker()
{
    // The canvas colour dialog opens from here once it exists.
}

void MainScreen::showCanvasSettingsDialog()
{
    // The canvas settings dialog opens from here once it exists.
}

void MainScreen::toggleMiniMap()
{
    // The minimap and zoom controls that follow this flag arrive with the minimap.
    m_showMiniMap = !m_showMiniMap;
    rebuild();
}

void MainScreen::createNodeAt(QPointF canvasPoint)
{
    // The node editor dialog opens here for `canvasPoint` once it exists.
    Q_UNUSED(canvasPoint);
}

QWidget *MainScreen::canvasPlace() const
{
    return m_canvasArea;
}

void MainScreen::editNode(const NodeModel &node)
{
    // The detail view asking for the edit closes first; the node editor that then opens in
    // edit mode for `node` arrives with the editor dialog.
    if (Navigator::instance()->isDialogOpen())
        Navigator::instance()->closeTopDialog();
    Q_UNUSED(node);
}

QPointF MainScreen::clampedNodePosition(QPointF position) const
{
    // A canvas smaller than a node's box leaves no range: the node then sits at the origin.
    const double maxX = qMax(0.0, m_canvasWidth - 200);
    const double maxY = qMax(0.0, m_canvasHeight - 150);
    return {qBound(0.0, position.x(), maxX), qBound(0.0, position.y(), maxY)};
}

void MainScreen::deleteNode(const QString &id)
{
    NodeStore &store = nodeStoreProvider();
    QList<NodeModel> nodes;
    bool found = false;
    for (const NodeModel &node : store.state().nodes) {
        if (node.id == id)
            found = true;
        else
            nodes.append(node);
    }
    // Dependencies on the deleted node stay: connections skip ids that match no node.
    if (found)
        store.setState(NodeState{nodes});
}

void MainScreen::completeNode(const NodeModel &node)
{
    NodeStore &store = nodeStoreProvider();
    const QList<NodeModel> &current = store.state().nodes;
    const auto stored = std::find_if(current.cbegin(), current.cend(),
                                     [&](const NodeModel &n) { return n.id == node.id; });
    if (stored == current.cend())
        return;
    NodeModel changed = *stored;
    changed.completed = node.completed;
    QList<NodeModel> nodes = current;
    for (NodeModel &n : nodes) {
        if (n.id == node.id)
            n = changed;
    }
    store.setState(NodeState{nodes});
}

void MainScreen::updateNodePosition(const QString &id, QPointF position)
{
    NodeStore &store = nodeStoreProvider();
    const QPointF clamped = clampedNodePosition(position);
    const QList<NodeModel> &current = store.state().nodes;
    const auto stored = std::find_if(current.cbegin(), current.cend(),
                                     [&](const NodeModel &n) { return n.id == id; });
    if (stored == current.cend())
        return;
    NodeModel moved = *stored;
    moved.position = clamped;
    QList<NodeModel> nodes = current;
    for (NodeModel &n : nodes) {
        if (n.id == id)
            n = moved;
    }
    store.setState(NodeState{nodes});
}

void MainScreen::updateMultipleNodesPositions(const QList<QPair<QString, QPointF>> &positions)
{
    if (positions.isEmpty())
        return;
    QHash<QString, QPointF> clamped;
    clamped.reserve(positions.size());
    for (const auto &[id, position] : positions)
        clamped.insert(id, clampedNodePosition(position));
    nodeStoreProvider().moveNodes(clamped);
}

void MainScreen::addCommentAt(QPointF canvasPoint)
{
    m_commentBoxes.append(CommentBoxModel::empty(canvasPoint));
    rebuild();
}

void MainScreen::updateCommentBox(const CommentBoxModel &box)
{
    QList<CommentBoxModel> boxes = m_commentBoxes;
    for (CommentBoxModel &b : boxes) {
        if (b.id == box.id)
            b = box;
    }
    m_commentBoxes = boxes;
    rebuild();
}

void MainScreen::deleteCommentBox(const QString &id)
{
    QList<CommentBoxModel> boxes;
    for (const CommentBoxModel &b : std::as_const(m_commentBoxes)) {
        if (b.id != id)
            boxes.append(b);
    }
    m_commentBoxes = boxes;
    rebuild();
}

QList<LinkModel> MainScreen::getDependencyConnections(const QList<NodeModel> &nodes)
{
    return LinkModel::fromNodes(nodes);
}

bool MainScreen::handleKey(QKeyEvent *event, bool down)
{
    if (event->isAutoRepeat() || isTextInput(QApplication::focusWidget()))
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
