/*
 * Paints a rounded button by hand in three layers: shadow rings, face and label. Hover, press and
 * focus only change the shade of the face, while the opacity applies to all layers and also
 * decides whether the button can be used. The face is inset from the widget by the shadow margin,
 * so size hint and painting must use the same spread.
 */
#include "shell/filled_button.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace nodara {

namespace {

constexpr int kShadowSpread = FilledButton::shadowMargin;
constexpr int kShadowOffsetY = 3;

} // namespace

FilledButton::FilledButton(const QString &text, const QColor &fill, const QColor &shadow,
                           int radius, QWidget *parent)
    : QAbstractButton(parent), m_fill(fill), m_shadow(shadow), m_radius(radius)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FilledButton::setOpacity(qreal opacity)
{
    m_opacity = qBound(0.0, opacity, 1.0);
    const bool reachable = m_opacity > 0;
    // Tied to the opacity on every call: any value above 0 enables the button again, even if it
    // was disabled elsewhere.
    setEnabled(reachable);
    setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    update();
}

QSize FilledButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 80 pixels wide gives 80 + 48 + 12 = 140, the 12 being the shadow margin on both
    // sides.
    return {metrics.horizontalAdvance(text()) + 48 + 2 * kShadowSpread,
            metrics.height() + 30 + 2 * kShadowSpread};
}

void FilledButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FilledButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FilledButton::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF face =
        QRectF(rect()).adjusted(kShadowSpread, kShadowSpread, -kShadowSpread, -kShadowSpread);

    // A soft shadow: rings of the shadow colour growing fainter outwards, a little below.
    painter.setPen(Qt::NoPen);
    // Largest and faintest ring first: i = 6 has an alpha of about 0.008, i = 1 has 0.05. The
    // rings overlap, so the shadow deepens towards the face.
    for (int i = kShadowSpread; i >= 1; --i) {
        QColor ring = m_shadow;
        ring.setAlphaF(0.05 * (kShadowSpread - i + 1) / kShadowSpread);
        painter.setBrush(ring);
        const qreal grow = i * 0.9;
        // The widest ring grows by 5.4, reaching 5.4 below the face but only 2.4 above it, which
        // stays inside the margin of 6.
        painter.drawRoundedRect(face.adjusted(-grow, -grow + kShadowOffsetY, grow, grow),
                                m_radius + grow, m_radius + grow);
    }

    QColor fill = m_fill;
    if (isDown())
        fill = fill.darker(115);
    else if (m_hovered || hasFocus())
        fill = fill.lighter(112);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, m_radius, m_radius);

    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter, text());
}

} // namespace nodara
