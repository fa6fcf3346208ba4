/*
 * Lays out a floating row of icon buttons whose clicks run the callbacks given at construction.
 * The panel's size is computed before the buttons exist, then each is created and placed inside
 * the border.
 */
#include "editor/zoom_controls.h"

#include "render/theme.h"
#include "shell/glyph_icon.h"

#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

// Must equal the number of buttons placed in the constructor, or the row no longer fills the
// panel.
constexpr int kButtonCount = 3;

} // namespace

// Three 48-pixel buttons need 144 by 48 inside, and the border adds its width on both sides of
// each dimension.
ZoomControls::ZoomControls(CanvasArea *canvas, Actions actions)
    : FrostedPanel(canvas,
                   QSize(kButtonCount * kButtonSize, kButtonSize) +
                       QSize(2 * kBoxBorderWidth, 2 * kBoxBorderWidth),
                   kRight, kBottom)
{
    setObjectName(QStringLiteral("ZoomControls"));
    setAccessibleName(QStringLiteral("Zoom controls"));
    m_zoomOut = addButton(MaterialIcon::zoomOut, zoomOutText, std::move(actions.zoomOut));
    m_zoomIn = addButton(MaterialIcon::zoomIn, zoomInText, std::move(actions.zoomIn));
    m_fit = addButton(MaterialIcon::fitScreen, fitText, std::move(actions.fit));
    const QRect inside = insideRect();
    int x = inside.left();
    // Left to right without gaps, at offsets 0, 48 and 96 from the inner edge.
    for (QToolButton *button : {m_zoomOut, m_zoomIn, m_fit}) {
        button->move(x, inside.top());
        x += kButtonSize;
    }
}

QToolButton *ZoomControls::addButton(MaterialIcon glyph, const QString &tooltip,
                                     std::function<void()> action)
{
    auto *button = new QToolButton(this);
    button->setProperty("role", QStringLiteral("icon"));
    button->setIcon(glyphIcon(glyph, kIconSize, Theme::white));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus on the editor, whose keys zoom too.
    button->setFocusPolicy(Qt::TabFocus);
    // The connection owns the moved callback; an empty one makes the click do nothing.
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

} // namespace nodara
