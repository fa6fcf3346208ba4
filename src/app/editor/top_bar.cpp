/*
 * Lays out a title, a tool switcher, six middle actions and the history, Save and Exit buttons in
 * one row, and shows in them the state handed in through setters. The middle actions exist twice,
 * labelled and icon-only, in two containers; updateForm() shows one of them by the window's width.
 * Clicks leave through the callbacks in m_actions or, for Undo and Redo, through the bound
 * QAction. A click on a tool leaves the marked tool as it is until setToolMode() is called.
 */
#include "editor/top_bar.h"

#include "shell/widget_style.h"

#include "editor/tool_mode_button.h"
#include "shell/glyph_icon.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

constexpr int kLabelPixelSize = 14;
const QColor kSwitcherBorder(255, 255, 255, 31);
// The Material glyphs of the history's buttons.
constexpr MaterialIcon kUndoGlyph = MaterialIcon(0xe166);
constexpr MaterialIcon kRedoGlyph = MaterialIcon(0xe15a);

// A history button's glyph, dimmed while there is nothing to undo or redo: the style's own
// disabled look of a white glyph is hardly dimmer.
QIcon historyIcon(MaterialIcon glyph, int size)
{
    QIcon icon = glyphIcon(glyph, size, Theme::white);
    // Qt picks this pixmap by itself when the button is disabled, so bindHistoryButton() has only
    // to switch the enabled state.
    icon.addPixmap(glyphIcon(glyph, size, Theme::white30).pixmap(QSize(size, size)),
                   QIcon::Disabled);
    return icon;
}

// Wraps a callback that may be empty, since calling an empty std::function throws. The lambda
// holds its own copy, so it does not depend on the lifetime of the argument.
std::function<void()> guarded(const std::function<void()> &action)
{
    return [action] {
        if (action)
            action();
    };
}

} // namespace

// The order here is the order on screen and must match the handlers array in the constructor,
// which is paired with this list by index.
QList<TopBar::ResponsiveAction> TopBar::responsiveActions()
{
    return {
        {MaterialIcon::editNote, QStringLiteral("Tags"), QStringLiteral("Add or Edit Tags")},
        {MaterialIcon::formatPaint, QStringLiteral("Color"), QStringLiteral("Canvas Color")},
        {MaterialIcon::map, QStringLiteral("Map"), QStringLiteral("Toggle Map")},
        {MaterialIcon::accountTree, QStringLiteral("Plan"), QStringLiteral("Plan")},
        {MaterialIcon::palette, QStringLiteral("Canvas"), QStringLiteral("Canvas Settings")},
        {MaterialIcon::add, QStringLiteral("Node"), QStringLiteral("Create New Node")},
    };
}

// The body has to read m_actions, as the parameter has already been moved from. Children are built
// before the calls that use them: setHistoryActions() needs both history buttons, setToolMode()
// both tool buttons, and updateForm() both containers.
TopBar::TopBar(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("TopBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildAppTitle(), 0, Qt::AlignVCenter);
    row->addSpacing(titleGap);
    row->addWidget(buildToolModeSwitcher(), 0, Qt::AlignVCenter);
    // The stretch takes up the spare width and so pushes the actions after it to the right end.
    row->addStretch(1);

    // Both forms of the six middle actions exist; the window's width decides which shows.
    const std::function<void()> handlers[] = {m_actions.tags,           m_actions.canvasColor,
                                              m_actions.toggleMap,      m_actions.togglePlan,
                                              m_actions.canvasSettings, m_actions.createNode};
    const QList<ResponsiveAction> middle = responsiveActions();
    // Entry i of both lists takes handlers[i]: index 3, for example, joins Plan with togglePlan.
    // An entry added to responsiveActions() needs a handler at the same place, or this reads past
    // the array.
    for (int i = 0; i < middle.size(); ++i) {
        m_labelled.append(buildActionButton(middle.at(i).glyph, middle.at(i).label, handlers[i]));
        m_iconOnly.append(buildIconButton(middle.at(i).glyph, middle.at(i).tooltip, handlers[i]));
    }
    m_save = buildActionButton(MaterialIcon::save, QStringLiteral("Save"), m_actions.save);
    m_exit = buildActionButton(MaterialIcon::exitToApp, QStringLiteral("Exit"), m_actions.exit);
    // A child of the Save button, so it moves with the button and is placed in the button's own
    // coordinates.
    m_unsavedDot = new QWidget(m_save);
    m_unsavedDot->setObjectName(QStringLiteral("UnsavedDot"));
    m_unsavedDot->setFixedSize(unsavedDotSize, unsavedDotSize);
    // Lets a click on the dot reach the Save button beneath it.
    m_unsavedDot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_unsavedDot->setStyleSheet(
        QStringLiteral("#UnsavedDot { background: %1; border-radius: %2px; }")
            .arg(Theme::orange.name())
            .arg(unsavedDotSize / 2));
    m_unsavedDot->hide();
    // Installed once the dot exists, because the filter moves it whenever the button is resized.
    m_save->installEventFilter(this);

    // Each labelled button keeps a margin of its own on every side; icon buttons sit close.
    m_wideActions = new QWidget(this);
    auto *wide = new QHBoxLayout(m_wideActions);
    wide->setContentsMargins(actionMargin, actionMargin, actionMargin, actionMargin);
    // Twice the margin, because the margins of two neighbours meet here; at the ends the layout's
    // contents margin supplies the single one.
    wide->setSpacing(2 * actionMargin);
    m_compactActions = new QWidget(this);
    auto *compact = new QHBoxLayout(m_compactActions);
    compact->setContentsMargins(0, 0, 0, 0);
    compact->setSpacing(0);
    for (int i = 0; i < middle.size(); ++i) {
        // Adding a button to a container's layout also makes it a child of that container, so
        // hiding the container in updateForm() hides its six buttons at once.
        wide->addWidget(m_labelled.at(i));
        compact->addWidget(m_iconOnly.at(i));
    }
    auto *always = new QWidget(this);
    auto *fixed = new QHBoxLayout(always);
    fixed->setContentsMargins(actionMargin, actionMargin, actionMargin, actionMargin);
    fixed->setSpacing(2 * actionMargin);
    // Undo and Redo sit close together, as the icon-only actions do.
    auto *history = new QHBoxLayout;
    history->setSpacing(0);
    // No callback: the click is connected to the QAction in bindHistoryButton().
    m_undo = buildIconButton(kUndoGlyph, QStringLiteral("Undo"), {});
    m_redo = buildIconButton(kRedoGlyph, QStringLiteral("Redo"), {});
    m_undo->setIcon(historyIcon(kUndoGlyph, compactIconSize));
    m_redo->setIcon(historyIcon(kRedoGlyph, compactIconSize));
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    // Without actions yet, both buttons start out disabled, with their own names as tooltips.
    setHistoryActions(nullptr, nullptr);
    fixed->addLayout(history);
    fixed->addWidget(m_save);
    fixed->addWidget(m_exit);
    row->addWidget(m_wideActions, 0, Qt::AlignVCenter);
    row->addWidget(m_compactActions, 0, Qt::AlignVCenter);
    row->addWidget(always, 0, Qt::AlignVCenter);

    setToolMode(m_toolMode);
    updateForm();
}

QWidget *TopBar::buildAppTitle()
{
    m_title = new QLabel(QStringLiteral("Nodara"), this);
    m_title->setObjectName(QStringLiteral("TopBarTitle"));
    QFont font = Theme::productFont(titlePixelSize, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, titleLetterSpacing);
    m_title->setFont(font);
    m_title->setContentsMargins(titleMargin, titleMargin, titleMargin, titleMargin);
    WidgetStyle::setTextColor(m_title, Theme::white);
    return m_title;
}

QWidget *TopBar::buildToolModeSwitcher()
{
    // The box behind the two buttons is painted by the bar itself.
    m_switcher = new QWidget(this);
    m_switcher->setObjectName(QStringLiteral("ToolModeSwitcher"));
    m_switcher->setFixedHeight(switcherHeight);
    auto *layout = new QHBoxLayout(m_switcher);
    layout->setContentsMargins(switcherPadding, switcherPadding, switcherPadding, switcherPadding);
    layout->setSpacing(switcherSpacing);

    m_select =
        new ToolModeButton(MaterialIcon::nearMe, QStringLiteral("Select tool (V)"),
                           QStringLiteral("Drag on empty canvas to highlight nodes"), m_switcher);
    // The navigation arrow turned to point up-left, as a mouse pointer does.
    m_select->setMirrored(true);
    m_hand =
        new ToolModeButton(MaterialIcon::panTool, QStringLiteral("Hand tool (H)"),
                           QStringLiteral("Drag canvas to pan (or hold Spacebar)"), m_switcher);
    // clicked, unlike toggled, is not emitted by setActive(), so setToolMode() does not set off
    // another request.
    connect(m_select, &QAbstractButton::clicked, this,
            [this] { changeToolMode(CanvasToolMode::select); });
    connect(m_hand, &QAbstractButton::clicked, this,
            [this] { changeToolMode(CanvasToolMode::pan); });
    layout->addWidget(m_select, 0, Qt::AlignVCenter);
    layout->addWidget(m_hand, 0, Qt::AlignVCenter);
    return m_switcher;
}

QPushButton *TopBar::buildActionButton(MaterialIcon glyph, const QString &label,
                                       const std::function<void()> &action)
{
    auto *button = new QPushButton(label, this);
    button->setProperty("role", QStringLiteral("raised"));
    button->setIcon(glyphIcon(glyph, actionIconSize, Theme::white));
    button->setIconSize(QSize(actionIconSize, actionIconSize));
    button->setFont(Theme::textFont(kLabelPixelSize, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus on the editor, whose keys switch the tools.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, guarded(action));
    return button;
}

QToolButton *TopBar::buildIconButton(MaterialIcon glyph, const QString &tooltip,
                                     const std::function<void()> &action)
{
    auto *button = new QToolButton(this);
    button->setProperty("role", QStringLiteral("icon"));
    button->setIcon(glyphIcon(glyph, compactIconSize, Theme::white));
    button->setIconSize(QSize(compactIconSize, compactIconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QToolButton::clicked, this, guarded(action));
    return button;
}

void TopBar::setHistoryActions(QAction *undo, QAction *redo)
{
    bindHistoryButton(m_undo, undo);
    bindHistoryButton(m_redo, redo);
}

// Makes a button mirror an action and trigger it when clicked. With a null action the button is
// disabled, its tooltip falls back to the accessible name given by buildIconButton(), and nothing
// is connected.
void TopBar::bindHistoryButton(QToolButton *button, QAction *action)
{
    const auto follow = [button, action] {
        button->setEnabled(action && action->isEnabled());
        button->setToolTip(action ? action->toolTip() : button->accessibleName());
    };
    // Run once by hand, since changed reports later changes only and not the state the action is
    // in now.
    follow();
    if (!action)
        return;
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // With the button as context, the connection ends when either the button or the action is
    // destroyed, so the captured pointers are not used after that.
    connect(action, &QAction::changed, button, follow);
}

// Shows the unsaved state as the dot, and also as tooltip and accessible description, so that it
// does not depend on seeing the dot. The null strings clear both texts again.
void TopBar::setUnsaved(bool unsaved)
{
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    m_save->setToolTip(unsaved ? unsavedText() : QString());
    m_save->setAccessibleDescription(unsaved ? unsavedText() : QString());
    placeUnsavedDot();
    m_unsavedDot->setVisible(unsaved);
}

void TopBar::placeUnsavedDot()
{
    // In the button's top-right corner, inside its rounded edge.
    m_unsavedDot->move(m_save->width() - unsavedDotSize - 4, 4);
}

bool TopBar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt has already set the new size when it sends Resize, so the width read is the new one. The
    // event is passed on, and the button still handles it itself.
    if (watched == m_save && event->type() == QEvent::Resize)
        placeUnsavedDot();
    return QWidget::eventFilter(watched, event);
}

void TopBar::changeToolMode(CanvasToolMode mode)
{
    if (m_actions.changeToolMode)
        m_actions.changeToolMode(mode);
}

// Sets both buttons on each call, so that exactly the one matching the mode is marked. This does
// not call back into m_actions.
void TopBar::setToolMode(CanvasToolMode mode)
{
    m_toolMode = mode;
    m_select->setActive(mode == CanvasToolMode::select);
    m_hand->setActive(mode == CanvasToolMode::pan);
}

// Returns the middle actions in the form chosen by the last updateForm(), in responsiveActions()
// order; history, Save and Exit are left out. A list kept by the caller no longer matches what
// shows once the form changes.
QList<QAbstractButton *> TopBar::actionButtons() const
{
    QList<QAbstractButton *> buttons;
    if (m_compact) {
        for (QToolButton *button : m_iconOnly)
            buttons.append(button);
    } else {
        for (QPushButton *button : m_labelled)
            buttons.append(button);
    }
    return buttons;
}

void TopBar::updateForm()
{
    const QWidget *top = window();
    // The limit applies to the whole window, not to the bar, which may be narrower. It is
    // inclusive: a window exactly compactMaxWidth wide gets the icons, one pixel more the labels.
    const int windowWidth = top ? top->width() : width();
    const bool compact = windowWidth <= compactMaxWidth;
    m_compact = compact;
    m_wideActions->setVisible(!compact);
    m_compactActions->setVisible(compact);
}

QSize TopBar::sizeHint() const
{
    // The width comes from the layout, while the height stays that of setFixedHeight(), whatever
    // the buttons ask for.
    return {QWidget::sizeHint().width(), barHeight};
}

void TopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::black54);

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The switcher is a direct child, so its geometry is already in the bar's coordinates. A
    // parent paints before its children, which puts the tool buttons on top of this box.
    box.addRoundedRect(QRectF(m_switcher->geometry()).adjusted(0.5, 0.5, -0.5, -0.5),
                       switcherRadius, switcherRadius);
    painter.fillPath(box, Theme::panel);
    painter.setPen(QPen(kSwitcherBorder, 1));
    painter.drawPath(box);
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateForm();
}

void TopBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor may have run before the bar was placed in its final window, so the form is
    // chosen again when it is shown.
    updateForm();
}

} // namespace nodara
