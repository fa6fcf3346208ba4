/*
 * Draws a checkable icon button whose checked state stands for the active tool and is set through
 * setActive(), not by clicks. paintEvent() layers fill, pressed or hover overlay, border and
 * glyph, with the state's colours coming from the three colour methods.
 */
#include "editor/tool_mode_button.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace nodara {

namespace {

const QColor kHoverOverlay(255, 255, 255, 20);
const QColor kPressedOverlay(255, 255, 255, 45);
constexpr int kActiveFillAlpha = 40;
constexpr int kActiveBorderAlpha = 120;
constexpr qreal kInactiveIconOpacity = 0.7;

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

ToolModeButton::ToolModeButton(MaterialIcon glyph, const QString &title, const QString &hint,
                               QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph)
{
    setCheckable(true);
    setToolTip(title + QLatin1Char('\n') + hint);
    setAccessibleName(title);
    setAccessibleDescription(hint);
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, but a click leaves the keyboard focus on the editor, whose keys
    // switch the tools.
    setFocusPolicy(Qt::TabFocus);
    // Has Qt repaint on enter and leave, which the underMouse() test in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor ToolModeButton::backgroundColor() const
{
    return isActive() ? withAlpha(Theme::cyanAccent, kActiveFillAlpha) : QColor(Qt::transparent);
}

QColor ToolModeButton::borderColor() const
{
    return isActive() ? withAlpha(Theme::cyanAccent, kActiveBorderAlpha) : QColor(Qt::transparent);
}

QColor ToolModeButton::iconColor() const
{
    if (isActive())
        return Theme::cyanAccent;
    QColor color = Theme::white;
    color.setAlphaF(kInactiveIconOpacity);
    return color;
}

QSize ToolModeButton::sizeHint() const
{
    // 16 + 2 * 10 by 16 + 2 * 4, so 36 by 24; the Fixed size policy makes layouts keep to it.
    return {iconSize + 2 * horizontalPadding, iconSize + 2 * verticalPadding};
}

// QAbstractButton calls this before it emits clicked, and its own version would toggle the check
// mark.
void ToolModeButton::nextCheckState()
{
    // The editor decides which tool is active; a click only reports the wish.
}

void ToolModeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-pixel border covers whole pixels and is not cut off at the edge: 0.5
    // to 35.5 in a width of 36.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    painter.fillPath(shape, backgroundColor());
    if (isDown())
        painter.fillPath(shape, kPressedOverlay);
    else if (underMouse() || hasFocus())
        painter.fillPath(shape, kHoverOverlay);
    if (isActive()) {
        painter.setPen(QPen(borderColor(), 1));
        painter.drawPath(shape);
    }

    painter.setFont(Theme::iconFont(iconSize));
    painter.setPen(iconColor());
    const QRectF iconBox((width() - iconSize) / 2.0, (height() - iconSize) / 2.0, iconSize,
                         iconSize);
    if (m_mirrored) {
        // Together these map x to width() - x, so 10 becomes 26 in a width of 36. The centred
        // iconBox maps onto itself, and only the glyph, drawn last, is flipped.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawText(iconBox, Qt::AlignCenter, Theme::glyph(m_glyph));
}

} // namespace nodara
