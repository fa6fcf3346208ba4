/*
 * Holds the node form from its first fill to the finished NodeModel. The constructor copies an
 * edited node's values into members, builds the sections from them, then fills the text fields and
 * runs the refresh functions. Tags, colour, dates and file links live in members: handlers change
 * the member, and where the display must follow, a refresh function redraws it. Texts and ticked
 * dependencies stay in their widgets and model until submission. submit() then runs validate(),
 * buildNode(), the save callback and closeDialog(), in that order.
 */
#include "dialogs/create_node_modal.h"

#include "dialogs/color_swatch.h"
#include "dialogs/date_range_picker.h"
#include "dialogs/dependency_list_model.h"
#include "dialogs/file_link_row.h"
#include "dialogs/file_or_folder_picker.h"
#include "rules/date_text.h"
#include "rules/node_index.h"
#include "shell/flow_layout.h"
#include "shell/glyph_icon.h"
#include "shell/navigator.h"
#include "shell/search_magnifier.h"
#include "shell/theme.h"
#include "shell/toggle_switch.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

constexpr int kSectionSpacing = 12;
constexpr int kLabelPixelSize = 13;
constexpr int kFieldPixelSize = 14;
constexpr int kErrorPixelSize = 12;
constexpr int kContentLines = 4;
constexpr int kChipSpacing = 8;
constexpr int kSwatchSpacing = 10;
constexpr int kDateIconPixelSize = 20;
constexpr int kSmallIconPixelSize = 16;
constexpr int kDependencyListHeight = 300;
// Days from today to the proposed end when no complete range is set: 20 January proposes 3
// February.
constexpr int kDefaultRangeDays = 14;
// Room kept free above and below the dialog when the window is short.
constexpr int kWindowMargin = 24;

QLabel *sectionLabel(const QString &text)
{
    return Theme::label(text, Theme::textFont(kLabelPixelSize, QFont::Medium), Theme::greyLight);
}

// The field is made without a parent; adding it to a layout in section() gives it one. The name
// goes to accessibility separately because the hint may be empty.
QLineEdit *lineField(const QString &name, const QString &hint = {})
{
    auto *field = new QLineEdit;
    field->setProperty("role", QStringLiteral("outlined"));
    field->setFont(Theme::textFont(kFieldPixelSize));
    field->setPlaceholderText(hint);
    field->setAccessibleName(name);
    return field;
}

// Qt counts milliseconds and DateTime is fed microseconds, hence the factor 1000. The instant is
// midnight on the user's clock: at UTC+2, 10 May becomes 9 May 22:00 UTC, so reading it back needs
// localDate(), as pickDateRange() does.
DateTime localMidnight(QDate date)
{
    return DateTime::fromMicrosecondsSinceEpoch(
        QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch() * 1000, false);
}

// A style sheet rule that selects on a dynamic property is not evaluated again when the property
// changes. Removing and reapplying the style forces that.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<CreateNodeModal::PaletteColor> &CreateNodeModal::palette()
{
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

CreateNodeModal::CreateNodeModal(QPointF position, const QList<QString> &availableTags,
                                 const std::optional<NodeModel> &node,
                                 const QList<NodeModel> &nodes, SaveCallback save, QWidget *parent)
    : AlertDialog(node ? QStringLiteral("Edit Node") : QStringLiteral("Create Node"), parent),
      m_position(position), m_node(node), m_nodes(nodes), m_save(std::move(save)),
      m_color(Theme::deepPurple.rgba())
{
    // Must come before the sections are built: buildTags() reads m_tags to decide which chips
    // start checked.
    initializeFormFields();

    m_form = new QWidget;
    m_form->setFixedWidth(formWidth);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(kSectionSpacing);

    m_titleField = lineField(QStringLiteral("Node Title"));
    form->addWidget(section(QStringLiteral("Node Title"), m_titleField, &m_titleError));
    m_goalField = lineField(QStringLiteral("Goal (Optional)"),
                            QStringLiteral("What is the purpose of this node?"));
    form->addWidget(section(QStringLiteral("Goal (Optional)"), m_goalField));
    form->addWidget(section(QStringLiteral("Timeline / Duration (Optional)"), buildDateBox()));

    m_contentField = new QPlainTextEdit;
    m_contentField->setFont(Theme::textFont(kFieldPixelSize));
    m_contentField->setAccessibleName(QStringLiteral("Content"));
    // Without this, Tab would type a tab character and keyboard users could not leave the field.
    m_contentField->setTabChangesFocus(true);
    // Fixes the height at kContentLines lines of text plus everything around them. With a line
    // spacing of 18 and a document margin of 4, the text part is 4 * 18 + 2 * 4 = 80 pixels,
    // before the margins and frame are added. Longer text scrolls inside the field.
    const QMargins textMargins = m_contentField->contentsMargins();
    m_contentField->setFixedHeight(
        kContentLines * QFontMetrics(m_contentField->font()).lineSpacing() +
        int(2 * m_contentField->document()->documentMargin()) + textMargins.top() +
        textMargins.bottom() + 2 * m_contentField->frameWidth());
    form->addWidget(section(QStringLiteral("Content"), m_contentField, &m_contentError));

    m_urlField = lineField(QStringLiteral("URL (Optional)"), QStringLiteral("https://example.com"));
    m_urlField->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    form->addWidget(section(QStringLiteral("URL (Optional)"), m_urlField, &m_urlError));

    form->addWidget(section(QStringLiteral("Tags"), buildTags(availableTags)));
    form->addWidget(section(QStringLiteral("Color"), buildColors()));
    form->addWidget(section(QStringLiteral("Link File / Folder (Optional)"), buildFileLinks()));
    // In edit mode the row is left out and m_connectionSwitch stays null, so code that reads the
    // switch has to test isEditMode() first.
    if (!isEditMode())
        form->addWidget(buildConnectionRow());
    form->addWidget(buildDependenciesSection());
    form->addStretch(1);

    m_scroll = addScrollingBody(m_form);

    m_cancel = addAction(QStringLiteral("Cancel"));
    m_submit =
        addAction(isEditMode() ? QStringLiteral("Update Node") : QStringLiteral("Create Node"),
                  QStringLiteral("filled"));
    connect(m_cancel, &QPushButton::clicked, this, &CreateNodeModal::closeDialog);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    // The fields show what initializeFormFields() loaded.
    if (m_node) {
        m_titleField->setText(m_node->title());
        m_goalField->setText(m_node->goal().value_or(QString()));
        m_contentField->setPlainText(m_node->body());
        // Has to run before refreshFileLinks() below, because it takes the URL out of m_fileLinks;
        // otherwise the URL would also appear as a file row.
        initializeUrlField();
    }
    // These run in create mode too: they put the empty form into its starting state, such as the
    // date prompt without a clear button.
    refreshDateBox();
    refreshSwatches();
    refreshFileLinks();
    refreshDependenciesVisibility();

    setFocusProxy(m_titleField);
}

// Without a navigator it returns before a dialog is made, and the save callback is dropped unused.
// The title is focused once the dialog has been handed over for showing; the neutral focus reason
// does not select the title's text, as focus by Tab would.
CreateNodeModal *CreateNodeModal::open(QPointF position, const QList<QString> &availableTags,
                                       const std::optional<NodeModel> &node,
                                       const QList<NodeModel> &nodes, SaveCallback save)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new CreateNodeModal(position, availableTags, node, nodes, std::move(save));
    navigator->showDialog(dialog);
    dialog->m_titleField->setFocus(Qt::OtherFocusReason);
    return dialog;
}

// In create mode the members keep their starting values: no tags, links or dates, and the colour
// set in the constructor's initialiser list.
void CreateNodeModal::initializeFormFields()
{
    if (!m_node)
        return;
    m_tags = m_node->tags();
    m_fileLinks = m_node->links();
    m_color = m_node->color();
    m_startDate = m_node->startDate();
    m_endDate = m_node->endDate();
    // The text fields and the URL field are filled once they exist; the dependencies once the
    // list's model does.
}

// Reverses prepareLinks(), which stores the URL as the first link. Only the first entry is
// considered: with a file path in front, the URL field stays empty and all links remain file rows.
// removeAll() drops repeats as well, so a list of U, notes.txt, U shows U in the field and a
// single row for notes.txt. Needs m_node to be set.
void CreateNodeModal::initializeUrlField()
{
    const QList<QString> &links = m_node->links();
    if (links.isEmpty() || !isValidUrl(links.first()))
        return;
    const QString url = links.first();
    m_urlField->setText(url);
    m_fileLinks.removeAll(url);
}

// Call it only in edit mode and after m_dependencies exists, since it uses both without a check.
void CreateNodeModal::loadDependencies()
{
    // The first node with each id, in the order of the ids; ids of no node are dropped.
    const QList<QString> &ids = m_node->dependencies();
    QList<NodeModel> resolved;
    if (!ids.isEmpty()) {
        // Built once for all ids, and not at all when the node has no dependencies.
        const NodeIndex index(m_nodes);
        for (const QString &id : ids) {
            if (const NodeModel *found = index.find(m_nodes, id))
                resolved.append(*found);
        }
    }
    m_dependencies->setSelectedNodes(resolved);
}

// Stacks a label, the field and, if `error` is given, a message label that is handed back through
// it. The message starts hidden and takes no room until validate() shows it. Passing null means
// the field has no message and is not validated.
QWidget *CreateNodeModal::section(const QString &label, QWidget *field, QLabel **error)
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
        *error = Theme::label(QString(), Theme::textFont(kErrorPixelSize), Theme::red);
        (*error)->setWordWrap(true);
        (*error)->hide();
        layout->addWidget(*error);
    }
    return box;
}

// Makes one button that carries an icon, two lines of text and a nested clear button. What it
// shows is decided in refreshDateBox(), which therefore has to run before the box is first seen.
QWidget *CreateNodeModal::buildDateBox()
{
    m_dateButton = new QPushButton;
    m_dateButton->setProperty("role", QStringLiteral("dateBox"));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    // A push button computes its size hint from its own text and icon and ignores a layout placed
    // inside it. refreshDateBox() makes up for that by setting the minimum height from this
    // layout.
    auto *layout = new QHBoxLayout(m_dateButton);
    layout->setContentsMargins(12, 8, 4, 8);
    layout->setSpacing(10);

    m_dateIcon = Theme::label(Theme::glyph(MaterialIcon::dateRange),
                              Theme::iconFont(kDateIconPixelSize), Theme::greyLight);
    layout->addWidget(m_dateIcon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_dateLabel = Theme::label(QString(), Theme::textFont(kFieldPixelSize), Theme::white);
    m_durationLabel = Theme::label(QString(), Theme::textFont(kErrorPixelSize), Theme::greyLight);
    lines->addWidget(m_dateLabel);
    lines->addWidget(m_durationLabel);
    layout->addLayout(lines, 1);
    // Taps on the texts are taps on the box.
    for (QWidget *part : {static_cast<QWidget *>(m_dateIcon), static_cast<QWidget *>(m_dateLabel),
                          static_cast<QWidget *>(m_durationLabel)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Unlike the texts, this child keeps its mouse events, so a click on it clears the dates
    // without also opening the picker.
    m_clearDates = new QToolButton;
    m_clearDates->setProperty("role", QStringLiteral("icon"));
    m_clearDates->setIcon(glyphIcon(MaterialIcon::close, kSmallIconPixelSize, Theme::greyLight));
    m_clearDates->setToolTip(QStringLiteral("Clear Dates"));
    m_clearDates->setAccessibleName(m_clearDates->toolTip());
    m_clearDates->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_clearDates);

    connect(m_dateButton, &QPushButton::clicked, this, &CreateNodeModal::pickDateRange);
    connect(m_clearDates, &QToolButton::clicked, this, &CreateNodeModal::clearDates);
    return m_dateButton;
}

// Offers a chip for each available tag. A tag the node carries but the project list lacks gets no
// chip; it stays in m_tags and is saved again unchanged.
QWidget *CreateNodeModal::buildTags(const QList<QString> &availableTags)
{
    auto *chips = new QWidget;
    auto *layout = new FlowLayout(kChipSpacing, kChipSpacing, chips);
    for (const QString &tag : availableTags) {
        auto *chip = new QPushButton(tag, chips);
        chip->setProperty("role", QStringLiteral("chip"));
        chip->setCheckable(true);
        // Set before the signal is connected; the other way round, each preselected tag would be
        // appended to m_tags a second time.
        chip->setChecked(m_tags.contains(tag));
        chip->setFont(Theme::textFont(kLabelPixelSize));
        chip->setCursor(Qt::PointingHandCursor);
        // Newly checked tags go to the end, so m_tags follows the order of picking: with A and C
        // set, checking B gives A, C, B. Unchecking A and checking it again moves it last.
        connect(chip, &QPushButton::toggled, this, [this, tag](bool selected) {
            if (selected)
                m_tags.append(tag);
            else
                m_tags.removeOne(tag);
        });
        layout->addWidget(chip);
        m_tagChips.append(chip);
    }
    return chips;
}

QWidget *CreateNodeModal::buildColors()
{
    auto *swatches = new QWidget;
    auto *layout = new FlowLayout(kSwatchSpacing, kSwatchSpacing, swatches);
    for (const PaletteColor &entry : palette()) {
        auto *swatch = new ColorSwatch(entry.color, entry.name, swatches);
        // clicked comes from the user's press and not from setChecked(), so refreshSwatches() can
        // set the swatches without calling this handler again.
        connect(swatch, &ColorSwatch::clicked, this, [this, swatch] {
            m_color = swatch->color().rgba();
            refreshSwatches();
        });
        layout->addWidget(swatch);
        m_swatches.append(swatch);
    }
    return swatches;
}

QWidget *CreateNodeModal::buildFileLinks()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The rows get a layout of their own so that refreshFileLinks() can empty it completely and
    // leave the add button below in place.
    m_fileLinkRows = new QVBoxLayout;
    m_fileLinkRows->setSpacing(2);
    layout->addLayout(m_fileLinkRows);
    m_addFile = new QPushButton(glyphIcon(MaterialIcon::add, kSmallIconPixelSize, Theme::white),
                                QStringLiteral("Add File or Folder"));
    m_addFile->setProperty("role", QStringLiteral("outlined"));
    m_addFile->setFont(Theme::textFont(kLabelPixelSize, QFont::Medium));
    m_addFile->setCursor(Qt::PointingHandCursor);
    connect(m_addFile, &QPushButton::clicked, this, &CreateNodeModal::addFileLink);
    layout->addWidget(m_addFile);
    return box;
}

// Create mode's switch decides whether the dependencies section is shown and, in
// prepareDependencies(), whether ticked nodes are saved. The section is built after this row, so
// the handler must not run until the constructor has made both.
QWidget *CreateNodeModal::buildConnectionRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString text = QStringLiteral("Create Initial Connection");
    QLabel *label = Theme::label(text, Theme::textFont(kFieldPixelSize), Theme::white);
    m_connectionSwitch = new ToggleSwitch(Theme::blueAccent);
    m_connectionSwitch->setAccessibleName(text);
    label->setBuddy(m_connectionSwitch);
    layout->addWidget(label, 1);
    layout->addWidget(m_connectionSwitch);
    connect(m_connectionSwitch, &ToggleSwitch::toggled, this,
            &CreateNodeModal::refreshDependenciesVisibility);
    return row;
}

// Builds the search field, the model and the list, in an order that matters: the model gets its
// nodes before loadDependencies() selects among them. It also receives the edited node's id, or an
// empty string for a new node.
QWidget *CreateNodeModal::buildDependenciesSection()
{
    m_dependenciesSection = new QWidget;
    auto *layout = new QVBoxLayout(m_dependenciesSection);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(sectionLabel(QStringLiteral("Depends on (Optional)")));

    m_searchField = new QLineEdit;
    m_searchField->setProperty("role", QStringLiteral("outlined"));
    m_searchField->setFont(Theme::textFont(kFieldPixelSize));
    m_searchField->setPlaceholderText(QStringLiteral("Search dependencies..."));
    m_searchField->setAccessibleName(QStringLiteral("Search dependencies"));
    addSearchMagnifier(*m_searchField, kDateIconPixelSize, Theme::greyLight);
    layout->addWidget(m_searchField);

    // The dialog owns the model, because a view does not take ownership of the model it is given.
    m_dependencies = new DependencyListModel(this);
    m_dependencies->setNodes(m_nodes, m_node ? m_node->id() : QString());
    if (m_node)
        loadDependencies();

    m_dependencyList = new QListView;
    m_dependencyList->setAccessibleName(QStringLiteral("Depends on (Optional)"));
    m_dependencyList->setFixedSize(formWidth, kDependencyListHeight);
    // Every row is as high as the first: the view never measures rows it does not show.
    m_dependencyList->setUniformItemSizes(true);
    m_dependencyList->setFont(Theme::textFont(kFieldPixelSize));
    m_dependencyList->setModel(m_dependencies);
    layout->addWidget(m_dependencyList);

    // The filter follows every change of the text, with no separate search step.
    connect(m_searchField, &QLineEdit::textChanged, m_dependencies,
            &DependencyListModel::setFilterText);
    return m_dependenciesSection;
}

// Only the candidate list is replaced. m_node remains the copy taken at opening, so the form's
// contents and the id that buildNode() uses do not change.
void CreateNodeModal::setNodes(const QList<NodeModel> &nodes)
{
    m_nodes = nodes;
    m_dependencies->setNodes(m_nodes, m_node ? m_node->id() : QString());
}

void CreateNodeModal::refreshDependenciesVisibility()
{
    // The mode test comes first because the switch does not exist in edit mode; there the section
    // is always shown.
    const bool shown = isEditMode() || m_connectionSwitch->isChecked();
    m_dependenciesSection->setVisible(shown);
    // The dialog grows or shrinks with the section.
    if (layout())
        layout()->invalidate();
}

// Fills a temporary NodeModel with the two dates and lets it word the duration, so the form has no
// wording rule of its own.
std::optional<QString> CreateNodeModal::durationText() const
{
    if (!m_startDate || !m_endDate)
        return std::nullopt;
    NodeModel range;
    range.setStartDate(m_startDate);
    range.setEndDate(m_endDate);
    return range.formattedDuration();
}

// Redraws the whole date box from m_startDate and m_endDate, and must be called after either
// changes. The dates are dereferenced only if durationText() gave a value, which requires both.
// With just one date set the box shows the prompt, as if it had none.
void CreateNodeModal::refreshDateBox()
{
    const std::optional<QString> duration = durationText();
    const bool complete = duration.has_value();
    const QString text = complete
                             ? dateText(*m_startDate) + QStringLiteral(" - ") + dateText(*m_endDate)
                             : QStringLiteral("Select Date Range");
    m_dateLabel->setText(text);
    m_dateButton->setAccessibleName(text);
    m_durationLabel->setText(complete ? QStringLiteral("Duration: ") + *duration : QString());
    m_durationLabel->setVisible(complete);
    m_clearDates->setVisible(complete);
    Theme::setTextColor(m_dateIcon, complete ? Theme::blueAccent : Theme::greyLight);
    m_dateButton->setProperty("accent", complete);
    // Needed after the property change above, or the box would keep its previous look.
    repolish(m_dateButton);
    // Comes after the duration line is shown or hidden, because the layout's height hint depends
    // on that.
    m_dateButton->setMinimumHeight(m_dateButton->layout()->sizeHint().height());
}

// Goes through all swatches, so the previous choice loses its mark as the new one gains it. A
// colour outside the palette leaves none checked.
void CreateNodeModal::refreshSwatches()
{
    for (ColorSwatch *swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->color().rgba() == m_color);
}

// Reads the rows from the layout, so a removed row that still awaits deletion is not reported.
// Items without a widget are skipped, as the cast of a null pointer yields null.
QList<FileLinkRow *> CreateNodeModal::fileLinkRows() const
{
    QList<FileLinkRow *> rows;
    for (int i = 0; i < m_fileLinkRows->count(); ++i) {
        if (auto *row = qobject_cast<FileLinkRow *>(m_fileLinkRows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

// Discards the rows and builds new ones from m_fileLinks, which is the list that counts. Callers
// change m_fileLinks first and then call this.
void CreateNodeModal::refreshFileLinks()
{
    // takeAt() detaches the item and leaves the widget a child of the box. The row is hidden at
    // once because deleteLater() waits for the event loop, and until then it would still be drawn
    // over the new rows.
    while (QLayoutItem *item = m_fileLinkRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            // A row may be going because its own button was pressed.
            row->deleteLater();
        }
        // takeAt() passes ownership of the layout item to the caller.
        delete item;
    }
    for (const QString &entry : std::as_const(m_fileLinks)) {
        auto *row = new FileLinkRow(entry, formWidth);
        // Rows are identified by their text, and one entry goes per press. With a.txt, b.txt,
        // a.txt, removing either a.txt drops the first one and leaves b.txt, a.txt.
        connect(row, &FileLinkRow::removeRequested, this, [this](const QString &link) {
            m_fileLinks.removeOne(link);
            refreshFileLinks();
        });
        m_fileLinkRows->addWidget(row);
    }
    if (layout())
        layout()->invalidate();
}

void CreateNodeModal::pickDateRange()
{
    QDate start;
    QDate end;
    if (m_startDate && m_endDate) {
        start = m_startDate->localDate();
        end = m_endDate->localDate();
    } else {
        // The clock is read once, so both ends are counted from the same day even around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        start = now.date();
        end = now.addDays(kDefaultRangeDays).date();
    }
    // The picker may still be open when this dialog is gone; the guarded pointer is then null and
    // the choice is dropped.
    DateRangePicker::open(start, end,
                          [dialog = QPointer<CreateNodeModal>(this)](QDate from, QDate to) {
                              if (dialog)
                                  dialog->setDateRange(from, to);
                          });
}

// Both ends are stored as the start of their day, so the end date marks the beginning of the last
// day. The order is not checked here: the picker keeps the end from falling before the start.
void CreateNodeModal::setDateRange(QDate start, QDate end)
{
    m_startDate = localMidnight(start);
    m_endDate = localMidnight(end);
    refreshDateBox();
}

void CreateNodeModal::clearDates()
{
    m_startDate.reset();
    m_endDate.reset();
    refreshDateBox();
}

void CreateNodeModal::addFileLink()
{
    // The same guard as for the date picker. The path is appended as it comes, without a check for
    // duplicates, so choosing a file twice gives two rows.
    FileOrFolderPicker::open([dialog = QPointer<CreateNodeModal>(this)](const QString &path) {
        if (!dialog)
            return;
        dialog->m_fileLinks.append(path);
        dialog->refreshFileLinks();
    });
}

// Strict parsing rejects malformed text instead of repairing it. "example.com" fails because it
// has no scheme, and "https:notes" because it has no host. initializeUrlField() relies on the same
// rule to tell a URL from a file path, so changing it also changes which stored links appear in
// the URL field.
bool CreateNodeModal::isValidUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    const bool web = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                     scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return web && !url.host().isEmpty();
}

bool CreateNodeModal::validate()
{
    // Sets or clears one field's message and passes the result on, so a message from an earlier
    // attempt disappears once its field is right.
    const auto show = [](QLabel *error, bool passes, const QString &message) {
        error->setText(passes ? QString() : message);
        error->setVisible(!passes);
        return passes;
    };
    const QString url = m_urlField->text().trimmed();
    bool valid = show(m_titleError, !m_titleField->text().trimmed().isEmpty(),
                      QStringLiteral("Title is required"));
    // &= evaluates its right side even when `valid` is already false, so all the messages appear
    // in one attempt; && would stop at the first failure.
    valid &= show(m_contentError, !m_contentField->toPlainText().trimmed().isEmpty(),
                  QStringLiteral("Content is required"));
    valid &= show(m_urlError, url.isEmpty() || isValidUrl(url),
                  QStringLiteral("Please enter a valid URL starting with http:// or https://"));
    if (layout())
        layout()->invalidate();
    return valid;
}

QList<QString> CreateNodeModal::prepareDependencies() const
{
    // Nodes ticked while the switch was on count only while it still is.
    if (!isEditMode() && !m_connectionSwitch->isChecked())
        return {};
    QList<QString> ids;
    for (const NodeModel &node : m_dependencies->selectedNodes())
        ids.append(node.id());
    return ids;
}

// The URL goes first because initializeUrlField() looks for it there when the node is edited: URL
// U with files a and b gives U, a, b. With an empty URL field the files are stored alone.
QList<QString> CreateNodeModal::prepareLinks() const
{
    QList<QString> links;
    const QString url = m_urlField->text().trimmed();
    if (!url.isEmpty())
        links.append(url);
    links.append(m_fileLinks);
    return links;
}

// Starts from an empty NodeModel, so a property that is not set here is lost when a node is
// edited. Anything without a control in the form has to be copied from m_node, as the position and
// the completion mark are.
NodeModel CreateNodeModal::buildNode() const
{
    NodeModel node;
    // An edited node keeps its id, which other nodes' dependency lists refer to. A new one gets
    // the current UTC time in milliseconds as decimal text, such as 1700000000000.
    node.setId(m_node ? m_node->id()
                      : QString::number(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch()));
    node.setTitle(m_titleField->text().trimmed());
    node.setBody(m_contentField->toPlainText().trimmed());
    node.setPosition(m_node ? m_node->position() : m_position);
    node.setColor(m_color);
    node.setDependencies(prepareDependencies());
    node.setTags(m_tags);
    node.setLinks(prepareLinks());
    const QString goal = m_goalField->text().trimmed();
    // A blank goal is stored as absent, not as an empty text.
    node.setGoal(goal.isEmpty() ? std::nullopt : std::optional<QString>(goal));
    node.setStartDate(m_startDate);
    node.setEndDate(m_endDate);
    // The form has no control for the completion mark: an edit keeps the user's "done".
    node.setCompleted(m_node && m_node->completed());
    return node;
}

// A failed validation leaves the dialog open with its messages and calls nothing. The node is
// built before closing, while the widgets it is read from still exist.
bool CreateNodeModal::submit()
{
    if (!validate())
        return false;
    const NodeModel node = buildNode();
    // Calling an empty std::function would throw. Without a callback the dialog still closes and
    // the result is true.
    if (m_save)
        m_save(node);
    closeDialog();
    return true;
}

// Closes without a result, for Cancel and after a save alike, since the node has already left
// through m_save. submit() uses no member after this call.
void CreateNodeModal::closeDialog()
{
    Navigator::closeDialog(this);
}

// Asked for again after layout()->invalidate(), which is how a shown section or message resizes
// the dialog.
QSize CreateNodeModal::sizeHint() const
{
    // As wide as the form with its scroll bar; as high as all of it, as far as the window lets.
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a 14 pixel scroll bar, margins of 24 and a frame of 1, the form needs 250 + 14 + 48 + 2
    // = 314 pixels. A wider title or button row wins.
    const int width =
        qMax(formWidth + scrollBar + margins.left() + margins.right() + 2 * frameWidth(),
             layout()->sizeHint().width());
    // The wrapping chips and swatches make the form's height depend on its width. A layout without
    // that dependence reports -1, and the plain size hint is used instead.
    const int formHeight = m_form->heightForWidth(formWidth);
    // Swaps the scroll area's own hint for the form's full height. A layout hint of 300 with 180
    // for the scroll area and a form of 620 gives 740; in a window 600 high that is cut to 600 - 2
    // * 24 = 552, and the form scrolls.
    int height = layout()->sizeHint().height() - m_scroll->sizeHint().height() +
                 (formHeight > 0 ? formHeight : m_form->sizeHint().height());
    if (parentWidget())
        height = qMin(height, parentWidget()->height() - 2 * kWindowMargin);
    return {width, height};
}

} // namespace nodara
