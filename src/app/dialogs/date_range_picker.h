#pragma once

#include "shell/alert_dialog.h"

#include <QtCore/QDate>

#include <functional>

class QCalendarWidget;

namespace nodara {

// The in-window date-range picker the node editor opens: a start and an end calendar between
// 1 January 2000 and 1 January 2100, in the dark theme with the blue accent. The end can never
// lie before the start. "OK" closes it with the two dates, "Cancel" (or a click outside) with
// nothing.
class DateRangePicker : public AlertDialog {
    Q_OBJECT

public:
    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

    DateRangePicker(QDate start, QDate end, QWidget *parent = nullptr);

    // Shows a picker over the current dialogs; `chosen` runs when it closes with a range.
    static DateRangePicker *open(QDate start, QDate end,
                                 std::function<void(QDate start, QDate end)> chosen);

    QCalendarWidget *startCalendar() const { return m_start; }
    QCalendarWidget *endCalendar() const { return m_end; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QCalendarWidget *m_start = nullptr;
    QCalendarWidget *m_end = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace nodara
