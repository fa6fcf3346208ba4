/*
 * Shows the form for creating a node or editing an existing one, and hands the finished node out
 * through the saved signal. The constructor builds the sections, then fills them from m_fields,
 * the working copy the form object supplies. Clicks on tags, colours, dates and file links change
 * m_fields at once, while typed text, the connection switch and ticked dependencies stay in their
 * widgets until currentFields gathers them. On submit the form object turns the gathered fields
 * into errors, shown while the dialog stays open, or into a node, which is emitted before the
 * dialog closes.
 */
#include "dialogs/node_editor_dialog.h"

#include "dialogs/color_swatch.h"
#include "dialogs/date_range_picker.h"
#include "dialogs/dependency_list_model.h"
#include "dialogs/file_link_row.h"
#include "dialogs/file_or_folder_picker.h"
#include "render/theme.h"
#include "rules/date_text.h"
#include "rules/node_index.h"
#include "shell/flow_layout.h"
#include "shell/glyph_icon.h"
#include "shell/navigator.h"
#include "shell/search_magnifier.h"
#include "shell/toggle_switch.h"
#include "shell/widget_style.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace nodara {

namespace {

// The form box, the file rows, the dependency list and sizeHint share this width, so the rows fill
// the column and the height is measured for the width really used.
constexpr int kFormWidth = 250;
constexpr int kSectionSpacing = 12;
constexpr int kLabelPixelSize = 13;
constexpr int kFieldPixelSize = 14;
constexpr int kErrorPixelSize = 12;
// Lines of text visible at once in the content field; its height is fixed, so longer text scrolls
// inside it.
constexpr int kContentLines = 4;
constexpr int kChipSpacing = 8;
constexpr int kSwatchSpacing = 10;
constexpr int kDateIconPixelSize = 20;
constexpr int kSmallIconPixelSize = 16;
constexpr int kDependencyListHeight = 300;
// Days added to today for the range proposed when no complete one is set: opened on 1 March, the
// picker starts with 1 to 15 March.
constexpr int kDefaultRangeDays = 14;
// Room kept free above and below the dialog when the window is short.
constexpr int kWindowMargin = 24;

QLabel *sectionLabel(const QString &text)
{
    return WidgetStyle::label(text, Theme::textFont(kLabelPixelSize, QFont::Medium),
                              Theme::greyLight);
}

// The name goes only to accessibility tools; the visible label comes from section(), so callers
// pass the same text to both.
QLineEdit *lineField(const QString &name, const QString &hint = {})
{
    auto *field = new QLineEdit;
    field->setProperty("role", QStringLiteral("outlined"));
    field->setFont(Theme::textFont(kFieldPixelSize));
    field->setPlaceholderText(hint);
    field->setAccessibleName(name);
    return field;
}

// Local midnight as microseconds since the epoch; QDateTime counts milliseconds, hence the factor
// 1000. In a zone one hour ahead of UTC, 2 January 1970 gives 82,800,000 ms and so 82,800,000,000
// µs. pickDateRange turns the value back into a day with localDate().
DateTime localMidnight(QDate date)
{
    return DateTime::fromMicrosecondsSinceEpoch(
        QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch() * 1000, false);
}

struct PaletteColor {
    QColor color;
    QString name;
};

// The colours offered, in order. A new node's colour until one is picked, deep purple, is not
// among them.
const QList<PaletteColor> &nodeColors()
{
    // Built on the first call and shared afterwards; buildColors takes a copy before it puts an
    // extra colour in front.
    static const QList<PaletteColor> colors{
        {Theme::deepPurpleAccent, QStringLiteral("Deep Purple Accent")},
        {Theme::teal, QStringLiteral("Teal")},
        {Theme::blueGrey, QStringLiteral("Blue Grey")},
        {Theme::orangePrimary, QStringLiteral("Orange")},
        {Theme::pink, QStringLiteral("Pink")},
        {Theme::brown, QStringLiteral("Brown")},
        {Theme::indigo, QStringLiteral("Indigo")},
        {Theme::red, QStringLiteral("Red")},
    };
    return colors;
}

// The dependency rows tick and untick wherever they are clicked, not only on the box.
class WholeRowCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Handles a left-button release anywhere in the row itself and leaves other events to the base
    // class, so the space key still toggles. A handled release must not reach the base class as
    // well: over the box it would toggle a second time and undo the first.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton &&
                option.rect.contains(mouse->position().toPoint()) &&
                (index.flags() & Qt::ItemIsUserCheckable)) {
                const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                // The model decides whether the new state is taken, and its answer is returned as
                // the event's result.
                return model->setData(index, checked ? Qt::Unchecked : Qt::Checked,
                                      Qt::CheckStateRole);
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};

// Style sheet rules that select on a dynamic property are matched when a widget is polished, so a
// property changed later shows only after this.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// The base class is initialised first, so the title can still read `form` before it is moved into
// m_form. m_fields is computed from m_form, which means m_form must be declared ahead of it. Deep
// purple is the colour passed on as the default.
NodeEditorDialog::NodeEditorDialog(NodeForm form, const QList<QString> &availableTags,
                                   const QList<NodeModel> &nodes, QWidget *parent)
    : AlertDialog(form.isEditMode() ? QStringLiteral("Edit Node") : QStringLiteral("Create Node"),
                  parent),
      m_form(std::move(form)), m_nodes(nodes),
      m_fields(m_form.initialFields(Theme::deepPurple.rgba()))
{
    m_formBox = new QWidget;
    m_formBox->setFixedWidth(kFormWidth);
    auto *sections = new QVBoxLayout(m_formBox);
    // Room below the last row, so that scrolled to the end it stands clear of the edge.
    sections->setContentsMargins(0, 0, 0, kSectionSpacing);
    sections->setSpacing(kSectionSpacing);

    m_titleField = lineField(QStringLiteral("Node Title"));
    sections->addWidget(section(QStringLiteral("Node Title"), m_titleField, &m_titleError));
    m_goalField = lineField(QStringLiteral("Goal (Optional)"),
                            QStringLiteral("What is the purpose of this node?"));
    sections->addWidget(section(QStringLiteral("Goal (Optional)"), m_goalField));
    sections->addWidget(section(QStringLiteral("Timeline / Duration (Optional)"), buildDateBox()));

    m_contentField = new QPlainTextEdit;
    m_contentField->setFont(Theme::textFont(kFieldPixelSize));
    m_contentField->setAccessibleName(QStringLiteral("Content"));
    // Tab moves on to the next field instead of typing a tab character, so the form can be walked
    // through by keyboard.
    m_contentField->setTabChangesFocus(true);
    const QMargins textMargins = m_contentField->contentsMargins();
    // Text lines plus what surrounds them: with a line spacing of 17, a document margin of 4, no
    // contents margins and a frame width of 1, this is 4 * 17 + 8 + 0 + 2 = 78 pixels. Leaving out
    // a part would cut into the last line.
    m_contentField->setFixedHeight(
        kContentLines * QFontMetrics(m_contentField->font()).lineSpacing() +
        int(2 * m_contentField->document()->documentMargin()) + textMargins.top() +
        textMargins.bottom() + 2 * m_contentField->frameWidth());
    sections->addWidget(section(QStringLiteral("Content"), m_contentField, &m_contentError));

    m_urlField = lineField(QStringLiteral("URL (Optional)"), QStringLiteral("https://example.com"));
    // Only a hint to input methods such as on-screen keyboards; other text can still be typed, and
    // a problem with it is reported in m_urlError on submit.
    m_urlField->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    sections->addWidget(section(QStringLiteral("URL (Optional)"), m_urlField, &m_urlError));

    // A project without tags has nothing to offer here: no empty heading.
    if (!availableTags.isEmpty())
        sections->addWidget(section(QStringLiteral("Tags"), buildTags(availableTags)));
    sections->addWidget(section(QStringLiteral("Color"), buildColors()));
    sections->addWidget(section(QStringLiteral("Link File / Folder (Optional)"), buildFileLinks()));
    // The switch exists only when creating a node. Code that reads m_connectionSwitch has to test
    // for edit mode or for null first.
    if (!isEditMode())
        sections->addWidget(buildConnectionRow());
    sections->addWidget(buildDependenciesSection());
    sections->addStretch(1);

    // The scroll area is kept because sizeHint swaps its height for the full height of the form.
    m_scroll = addScrollingBody(m_formBox);

    QPushButton *cancel = addAction(QStringLiteral("Cancel"));
    QPushButton *submitButton =
        addAction(isEditMode() ? QStringLiteral("Update Node") : QStringLiteral("Create Node"),
                  QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, &NodeEditorDialog::closeDialog);
    connect(submitButton, &QPushButton::clicked, this, &NodeEditorDialog::submit);

    // From here on the widgets hold the text; the copies in m_fields are not updated while the
    // user types. The refresh calls need the widgets built above, so they come last.
    m_titleField->setText(m_fields.title);
    m_goalField->setText(m_fields.goal);
    m_contentField->setPlainText(m_fields.content);
    m_urlField->setText(m_fields.url);
    refreshDateBox();
    refreshSwatches();
    refreshFileLinks();
    refreshDependenciesVisibility();

    // Giving focus to the dialog as a whole puts the cursor in the title field.
    setFocusProxy(m_titleField);
}

// Returns the dialog already shown, so the caller can connect to saved and set the loop check on
// it; without a navigator nothing is created and the result is null.
NodeEditorDialog *NodeEditorDialog::open(NodeForm form, const QList<QString> &availableTags,
                                         const QList<NodeModel> &nodes)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new NodeEditorDialog(std::move(form), availableTags, nodes);
    navigator->showDialog(dialog);
    dialog->m_titleField->setFocus(Qt::OtherFocusReason);
    return dialog;
}

// Ticks the dependencies the edited node already has. The fields carry ids only, while the list
// model takes whole nodes, so each id is looked up in m_nodes.
void NodeEditorDialog::loadDependencies()
{
    // The first node with each id, in the order of the ids; ids of no node are dropped.
    const QList<QString> &ids = m_fields.dependencies;
    QList<NodeModel> resolved;
    // Building the index costs a pass over the nodes, so it is skipped when there is no id to look
    // up.
    if (!ids.isEmpty()) {
        const NodeIndex index(m_nodes);
        for (const QString &id : ids) {
            if (const NodeModel *found = index.find(m_nodes, id))
                resolved.append(*found);
        }
    }
    m_dependencies->setSelectedNodes(resolved);
}

// Stacks a label, the field and, if `error` is given, a hidden label for a message, whose pointer
// is written back through `error`. A caller that passes none has no place for messages; showErrors
// relies on the title, content and URL sections having one.
QWidget *NodeEditorDialog::section(const QString &label, QWidget *field, QLabel **error)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel *title = sectionLabel(label);
    title->setBuddy(field);
    layout->addWidget(title);
    layout->addWidget(field);
    if (error) {
        *error = WidgetStyle::label(QString(), Theme::textFont(kErrorPixelSize), Theme::red);
        (*error)->setWordWrap(true);
        (*error)->hide();
        layout->addWidget(*error);
    }
    return box;
}

// The whole box is one button with labels laid out inside it, so a click beside or on the texts
// opens the picker. The clear button lies on top and takes its own clicks, which therefore do not
// open the picker too.
QWidget *NodeEditorDialog::buildDateBox()
{
    m_dateButton = new QPushButton;
    m_dateButton->setProperty("role", QStringLiteral("dateBox"));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(m_dateButton);
    layout->setContentsMargins(12, 8, 4, 8);
    layout->setSpacing(10);

    m_dateIcon = WidgetStyle::label(Theme::glyph(MaterialIcon::dateRange),
                                    Theme::iconFont(kDateIconPixelSize), Theme::greyLight);
    layout->addWidget(m_dateIcon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_dateLabel = WidgetStyle::label(QString(), Theme::textFont(kFieldPixelSize), Theme::white);
    m_durationLabel =
        WidgetStyle::label(QString(), Theme::textFont(kErrorPixelSize), Theme::greyLight);
    lines->addWidget(m_dateLabel);
    // The clear button sits on the duration's line, so that the dates have the box's whole
    // width: the widest range ("Dec 17, 2026 - Dec 24, 2027") would not fit beside it.
    auto *durationLine = new QHBoxLayout;
    durationLine->setSpacing(0);
    durationLine->addWidget(m_durationLabel);
    // Never empty, also while both its widgets are hidden: an empty line would cap the texts'
    // width at nothing and push them aside.
    durationLine->addStretch(1);
    lines->addLayout(durationLine);
    layout->addLayout(lines, 1);
    // Taps on the texts are taps on the box.
    for (QWidget *part : {static_cast<QWidget *>(m_dateIcon), static_cast<QWidget *>(m_dateLabel),
                          static_cast<QWidget *>(m_durationLabel)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_clearDates = new QToolButton;
    m_clearDates->setProperty("role", QStringLiteral("icon"));
    m_clearDates->setIcon(glyphIcon(MaterialIcon::close, kSmallIconPixelSize, Theme::greyLight));
    m_clearDates->setToolTip(QStringLiteral("Clear Dates"));
    m_clearDates->setAccessibleName(m_clearDates->toolTip());
    m_clearDates->setCursor(Qt::PointingHandCursor);
    durationLine->addWidget(m_clearDates, 0, Qt::AlignVCenter);

    connect(m_dateButton, &QPushButton::clicked, this, &NodeEditorDialog::pickDateRange);
    connect(m_clearDates, &QToolButton::clicked, this, &NodeEditorDialog::clearDates);
    return m_dateButton;
}

// Tags the node has but the project does not offer get no chip; nothing here removes them from
// m_fields.tags, so they are submitted unchanged.
QWidget *NodeEditorDialog::buildTags(const QList<QString> &availableTags)
{
    auto *chips = new QWidget;
    auto *layout = new FlowLayout(kChipSpacing, kChipSpacing, chips);
    for (const QString &tag : availableTags) {
        auto *chip = new QPushButton(tag, chips);
        chip->setProperty("role", QStringLiteral("chip"));
        chip->setCheckable(true);
        // Set before the connection below is made: otherwise ticking a tag the node already has
        // would append it a second time.
        chip->setChecked(m_fields.tags.contains(tag));
        chip->setFont(Theme::textFont(kLabelPixelSize));
        chip->setCursor(Qt::PointingHandCursor);
        // The list follows the order of the clicks: with tags a and b, unticking a and ticking it
        // again leaves b, a.
        connect(chip, &QPushButton::toggled, this, [this, tag](bool selected) {
            if (selected)
                m_fields.tags.append(tag);
            else
                m_fields.tags.removeOne(tag);
        });
        layout->addWidget(chip);
    }
    return chips;
}

QWidget *NodeEditorDialog::buildColors()
{
    auto *swatches = new QWidget;
    auto *layout = new FlowLayout(kSwatchSpacing, kSwatchSpacing, swatches);
    // A colour none of the swatches offers (the default of a new node, a file's own) is shown
    // first and marked, so the node's colour can be seen and chosen again.
    QList<PaletteColor> offered = nodeColors();
    // The comparison covers alpha too, so an offered colour with a different opacity counts as not
    // offered. A new node gets no extra swatch, and its default colour leaves all swatches
    // unmarked until one is clicked.
    if (isEditMode() &&
        std::none_of(offered.cbegin(), offered.cend(), [this](const PaletteColor &entry) {
            return entry.color.rgba() == m_fields.color;
        }))
        offered.prepend({QColor::fromRgba(m_fields.color), QStringLiteral("Current Colour")});
    for (const PaletteColor &entry : std::as_const(offered)) {
        auto *swatch = new ColorSwatch(entry.color, entry.name, swatches);
        // Swatches do not know of each other; the click stores the colour, and refreshSwatches
        // then moves the mark by comparing each one with it.
        connect(swatch, &ColorSwatch::clicked, this, [this, swatch] {
            m_fields.color = swatch->color().rgba();
            refreshSwatches();
        });
        layout->addWidget(swatch);
        m_swatches.append(swatch);
    }
    return swatches;
}

QWidget *NodeEditorDialog::buildFileLinks()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The rows have a layout of their own, so refreshFileLinks can empty and refill it without
    // touching the add button below.
    m_fileLinkRows = new QVBoxLayout;
    m_fileLinkRows->setSpacing(2);
    layout->addLayout(m_fileLinkRows);
    auto *addFile = new QPushButton(glyphIcon(MaterialIcon::add, kSmallIconPixelSize, Theme::white),
                                    QStringLiteral("Add File or Folder"));
    addFile->setProperty("role", QStringLiteral("outlined"));
    addFile->setFont(Theme::textFont(kLabelPixelSize, QFont::Medium));
    addFile->setCursor(Qt::PointingHandCursor);
    connect(addFile, &QPushButton::clicked, this, &NodeEditorDialog::addFileLink);
    layout->addWidget(addFile);
    return box;
}

QWidget *NodeEditorDialog::buildConnectionRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString text = QStringLiteral("Create Initial Connection");
    QLabel *label = WidgetStyle::label(text, Theme::textFont(kFieldPixelSize), Theme::white);
    m_connectionSwitch = new ToggleSwitch(Theme::blueAccent);
    m_connectionSwitch->setAccessibleName(text);
    label->setBuddy(m_connectionSwitch);
    layout->addWidget(label, 1);
    layout->addWidget(m_connectionSwitch);
    // The slot takes no argument and asks the switch for its state, which lets the constructor
    // call it directly for the first display.
    connect(m_connectionSwitch, &ToggleSwitch::toggled, this,
            &NodeEditorDialog::refreshDependenciesVisibility);
    return row;
}

// Creates m_dependencies, which setNodes, setLoopCheck and currentFields use without a null test,
// so this has to run in edit and create mode alike. The candidates are handed over before the
// existing dependencies are ticked.
QWidget *NodeEditorDialog::buildDependenciesSection()
{
    m_dependenciesSection = new QWidget;
    auto *layout = new QVBoxLayout(m_dependenciesSection);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(sectionLabel(QStringLiteral("Depends on (Optional)")));

    auto *search = new QLineEdit;
    search->setProperty("role", QStringLiteral("outlined"));
    search->setFont(Theme::textFont(kFieldPixelSize));
    search->setPlaceholderText(QStringLiteral("Search dependencies..."));
    search->setAccessibleName(QStringLiteral("Search dependencies"));
    addSearchMagnifier(*search, kDateIconPixelSize, Theme::greyLight);
    layout->addWidget(search);

    // Owned by the dialog, because a view does not take ownership of its model.
    m_dependencies = new DependencyListModel(this);
    refreshCandidates();
    if (isEditMode())
        loadDependencies();

    auto *list = new QListView;
    list->setAccessibleName(QStringLiteral("Depends on (Optional)"));
    // The list scrolls within this fixed size, so a project with many nodes does not stretch the
    // form.
    list->setFixedSize(kFormWidth, kDependencyListHeight);
    // Every row is as high as the first: the view never measures rows it does not show.
    list->setUniformItemSizes(true);
    list->setFont(Theme::textFont(kFieldPixelSize));
    list->setModel(m_dependencies);
    // A view does not own its delegate either; the list is made its parent so that both go
    // together.
    list->setItemDelegate(new WholeRowCheckDelegate(list));
    layout->addWidget(list);

    connect(search, &QLineEdit::textChanged, m_dependencies, &DependencyListModel::setFilterText);
    return m_dependenciesSection;
}

// Replaces the known nodes while the dialog is open. Typed text and m_fields are left alone; a
// later submit checks new ids against this list.
void NodeEditorDialog::setNodes(const QList<NodeModel> &nodes)
{
    m_nodes = nodes;
    refreshCandidates();
}

void NodeEditorDialog::setLoopCheck(
    std::function<std::optional<QString>(const NodeModel &candidate)> check)
{
    m_dependencies->setLoopCheck(std::move(check));
}

// In edit mode the model is also told the id of the node being edited; a new node has none yet,
// and m_form.node() must not be dereferenced for it.
void NodeEditorDialog::refreshCandidates()
{
    m_dependencies->setNodes(m_nodes, isEditMode() ? m_form.node()->id() : QString());
}

void NodeEditorDialog::refreshDependenciesVisibility()
{
    // Edit mode is tested first because there is no switch to ask then. Hiding the section does
    // not clear its ticks: currentFields still lists them, together with the switch's state.
    const bool shown = isEditMode() || m_connectionSwitch->isChecked();
    m_dependenciesSection->setVisible(shown);
    // The dialog grows or shrinks with the section.
    if (layout())
        layout()->invalidate();
}

void NodeEditorDialog::refreshDateBox()
{
    // A throwaway node, used only to let the model's own rule work out the duration from the two
    // dates.
    NodeModel range;
    range.setStartDate(m_fields.startDate);
    range.setEndDate(m_fields.endDate);
    // Absent unless both dates are set.
    const std::optional<QString> duration = range.formattedDuration();
    const bool complete = duration.has_value();
    // Both dates can be dereferenced here, since a duration exists only when both are set. With
    // one date missing the box shows the prompt, as if there were none.
    const QString text = complete ? dateText(*m_fields.startDate) + QStringLiteral(" - ") +
                                        dateText(*m_fields.endDate)
                                  : QStringLiteral("Select Date Range");
    m_dateLabel->setText(text);
    m_dateButton->setAccessibleName(text);
    m_durationLabel->setText(complete ? QStringLiteral("Duration: ") + *duration : QString());
    m_durationLabel->setVisible(complete);
    m_clearDates->setVisible(complete);
    WidgetStyle::setTextColor(m_dateIcon, complete ? Theme::blueAccent : Theme::greyLight);
    // The style sheet sees the new value only through the repolish that follows.
    m_dateButton->setProperty("accent", complete);
    repolish(m_dateButton);
    // A push button sizes itself by its own text and icon, not by a layout placed in it, so the
    // height is taken from the layout. It is set again here because the duration line comes and
    // goes.
    m_dateButton->setMinimumHeight(m_dateButton->layout()->sizeHint().height());
}

void NodeEditorDialog::refreshSwatches()
{
    for (ColorSwatch *swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->color().rgba() == m_fields.color);
}

// Throws all rows away and builds them anew from m_fields.fileLinks, which alone says what is
// linked; change the list first, then call this.
void NodeEditorDialog::refreshFileLinks()
{
    while (QLayoutItem *item = m_fileLinkRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden at once to keep it from
            // showing among the new ones.
            row->hide();
            // A row may be going because its own button was pressed.
            row->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete the widget it
        // held.
        delete item;
    }
    for (const QString &entry : std::as_const(m_fields.fileLinks)) {
        auto *row = new FileLinkRow(entry, kFormWidth);
        // Removal goes by value and takes one entry: if the same path was added twice, one row
        // remains.
        connect(row, &FileLinkRow::removeRequested, this, [this](const QString &link) {
            m_fields.fileLinks.removeOne(link);
            refreshFileLinks();
        });
        m_fileLinkRows->addWidget(row);
    }
    if (layout())
        layout()->invalidate();
}

void NodeEditorDialog::pickDateRange()
{
    QDate start;
    QDate end;
    // A stored range is offered again only if it is complete; a single date is ignored in favour
    // of the default range.
    if (m_fields.startDate && m_fields.endDate) {
        start = m_fields.startDate->localDate();
        end = m_fields.endDate->localDate();
    } else {
        // Read once, so both ends come from the same day even when midnight passes between the two
        // lines.
        const QDateTime now = QDateTime::currentDateTime();
        start = now.date();
        end = now.addDays(kDefaultRangeDays).date();
    }
    // The picker answers later, and this dialog may be gone by then; the QPointer is null in that
    // case and the answer is dropped.
    DateRangePicker::open(start, end,
                          [dialog = QPointer<NodeEditorDialog>(this)](QDate from, QDate to) {
                              if (dialog)
                                  dialog->setDateRange(from, to);
                          });
}

// Sets both dates together, as clearDates removes both, so neither leaves half a range. The end is
// stored as the midnight that begins the last day.
void NodeEditorDialog::setDateRange(QDate start, QDate end)
{
    m_fields.startDate = localMidnight(start);
    m_fields.endDate = localMidnight(end);
    refreshDateBox();
}

void NodeEditorDialog::clearDates()
{
    m_fields.startDate.reset();
    m_fields.endDate.reset();
    refreshDateBox();
}

void NodeEditorDialog::addFileLink()
{
    FileOrFolderPicker::open([dialog = QPointer<NodeEditorDialog>(this)](const QString &path) {
        if (!dialog)
            return;
        // Appended without a look for duplicates, so picking a path twice lists it twice.
        dialog->m_fields.fileLinks.append(path);
        dialog->refreshFileLinks();
    });
}

// Starts from m_fields for tags, colour, dates and file links, then overwrites what lives in
// widgets. A new text field must be read here too, or its starting value would be submitted.
// m_fields itself stays as it is, so a failed submit can be repeated.
NodeFormFields NodeEditorDialog::currentFields() const
{
    NodeFormFields fields = m_fields;
    fields.title = m_titleField->text();
    fields.goal = m_goalField->text();
    fields.content = m_contentField->toPlainText();
    fields.url = m_urlField->text();
    // False in edit mode, where there is no switch.
    fields.initialConnection = m_connectionSwitch && m_connectionSwitch->isChecked();
    // The copied ids are those the form started with; kept, they would bring back dependencies the
    // user has unticked and double the others.
    fields.dependencies.clear();
    for (const NodeModel &node : m_dependencies->selectedNodes())
        fields.dependencies.append(node.id());
    return fields;
}

// Sets all three messages on each call, and an empty one hides its label, so errors from an
// earlier attempt disappear once they are mended. An empty NodeFormErrors clears them all.
void NodeEditorDialog::showErrors(const NodeFormErrors &errors)
{
    const std::pair<QLabel *, const QString *> shown[] = {
        {m_titleError, &errors.title},
        {m_contentError, &errors.content},
        {m_urlError, &errors.url},
    };
    for (const auto &[label, text] : shown) {
        label->setText(*text);
        label->setVisible(!text->isEmpty());
    }
    if (layout())
        layout()->invalidate();
}

void NodeEditorDialog::submit()
{
    // A new node's id must be no node's id; the index is built only when one is asked for.
    std::optional<NodeIndex> index;
    // The callback says whether an id is taken. The first question builds the index from m_nodes,
    // and further questions in the same submit reuse it.
    const auto result = m_form.submit(currentFields(), [this, &index](const QString &id) {
        if (!index)
            index.emplace(m_nodes);
        return index->contains(id);
    });
    if (const auto *errors = std::get_if<NodeFormErrors>(&result)) {
        showErrors(*errors);
        // The keyboard goes to the first field that needs the user.
        if (!errors->title.isEmpty())
            m_titleField->setFocus(Qt::OtherFocusReason);
        else if (!errors->content.isEmpty())
            m_contentField->setFocus(Qt::OtherFocusReason);
        else if (!errors->url.isEmpty())
            m_urlField->setFocus(Qt::OtherFocusReason);
        // The dialog stays open with its input untouched, and nothing is emitted.
        return;
    }
    showErrors({});
    // Emitted before closing, so directly connected receivers get the node while the dialog is
    // still open.
    emit saved(std::get<NodeModel>(result));
    closeDialog();
}

// Shared by Cancel and a successful submit; it emits nothing itself, so cancelling leaves the
// caller without a node.
void NodeEditorDialog::closeDialog()
{
    Navigator::closeDialog(this);
}

QSize NodeEditorDialog::sizeHint() const
{
    // As wide as the form with its scroll bar; as high as all of it, as far as the window lets.
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a scroll bar of 16, margins of 24 and a frame of 1 this is 250 + 16 + 48 + 2 = 316, or
    // the layout's own width if that is larger, for instance because of the buttons. Without the
    // scroll bar's share the bar would cover part of the form.
    const int width =
        qMax(kFormWidth + scrollBar + margins.left() + margins.right() + 2 * frameWidth(),
             layout()->sizeHint().width());
    // Chips and error texts wrap, so the height depends on the width. The result is -1 if the
    // form's layout has no such dependency, and the plain size hint is used then.
    const int formHeight = m_formBox->heightForWidth(kFormWidth);
    // Takes the scroll area's hint out and puts the form's full height in: a layout of 400 with a
    // scroll area of 250 and a form of 900 gives 1050. In a parent 800 high this is capped at 800
    // - 48 = 752 and the form scrolls; without a parent there is no cap.
    int height = layout()->sizeHint().height() - m_scroll->sizeHint().height() +
                 (formHeight > 0 ? formHeight : m_formBox->sizeHint().height());
    if (parentWidget())
        height = qMin(height, parentWidget()->height() - 2 * kWindowMargin);
    return {width, height};
}

} // namespace nodara
