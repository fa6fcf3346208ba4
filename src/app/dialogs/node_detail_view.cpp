/*
 * Shows one node in a sheet: a header and a completion switch that are built once, and below them
 * sections that rebuild() throws away and makes anew. m_currentNode is the node on show and may
 * run ahead of m_givenNode, the one last handed in, after the user flips the switch. Related nodes
 * are derived from m_allNodes, and links are sorted by LinkEntry::classify(). User actions leave
 * through the callbacks, where an empty one is skipped, while link rows go to the platform
 * launcher and report failures in a banner.
 */
#include "dialogs/node_detail_view.h"

#include "dialogs/link_row_button.h"
#include "platform/launcher.h"
#include "platform/services.h"
#include "render/theme.h"
#include "rules/date_text.h"
#include "rules/link_entry.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/bottom_sheet.h"
#include "shell/flow_layout.h"
#include "shell/glyph_icon.h"
#include "shell/navigator.h"
#include "shell/toggle_switch.h"
#include "shell/widget_style.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace nodara {

namespace {

constexpr int kHeaderButtonIconSize = 22;
constexpr int kBoxRadius = 8;
constexpr int kChipRadius = 12;
constexpr int kRowSpacing = 8;

QColor nodeColor(const NodeModel &node, int alpha = 255)
{
    QColor color = QColor::fromRgba(node.color());
    // Replaces whatever alpha the node's own colour carries, so callers get exactly the opacity
    // they ask for.
    color.setAlpha(alpha);
    return color;
}

QLabel *heading(const QString &text)
{
    auto *label = WidgetStyle::label(
        text, Theme::textFont(NodeDetailView::headingPixelSize, QFont::Bold), Theme::white);
    label->setObjectName(QStringLiteral("heading"));
    return label;
}

QLabel *iconLabel(MaterialIcon icon, const QColor &color)
{
    auto *label = WidgetStyle::label(Theme::glyph(icon),
                                     Theme::iconFont(NodeDetailView::iconPixelSize), color);
    // Keeps the icon level with the first line when the text beside it takes several.
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

QToolButton *headerButton(MaterialIcon icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(glyphIcon(icon, kHeaderButtonIconSize, Theme::white));
    button->setIconSize(QSize(kHeaderButtonIconSize, kHeaderButtonIconSize));
    button->setAutoRaise(true);
    button->setToolTip(name);
    // The button shows only an icon, so the name is its sole text for assistive tools.
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A frame drawn by the style sheet: `fill`, a one-pixel `border`, rounded corners.
QFrame *box(const QString &objectName, const QColor &fill, const QColor &border)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    // The selector names this one object; a plain QFrame rule would also match the labels inside,
    // since QLabel derives from QFrame, and give each its own border.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3;"
                       " border-radius: %4px; }")
            .arg(objectName, WidgetStyle::cssColor(fill), WidgetStyle::cssColor(border))
            .arg(kBoxRadius));
    return frame;
}

} // namespace

// Builds the permanent parts and leaves everything that depends on the node to rebuild(), which
// therefore has to come last: it uses m_title, m_completion and m_column.
NodeDetailView::NodeDetailView(const NodeModel &node, const QList<NodeModel> &allNodes,
                               Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_givenNode(node), m_currentNode(node), m_allNodes(allNodes),
      m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("NodeDetailView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(padding, 0, padding / 2, padding / 2);
    m_title = WidgetStyle::label(QString(), Theme::textFont(titlePixelSize, QFont::Bold),
                                 Theme::white, header);
    m_title->setWordWrap(true);
    m_edit = headerButton(MaterialIcon::edit, QStringLiteral("Edit"), header);
    m_delete = headerButton(MaterialIcon::deleteBin, QStringLiteral("Delete"), header);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_edit);
    headerRow->addWidget(m_delete);
    layout->addWidget(header);
    connect(m_edit, &QToolButton::clicked, this, [this] {
        // Hands over m_currentNode rather than the node first given, so a completion change made
        // in this view is part of what gets edited.
        if (m_callbacks.edit)
            m_callbacks.edit(m_currentNode);
    });
    connect(m_delete, &QToolButton::clicked, this, &NodeDetailView::showDeleteConfirmDialog);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("sections"));
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(padding, padding / 2, padding, padding);
    m_column->setSpacing(padding);

    auto *completionRow = new QWidget(column);
    completionRow->setObjectName(QStringLiteral("completionRow"));
    auto *completionLayout = new QHBoxLayout(completionRow);
    completionLayout->setContentsMargins(0, 0, 0, 0);
    completionLayout->addWidget(WidgetStyle::label(QStringLiteral("Completed: "),
                                                   Theme::textFont(textPixelSize, QFont::Bold),
                                                   Theme::white, completionRow));
    m_completion = new ToggleSwitch(Theme::green, completionRow);
    m_completion->setAccessibleName(QStringLiteral("Completed"));
    completionLayout->addWidget(m_completion);
    completionLayout->addStretch(1);
    connect(m_completion, &ToggleSwitch::clicked, this, &NodeDetailView::setCompleted);
    m_column->addWidget(completionRow);
    // Must stay the last item of the column: addSection() inserts just before it, and it takes up
    // the spare height below the sections.
    m_column->addStretch(1);
    m_scroll->setWidget(column);
    // The sheet's panel shows through (setWidget turned the filling on).
    column->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    rebuild();
}

NodeDetailView *NodeDetailView::open(const NodeModel &node, const QList<NodeModel> &allNodes,
                                     Callbacks callbacks)
{
    Navigator *navigator = Navigator::instance();
    // Checked before the view is created, so there is nothing to clean up when no navigator
    // exists.
    if (!navigator)
        return nullptr;
    auto *view = new NodeDetailView(node, allNodes, std::move(callbacks));
    navigator->showSheet(view);
    return view;
}

// Takes new data while the sheet is open. The comparison is with the node last given, not the one
// on show: if an open node was flipped to completed here and the owner passes the old, uncompleted
// value again, the two given values are equal and the flip survives. A node that really differs
// replaces both.
void NodeDetailView::setInputs(const NodeModel &node, const QList<NodeModel> &allNodes)
{
    if (!(node == m_givenNode)) {
        m_givenNode = node;
        m_currentNode = node;
    }
    // Replaced even when the node is unchanged, because titles, colours and dependencies of the
    // other nodes feed the chips.
    m_allNodes = allNodes;
    rebuild();
}

// Walks the whole map instead of the id list, so the result is in map order and ids without a node
// vanish: dependencies "b", "x", "a" on a map of a and b give a, b.
QList<NodeModel> NodeDetailView::dependencies() const
{
    QList<NodeModel> found;
    for (const NodeModel &node : m_allNodes) {
        if (m_currentNode.dependencies().contains(node.id()))
            found.append(node);
    }
    return found;
}

// The reverse lookup: a node stores only what it depends on, so finding who depends on this one
// means asking every node.
QList<NodeModel> NodeDetailView::dependents() const
{
    QList<NodeModel> found;
    for (const NodeModel &node : m_allNodes) {
        if (node.dependencies().contains(m_currentNode.id()))
            found.append(node);
    }
    return found;
}

// Returns the raw entries, not the display names, because launchUrl() needs the address as stored.
QList<QString> NodeDetailView::urls() const
{
    QList<QString> found;
    for (const QString &entry : m_currentNode.links()) {
        if (const auto link = LinkEntry::classify(entry);
            link && link->kind == LinkEntry::Kind::web)
            found.append(entry);
    }
    return found;
}

// Takes each classified entry that urls() leaves out. An entry that classify() rejects appears in
// neither list and so gets no row.
QList<QString> NodeDetailView::filesAndFolders() const
{
    QList<QString> found;
    for (const QString &entry : m_currentNode.links()) {
        if (const auto link = LinkEntry::classify(entry);
            link && link->kind != LinkEntry::Kind::web)
            found.append(entry);
    }
    return found;
}

QList<LinkRowButton *> NodeDetailView::fileRows() const
{
    // The object name is the only link to the section, so it must match the one rebuild() passes
    // to buildLinks().
    const auto *section = findChild<QWidget *>(QStringLiteral("filesSection"));
    return section ? section->findChildren<LinkRowButton *>() : QList<LinkRowButton *>();
}

QList<LinkRowButton *> NodeDetailView::urlRows() const
{
    const auto *section = findChild<QWidget *>(QStringLiteral("urlsSection"));
    return section ? section->findChildren<LinkRowButton *>() : QList<LinkRowButton *>();
}

QSize NodeDetailView::sizeHint() const
{
    // The scroll area's own hint would not follow its content, so the height is worked out from
    // the column. Wrapped text gets taller as it gets narrower, hence the height is asked for at
    // the sheet's maximum width.
    const QWidget *column = m_scroll->widget();
    const int columnHeight = column->hasHeightForWidth()
                                 ? column->heightForWidth(BottomSheet::maxWidth)
                                 : column->sizeHint().height();
    // Relies on the header being the first item added to the outer layout.
    const int header = layout()->itemAt(0)->sizeHint().height();
    // Content taller than maxHeight does not enlarge the sheet further; the scroll area takes the
    // excess.
    return {BottomSheet::maxWidth, std::min(maxHeight, header + columnHeight)};
}

// Brings the view in line with m_currentNode and m_allNodes. The sections are listed in the order
// they appear, and those with nothing to show are left out, except the body text, which is added
// even when empty.
void NodeDetailView::rebuild()
{
    m_title->setText(m_currentNode.title());
    {
        // While blocked, the switch emits nothing, so loading the node's state cannot arrive in
        // setCompleted() as if the user had clicked.
        const QSignalBlocker blocker(m_completion);
        m_completion->setChecked(m_currentNode.completed());
    }
    for (QWidget *section : std::as_const(m_sections)) {
        m_column->removeWidget(section);
        // Hidden at once so old and new sections are not seen together. Deletion waits for the
        // event loop, which keeps a widget alive if the rebuild was started from its own signal.
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();

    // Both dates are required, since buildTimeline() dereferences them without checking.
    if (m_currentNode.startDate() && m_currentNode.endDate())
        addSection(buildTimeline());

    auto *body =
        WidgetStyle::label(m_currentNode.body(), Theme::textFont(bodyPixelSize), Theme::white70);
    body->setObjectName(QStringLiteral("bodyText"));
    body->setWordWrap(true);
    // Text such as "<b>" is shown as typed instead of being read as markup.
    body->setTextFormat(Qt::PlainText);
    addSection(body);

    if (m_currentNode.goal() && !m_currentNode.goal()->isEmpty())
        addSection(buildGoal());

    if (!m_currentNode.tags().isEmpty()) {
        QList<Chip> chips;
        // Without a node the chip becomes a plain label that cannot be clicked.
        for (const QString &tag : m_currentNode.tags())
            chips.append({tag, Theme::white10, std::nullopt});
        addSection(buildChips(QStringLiteral("tagsSection"), QStringLiteral("Tags:"), chips));
    }
    const auto nodeChips = [](const QList<NodeModel> &nodes) {
        QList<Chip> chips;
        for (const NodeModel &node : nodes)
            chips.append({node.title(), nodeColor(node, dependencyChipAlpha), node});
        return chips;
    };
    if (const QList<NodeModel> found = dependencies(); !found.isEmpty()) {
        addSection(buildChips(QStringLiteral("dependenciesSection"), QStringLiteral("Depends on:"),
                              nodeChips(found)));
    }
    if (const QList<NodeModel> found = dependents(); !found.isEmpty()) {
        addSection(buildChips(QStringLiteral("dependentsSection"), QStringLiteral("Dependents:"),
                              nodeChips(found)));
    }
    if (const QList<QString> entries = filesAndFolders(); !entries.isEmpty()) {
        addSection(buildLinks(QStringLiteral("filesSection"), QStringLiteral("Files & Folders:"),
                              entries, false));
    }
    if (const QList<QString> entries = urls(); !entries.isEmpty())
        addSection(
            buildLinks(QStringLiteral("urlsSection"), QStringLiteral("URLs:"), entries, true));
    // The sections determine sizeHint(), so the parent layout has to be told to ask for it again.
    updateGeometry();
}

// With the completion row and the stretch in place count() is 2, so the first section goes to
// position 1 and the next to 2: sections appear in call order. The column widget becomes the
// section's parent, and m_sections only remembers it for the next rebuild.
void NodeDetailView::addSection(QWidget *section)
{
    // Before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, section);
    m_sections.append(section);
}

// Requires both a start and an end date; rebuild() checks this before calling.
QWidget *NodeDetailView::buildTimeline() const
{
    QFrame *frame = box(QStringLiteral("timelineBox"), Theme::cyanTint, Theme::cyanTint);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(padding / 2 + 4, padding / 2 + 4, padding / 2 + 4, padding / 2 + 4);
    row->setSpacing(12);
    row->addWidget(iconLabel(MaterialIcon::calendarToday, Theme::cyanAccent));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto *dates =
        WidgetStyle::label(dateText(*m_currentNode.startDate()) + QStringLiteral("  →  ") +
                               dateText(*m_currentNode.endDate()),
                           Theme::textFont(textPixelSize, QFont::Bold), Theme::white);
    dates->setObjectName(QStringLiteral("timelineDates"));
    auto *duration = WidgetStyle::label(QStringLiteral("Duration: ") +
                                            m_currentNode.formattedDuration().value_or(QString()),
                                        Theme::textFont(textPixelSize), Theme::white70);
    duration->setObjectName(QStringLiteral("timelineDuration"));
    lines->addWidget(dates);
    lines->addWidget(duration);
    row->addLayout(lines, 1);
    return frame;
}

// Outlines the box in the node's colour at reduced opacity and draws the icon at full opacity,
// with no fill.
QWidget *NodeDetailView::buildGoal() const
{
    QFrame *frame =
        box(QStringLiteral("goalBox"), Qt::transparent, nodeColor(m_currentNode, goalBorderAlpha));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(padding / 2 + 4, padding / 2 + 4, padding / 2 + 4, padding / 2 + 4);
    row->setSpacing(12);
    row->addWidget(iconLabel(MaterialIcon::task, nodeColor(m_currentNode)));
    QFont italic = Theme::textFont(textPixelSize);
    italic.setItalic(true);
    auto *goal = WidgetStyle::label(m_currentNode.goal().value_or(QString()), italic, Theme::white);
    goal->setObjectName(QStringLiteral("goalText"));
    goal->setWordWrap(true);
    goal->setTextFormat(Qt::PlainText);
    row->addWidget(goal, 1);
    return frame;
}

// Serves tags and nodes alike: a title above chips that wrap to new lines in a FlowLayout. What a
// chip turns into depends on its node and on the locate callback.
QWidget *NodeDetailView::buildChips(const QString &objectName, const QString &title,
                                    const QList<Chip> &chips)
{
    auto *section = new QWidget;
    section->setObjectName(objectName);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    layout->addWidget(heading(title));
    auto *flow = new FlowLayout(kRowSpacing, kRowSpacing);
    const QFont font = Theme::textFont(textPixelSize - 1);
    for (const Chip &chip : chips) {
        const QString box = QStringLiteral("background-color: %1; border-radius: %2px;"
                                           " padding: 4px 10px;")
                                .arg(WidgetStyle::cssColor(chip.fill))
                                .arg(kChipRadius);
        // Only chips that pass this test become buttons, so locate() can call the callback without
        // checking that it is set.
        if (!chip.node || !m_callbacks.locate) {
            auto *label = WidgetStyle::label(chip.text, font, Theme::white);
            label->setObjectName(QStringLiteral("chip"));
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(QStringLiteral("QLabel#chip { %1 }").arg(box));
            flow->addWidget(label);
            continue;
        }
        // A node's chip is a button: a click (or Enter, Space) shows that node on the canvas.
        auto *button = new QPushButton(chip.text);
        button->setObjectName(QStringLiteral("chip"));
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QStringLiteral("Show on the canvas"));
        // The transparent border reserves its pixel in the resting state, so the chip does not
        // change size when hover or focus colours it. The focus rule comes after the hover rule
        // and wins when both apply.
        button->setStyleSheet(
            QStringLiteral("QPushButton#chip { %1 color: %2; border: 1px solid transparent; }"
                           " QPushButton#chip:hover { border-color: %3; }"
                           " QPushButton#chip:focus { border-color: %4; }")
                .arg(box, WidgetStyle::cssColor(Theme::white),
                     WidgetStyle::cssColor(Theme::white30), WidgetStyle::cssColor(Theme::white)));
        // The node is captured by value because the chip list is gone by the time of the click.
        connect(button, &QPushButton::clicked, this, [this, node = *chip.node] { locate(node); });
        flow->addWidget(button);
    }
    layout->addLayout(flow);
    return section;
}

void NodeDetailView::locate(const NodeModel &node)
{
    // The request outlives the sheet, which closing deletes.
    const auto request = m_callbacks.locate;
    // The sheet closes before the request runs, so it no longer covers the canvas when the node is
    // shown there.
    Navigator::closeDialog(this);
    request(node);
}

// Makes one row per entry, in the given order. `web` selects both the look and the action: web
// rows show the whole address and go to launchUrl(), the others show the display name and go to
// launchFile().
QWidget *NodeDetailView::buildLinks(const QString &objectName, const QString &title,
                                    const QList<QString> &entries, bool web)
{
    auto *section = new QWidget;
    section->setObjectName(objectName);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing / 2);
    layout->addWidget(heading(title));
    for (const QString &entry : entries) {
        LinkRowButton *row = nullptr;
        if (web) {
            row = new LinkRowButton(entry, entry, MaterialIcon::link, Theme::lightBlue, section);
            connect(row, &LinkRowButton::clicked, this, [this, entry] { launchUrl(entry); });
        } else {
            // Classified again because filesAndFolders() returns only the strings, while the row
            // also needs the kind and the display name.
            const std::optional<LinkEntry> link = LinkEntry::classify(entry);
            const QString name = link ? link->displayName : entry;
            const bool folder = link && link->kind == LinkEntry::Kind::folder;
            row = new LinkRowButton(entry, name,
                                    folder ? MaterialIcon::folder : MaterialIcon::insertDriveFile,
                                    folder ? Theme::orange : Theme::grey, section);
            connect(row, &LinkRowButton::clicked, this,
                    [this, entry, name] { launchFile(entry, name); });
        }
        layout->addWidget(row);
    }
    return section;
}

// Changes the node on show but not m_givenNode, which is how setInputs() can tell a repeated old
// value from a new one. The owner learns of the change through the callback.
void NodeDetailView::setCompleted(bool completed)
{
    m_currentNode = m_currentNode.withCompleted(completed);
    if (m_callbacks.completionChanged)
        m_callbacks.completionChanged(m_currentNode);
    const QSignalBlocker blocker(m_completion);
    // Read back from the node instead of taken from the argument: the callback may have passed
    // other inputs through setInputs() in the meantime.
    m_completion->setChecked(m_currentNode.completed());
}

void NodeDetailView::showDeleteConfirmDialog()
{
    AlertDialog *dialog =
        AlertDialog::confirm(QStringLiteral("Confirm Delete"),
                             QStringLiteral("Are you sure you want to delete \"") +
                                 m_currentNode.title() + QStringLiteral("\"?"),
                             QStringLiteral("Delete"),
                             [view = QPointer<NodeDetailView>(this), shown = m_currentNode,
                              request = m_callbacks.remove] {
                                 // The node may have changed while the question was open, so the
                                 // view's present node is preferred; the copy taken when the
                                 // question was asked serves if the view is gone.
                                 const NodeModel node = view ? view->m_currentNode : shown;
                                 Navigator::closeDialog(view);
                                 // Both the request and the node are copies held here, so they
                                 // remain usable after the view has closed.
                                 if (request)
                                     request(node);
                             });
    if (dialog)
        dialog->setObjectName(QStringLiteral("ConfirmDeleteDialog"));
}

// Separates two failures for the user: a path that does not exist, and an existing one that could
// not be opened.
void NodeDetailView::launchFile(const QString &entry, const QString &name)
{
    // fromLocalFile() also escapes characters such as "#" or "%" in a path, which parsing it as a
    // plain address would misread.
    const QUrl address = QUrl::fromLocalFile(entry);
    if (!address.isValid() || !QFileInfo::exists(entry)) {
        showBanner(
            this, QStringLiteral("Could not open \"") + name + QStringLiteral("\"\nDoes it exist?"),
            Banner::defaultDurationMs, BannerIcon{MaterialIcon::error, Theme::greyDark},
            Theme::bannerDarkText);
        return;
    }
    Launcher *launcher = Services::launcher();
    // A missing launcher and a refused open end in the same banner.
    if (!launcher || !launcher->open(address)) {
        showBanner(this,
                   QStringLiteral("Could not open \"") + name +
                       QStringLiteral("\". No app associated."),
                   Banner::defaultDurationMs, BannerIcon{MaterialIcon::warning});
    }
}

// A malformed address is dropped without a banner. A well-formed one that the launcher cannot
// open, or the lack of a launcher, is reported.
void NodeDetailView::launchUrl(const QString &entry)
{
    // Strict parsing rejects a faulty entry instead of repairing it, so what is opened is the
    // address as stored.
    const QUrl address(entry, QUrl::StrictMode);
    if (!address.isValid())
        return;
    Launcher *launcher = Services::launcher();
    if (launcher && launcher->canOpen(address)) {
        launcher->open(address);
        return;
    }
    showBanner(this, QStringLiteral("Could not launch URL: ") + entry, Banner::defaultDurationMs,
               BannerIcon{MaterialIcon::linkOff});
}

} // namespace nodara
