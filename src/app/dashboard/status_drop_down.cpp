/*
 * Paints a combo box as a coloured dot, a text and an arrow, and reports picks by status text
 * instead of row. The constructor fills the rows from the shared status choices and, for a status
 * outside them, adds one hidden row whose index m_ownRow keeps; choices(), choose() and the
 * activated handler all skip that row. Picks by the user and by choose() both reach statusChosen
 * through the activated signal.
 */
#include "dashboard/status_drop_down.h"

#include "render/theme.h"
#include "rules/project_list_rules.h"
#include "shell/glyph_icon.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>

namespace nodara {

namespace {

constexpr int kArrowSize = 20;
constexpr int kArrowGap = 4;
constexpr int kHeight = 36;
// The entries of the open list: the dot sits in a square of this size before the text.
constexpr int kListIconSize = 14;

// statusColor gives a packed colour value; fromRgba keeps its alpha, which the plain QColor
// constructor would drop.
QColor statusQColor(const QString &status)
{
    return QColor::fromRgba(statusColor(status));
}

} // namespace

StatusDropDown::StatusDropDown(const QString &status, QWidget *parent)
    : QComboBox(parent), m_status(status)
{
    setFont(Theme::textFont(pixelSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setProperty("role", QStringLiteral("status"));
    setIconSize(QSize(kListIconSize, kListIconSize));
    setAccessibleName(QStringLiteral("Project Status"));
    // A list view, so that the entry of an unknown status can be hidden from the list.
    auto *list = new QListView(this);
    list->setFont(font());
    setView(list);

    const QList<QString> statuses = projectStatusChoices();
    for (const QString &choice : statuses)
        addItem(dotIcon(statusQColor(choice), dotSize, kListIconSize), choice, choice);
    // Looks the status up in the item data, where each row holds the same string as its text; -1
    // means it is none of the choices.
    int current = findData(status);
    if (current < 0) {
        // The unknown status becomes row 0 and moves the choices down by one, so the first choice
        // is then row 1. Hiding the row affects only the open list; the closed box can still show
        // it as the current entry.
        insertItem(0, dotIcon(statusQColor(status), dotSize, kListIconSize), status, status);
        m_ownRow = 0;
        list->setRowHidden(0, true);
        current = 0;
    }
    setCurrentIndex(current);

    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString chosen = itemData(index).toString();
        // With a known status m_ownRow stays -1, which matches no activated row, so every pick is
        // reported, even of the current entry.
        if (index == m_ownRow)
            return;
        emit statusChosen(chosen);
    });
}

QStringList StatusDropDown::choices() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        if (i != m_ownRow)
            result.append(itemData(i).toString());
    }
    return result;
}

// setCurrentIndex alone does not emit activated, so the signal is sent by hand to run the
// constructor's handler. A text that is not offered changes nothing.
void StatusDropDown::choose(const QString &status)
{
    const int index = findData(status);
    if (index < 0 || index == m_ownRow)
        return;
    setCurrentIndex(index);
    emit activated(index);
}

// Measures every row, the hidden one included, so the width does not depend on which entry is
// current. A widest text of 80 pixels gives 6 + 8 + 80 + 4 + 20 + 4 = 122.
QSize StatusDropDown::sizeHint() const
{
    const QFontMetrics metrics(font());
    int textWidth = 0;
    for (int i = 0; i < count(); ++i)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(itemText(i)));
    return {dotSize + dotGap + textWidth + kArrowGap + kArrowSize + 4, kHeight};
}

// Keeps a layout from squeezing the box below the width its longest text needs.
QSize StatusDropDown::minimumSizeHint() const
{
    return sizeHint();
}

void StatusDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (hasFocus()) {
        QColor focus = Theme::white;
        focus.setAlpha(20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(focus);
        painter.drawRoundedRect(area, 6, 6);
    }

    const QString text = currentText();
    const qreal centerY = area.center().y();
    painter.setPen(Qt::NoPen);
    painter.setBrush(statusQColor(text));
    painter.drawEllipse(QRectF(0, centerY - dotSize / 2.0, dotSize, dotSize));

    painter.setFont(font());
    painter.setPen(Theme::white);
    const qreal textLeft = dotSize + dotGap;
    // The text gets what the dot on the left and the arrow on the right leave over, and is elided
    // beyond that. At a width of 122 this is 122 - 14 - 4 - 20 = 84 pixels.
    const QRectF textRect(textLeft, 0, area.width() - textLeft - kArrowGap - kArrowSize,
                          area.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text, Qt::ElideRight, int(textRect.width())));

    painter.setFont(Theme::iconFont(kArrowSize));
    painter.setPen(Theme::greyLight);
    painter.drawText(QRectF(area.width() - kArrowSize, 0, kArrowSize, area.height()),
                     Qt::AlignCenter, Theme::glyph(MaterialIcon::arrowDropDown));
}

void StatusDropDown::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the dashboard; it never changes a status.
    event->ignore();
}

void StatusDropDown::keyPressEvent(QKeyEvent *event)
{
    // Keys open the list rather than stepping through the statuses one by one.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        showPopup();
        event->accept();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

} // namespace nodara
