/*
 * Shows one pop-up menu at a time on a layer that covers the whole window. show() closes an
 * earlier menu, builds the layer with its box and entries and gives it the keyboard focus; the
 * layer then keeps mouse and wheel input to itself and offers keys other than Escape to the
 * caller's handler. Picking an entry runs the caller's callback and then closes the menu through
 * hide(). One opacity value in the layer drives the fade: the box and the entries hold a pointer
 * to it and read it on each paint.
 */
#include "context_menu_overlay.h"

#include "render/card_shadow.h"
#include "render/theme.h"
#include "shell/navigator.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace nodara {

namespace {

constexpr int kIconSize = 20;
constexpr int kIconGap = 12;
constexpr int kLabelSize = 14;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr qreal kShadowBlur = 12;
constexpr qreal kShadowOffsetY = 4;

// One entry: the plus icon, a gap and the label, with a hover and pressed highlight.
class MenuEntry : public QPushButton {
public:
    MenuEntry(const QString &label, const qreal *opacity, QWidget *parent)
        : QPushButton(label, parent), m_opacity(opacity)
    {
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // Focus has to stay on the overlay, whose key handlers serve Escape and the caller's keys,
        // so a click on an entry must not take it.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setFlat(true);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(Theme::textFont(kLabelSize));
        const int height = qMax(kIconSize, metrics.height()) + 2 * kPaddingY;
        // The fixed parts add 32 + 20 + 12 = 64 pixels to the label's width, and the height is at
        // least 20 + 24 = 44.
        return {2 * kPaddingX + kIconSize + kIconGap + metrics.horizontalAdvance(text()), height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(*m_opacity);
        if (isDown() || underMouse()) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), ContextMenuOverlay::kRadius,
                                ContextMenuOverlay::kRadius);
            painter.fillPath(clip, isDown() ? Theme::menuPressed : Theme::menuHover);
        }
        const QRect icon(kPaddingX, (height() - kIconSize) / 2, kIconSize, kIconSize);
        painter.setFont(Theme::iconFont(kIconSize));
        painter.setPen(Theme::white70);
        painter.drawText(icon, Qt::AlignCenter, Theme::glyph(MaterialIcon::add));
        painter.setFont(Theme::textFont(kLabelSize));
        painter.setPen(Theme::white);
        // QRect::right() is the last column inside the icon, 35 here, hence the 1: the label
        // starts at 35 + 1 + 12 = 48.
        painter.drawText(rect().adjusted(icon.right() + 1 + kIconGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    // Points into the overlay, an ancestor of this widget, so the fade only has to change one
    // value and ask for repaints.
    const qreal *m_opacity;
};

// The box: its shadow and fill, faded with the menu.
class MenuBox : public QWidget {
public:
    MenuBox(const qreal *opacity, QWidget *parent) : QWidget(parent), m_opacity(opacity)
    {
        setObjectName(QStringLiteral("ContextMenu"));
        setAccessibleName(QStringLiteral("Context menu"));
    }

    // Room around the box for its shadow.
    static int shadowMargin() { return qCeil(CardShadow::extent(kShadowBlur) + kShadowOffsetY); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(*m_opacity);
        // The widget is larger than the visible box by this margin on each side. Painting is
        // clipped to the widget, so a smaller margin could cut the shadow off.
        const int margin = shadowMargin();
        const QRectF box = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
        const qreal reach = CardShadow::extent(kShadowBlur);
        CardShadow::paint(painter, box.translated(0, kShadowOffsetY), ContextMenuOverlay::kRadius,
                          Theme::black30, kShadowBlur, reach, ContextMenuOverlay::kRadius + reach);
        QPainterPath path;
        path.addRoundedRect(box, ContextMenuOverlay::kRadius, ContextMenuOverlay::kRadius);
        painter.fillPath(path, Theme::menuFill);
    }

private:
    const qreal *m_opacity;
};

} // namespace

// Becomes null by itself when the overlay is destroyed along with its window, so current() does
// not return a dangling pointer.
QPointer<ContextMenuOverlay> ContextMenuOverlay::s_current;

ContextMenuOverlay *ContextMenuOverlay::show(QWidget *over, const QList<QString> &labels,
                                             Chosen chosen, QPoint windowPosition, Keys keys)
{
    hide();
    // The navigator's root wins over the window of `over`, which may be null when there is a root.
    // `windowPosition` is used in the coordinates of whichever widget is picked.
    QWidget *window = over ? over->window() : nullptr;
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->root())
        window = navigator->root();
    if (!window)
        return nullptr;
    auto *overlay =
        new ContextMenuOverlay(window, labels, std::move(chosen), windowPosition, std::move(keys));
    s_current = overlay;
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->root() == window)
        // The screen behind is inert while the menu shows; the editor's keys reach it through
        // `keys`.
        navigator->addOverlay(overlay, true);
    // Qualified because this class's own static show() and hide() conceal the QWidget ones.
    overlay->QWidget::show();
    overlay->raise();
    overlay->setFocus(Qt::PopupFocusReason);
    return overlay;
}

void ContextMenuOverlay::hide()
{
    // Forgetting the overlay first makes a nested call do nothing and lets current() report no
    // menu at once. Deletion is deferred because this can run inside the overlay's own event
    // handlers or an entry's click.
    if (ContextMenuOverlay *overlay = s_current.data()) {
        s_current = nullptr;
        overlay->QWidget::hide();
        overlay->deleteLater();
    }
}

ContextMenuOverlay *ContextMenuOverlay::current()
{
    return s_current.data();
}

ContextMenuOverlay::ContextMenuOverlay(QWidget *window, const QList<QString> &labels, Chosen chosen,
                                       QPoint position, Keys keys)
    : QWidget(window), m_chosen(std::move(chosen)), m_keys(std::move(keys))
{
    setObjectName(QStringLiteral("ContextMenuOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);

    auto *box = new MenuBox(&m_opacity, this);
    m_menu = box;
    const int margin = MenuBox::shadowMargin();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    for (const QString &label : labels) {
        auto *entry = new MenuEntry(label, &m_opacity, box);
        connect(entry, &QPushButton::clicked, this, [this, label] { choose(label); });
        column->addWidget(entry);
        m_entries.append(entry);
    }
    // No layout places the box within the overlay, so it has to take its size from its entries
    // here.
    box->adjustSize();
    // The box's top-left corner is at the position; its shadow lies around it.
    box->move(position - QPoint(margin, margin));

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // The opacity follows the square of the elapsed share, so halfway through the fade it is 0.25.
    m_fade->setEasingCurve(QEasingCurve::InQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        m_menu->update();
        for (QPushButton *entry : std::as_const(m_entries))
            entry->update();
    });
    m_fade->start();
}

// The callback may open another menu, which makes s_current point to that one, or may lead to this
// overlay being destroyed. The weak pointer covers the second case and the comparison the first:
// without it, hide() would close the new menu.
void ContextMenuOverlay::choose(const QString &label)
{
    // The action runs while the menu is still in place, then the menu goes.
    const QPointer<ContextMenuOverlay> self(this);
    if (m_chosen)
        m_chosen(label);
    if (self && s_current == self)
        hide();
}

// Presses on the shadow margin arrive here too, since a plain QWidget passes on mouse presses it
// does not handle, so they count as outside. Other buttons are taken but leave the menu open.
void ContextMenuOverlay::mousePressEvent(QMouseEvent *event)
{
    // The layer takes every press outside the menu; a primary one closes it.
    event->accept();
    if (event->button() == Qt::LeftButton)
        hide();
}

void ContextMenuOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ContextMenuOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ContextMenuOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// Returns whether the key is used up. Escape is taken on both press and release but closes on the
// press only, and the caller's handler is not offered it. With no handler set, other keys give
// false and fall to QWidget's default handling.
bool ContextMenuOverlay::offerKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress)
            hide();
        return true;
    }
    return m_keys && m_keys(event);
}

void ContextMenuOverlay::keyPressEvent(QKeyEvent *event)
{
    if (!offerKey(event))
        QWidget::keyPressEvent(event);
}

void ContextMenuOverlay::keyReleaseEvent(QKeyEvent *event)
{
    if (!offerKey(event))
        QWidget::keyReleaseEvent(event);
}

// Keeps the layer covering the window as it resizes, while the menu box stays where it was placed.
// The event goes on to the base class rather than being taken, so the window still handles its own
// resize.
bool ContextMenuOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace nodara
