/*
 * Paints a link row by hand: an icon in a fixed square on the left, then the underlined name cut
 * to the space left over. Size hints, elision and painting share textFont() and textRect(), so
 * what is measured is what is drawn.
 */
#include "dialogs/link_row_button.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace nodara {

LinkRowButton::LinkRowButton(const QString &entry, const QString &name, MaterialIcon icon,
                             const QColor &iconColor, QWidget *parent)
    : QAbstractButton(parent), m_entry(entry), m_icon(icon), m_iconColor(iconColor)
{
    setText(name);
    setAccessibleName(name.isEmpty() ? entry : name);
    setToolTip(entry);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont LinkRowButton::textFont() const
{
    QFont font = Theme::textFont(textPixelSize);
    font.setUnderline(true);
    return font;
}

QRect LinkRowButton::textRect() const
{
    // The text starts at 20 + 8 = 28 pixels; a row 200 wide leaves 172 for the name.
    const int left = iconPixelSize + iconGap;
    return rect().adjusted(left, 0, 0, 0);
}

QString LinkRowButton::elidedText() const
{
    return QFontMetrics(textFont()).elidedText(text(), Qt::ElideRight, textRect().width());
}

QSize LinkRowButton::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // The taller of icon and text decides: with a text height of 17 the row is 20 + 2 * 4 = 28
    // pixels high.
    const int height = std::max(iconPixelSize, metrics.height()) + 2 * verticalPadding;
    return {iconPixelSize + iconGap + metrics.horizontalAdvance(text()), height};
}

QSize LinkRowButton::minimumSizeHint() const
{
    // Leaves the text out, so a layout may shrink the row below its full name and elision takes
    // over.
    return {iconPixelSize + iconGap, sizeHint().height()};
}

void LinkRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(Theme::iconFont(iconPixelSize));
    painter.setPen(m_iconColor);
    painter.drawText(QRect(0, 0, iconPixelSize, height()), Qt::AlignCenter, Theme::glyph(m_icon));
    painter.setFont(textFont());
    painter.setPen(Theme::lightBlue);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, elidedText());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::cyanAccent, 1));
        // A one-pixel outline extends one pixel past the rectangle's size, so without the -1 its
        // right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace nodara
