/*
 * Lets the user pick a start and an end day on two calendars side by side and passes them to a
 * callback. open() shows the dialog through the navigator; OK closes it with both dates as its
 * result, Cancel with none, and the close handler turns that result into the callback. The start
 * calendar drives the end calendar's minimum.
 */
#include "dialogs/date_range_picker.h"

#include "render/theme.h"
#include "shell/navigator.h"
#include "shell/widget_style.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace nodara {

namespace {

constexpr int kLabelPixelSize = 13;

QCalendarWidget *makeCalendar(const QString &name, QDate date)
{
    auto *calendar = new QCalendarWidget;
    calendar->setAccessibleName(name);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The limits are set before the date, so the selection is made within them.
    calendar->setDateRange(DateRangePicker::firstDate, DateRangePicker::lastDate);
    QPalette palette = WidgetStyle::darkPalette();
    palette.setColor(QPalette::Highlight, Theme::blueAccent);
    palette.setColor(QPalette::Base, Theme::panel);
    palette.setColor(QPalette::AlternateBase, Theme::background);
    calendar->setPalette(palette);
    calendar->setSelectedDate(date);
    return calendar;
}

QWidget *labelled(const QString &text, QCalendarWidget *calendar)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel *label = WidgetStyle::label(text, Theme::textFont(kLabelPixelSize, QFont::Medium),
                                       Theme::greyLight, column);
    label->setBuddy(calendar);
    layout->addWidget(label);
    layout->addWidget(calendar);
    return column;
}

} // namespace

DateRangePicker::DateRangePicker(QDate start, QDate end, QWidget *parent)
    : AlertDialog(QStringLiteral("Select Date Range"), parent)
{
    const QString startName = QStringLiteral("Start Date");
    const QString endName = QStringLiteral("End Date");
    m_start = makeCalendar(startName, start);
    m_end = makeCalendar(endName, end);
    // Raising the minimum past the selected end moves that selection along. With 10 to 12 May
    // chosen, a start of 20 May makes the end 20 May; going back to 1 May leaves it there. A range
    // of one day is allowed.
    m_end->setMinimumDate(m_start->selectedDate());
    // The end follows the start, so the range is never reversed.
    connect(m_start, &QCalendarWidget::selectionChanged, this,
            [this] { m_end->setMinimumDate(m_start->selectedDate()); });

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(16);
    rowLayout->addWidget(labelled(startName, m_start));
    rowLayout->addWidget(labelled(endName, m_end));
    addBody(row);

    m_cancel = addAction(QStringLiteral("Cancel"));
    m_confirm = addAction(QStringLiteral("OK"));
    setMainAction(m_confirm);
    connect(m_cancel, &QPushButton::clicked, this, [this] { Navigator::closeDialog(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The result is a list of exactly start and end, in this order; open() unpacks it by
        // position.
        Navigator::closeDialog(this, QVariantList{m_start->selectedDate(), m_end->selectedDate()});
    });
}

// Returns nullptr without a navigator, and `chosen` is then not called.
DateRangePicker *DateRangePicker::open(QDate start, QDate end,
                                       std::function<void(QDate, QDate)> chosen)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *picker = new DateRangePicker(start, end);
    DialogOptions options;
    options.onClosed = [chosen = std::move(chosen)](const QVariant &result) {
        // A result that holds no list converts to an empty one, so closing without dates does not
        // reach the callback.
        const QVariantList range = result.toList();
        if (range.size() == 2 && chosen)
            chosen(range.at(0).toDate(), range.at(1).toDate());
    };
    navigator->showDialog(picker, std::move(options));
    return picker;
}

} // namespace nodara
