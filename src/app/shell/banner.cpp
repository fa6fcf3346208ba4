/*
 * Shows a notification over a window, moves it in and out, and lets the mouse push it aside. Both
 * the slide and the swipe only change a number, m_progress or m_swipeOffset, and call place(),
 * which turns the two into a position. m_phase says which movement is in charge: a slide-out that
 * falls due during a swipe waits until the swipe has settled. The banner deletes itself once it
 * has slid out or been swiped away, so a caller that keeps the pointer needs a guarded one. The
 * widgets to keep clear of are shared by all banners.
 */
#include "shell/banner.h"

#include "shell/delays.h"
#include "shell/navigator.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <QtCore/QtMath>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace nodara {

namespace {

// A sideways drag further than this share of the banner's width dismisses it.
constexpr qreal kSwipeDismissShare = 0.4;
// Below this the press is still a click.
constexpr int kSwipeStartDistance = 4;
constexpr int kSwipeSettleMs = 200;
constexpr int kDismissGap = 8;

// One list for the whole process. An entry turns null when its widget is destroyed, so readers
// must test each one.
QList<QPointer<QWidget>> &keptClear()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// Lets a path break after each separator: the layout then breaks inside a name only when the
// name alone is wider than a line. A newline starts a line of its own.
QString breakable(const QString &message)
{
    QString text;
    // The extra eighth is room for the break marks; a text with more separators just makes the
    // string grow.
    text.reserve(message.size() + message.size() / 8);
    for (const QChar c : message) {
        if (c == u'\n') {
            // QTextLayout starts a new line at this character, but not at a plain newline.
            text.append(QChar::LineSeparator);
            continue;
        }
        text.append(c);
        // The zero-width space draws nothing but permits a line break: "a/b" may now break between
        // "a/" and "b". messageLines() takes the marks out again.
        if (c == u'/' || c == u'\\')
            text.append(QChar(0x200B));
    }
    return text;
}

} // namespace

Banner::Schedule Banner::schedule(int durationMs)
{
    const int duration = qMax(0, durationMs);
    // A slide-out that starts early reverses from where the slide-in got to, taking as long
    // back as it took to get there.
    const int slideIn = qMin(duration, slideMs);
    // For 3000 ms this gives 1000, 3000 and 4000. For 400 ms it gives 1000, 400 and 800: the
    // slide-in is cut short at 400 and needs only 400 back. Negative durations count as 0.
    return {slideMs, duration, duration + slideIn};
}

QEasingCurve Banner::slideCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself, and its last point has to be (1, 1) for the easing to
    // be valid.
    curve.addCubicBezierSegment(QPointF(0.075, 0.82), QPointF(0.165, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Exactly -1 is kept as the mark of a banner that stays; another negative duration, such as -5,
// becomes 0.
Banner::Banner(QWidget *root, const QString &message, int durationMs,
               std::optional<BannerIcon> icon, const QColor &textColor)
    : QWidget(root), m_root(root), m_message(message),
      m_durationMs(durationMs == untilDismissed ? untilDismissed : qMax(0, durationMs)),
      m_icon(icon), m_textColor(textColor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(Theme::textFont(messagePixelSize, QFont::Medium));
    setAccessibleName(message);
    setAccessibleDescription(QStringLiteral("Notification"));
    // Lets eventFilter() see the root's resizes, which change where the banner rests.
    if (m_root)
        m_root->installEventFilter(this);

    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(Delays::animation(slideMs));
    m_slide->setEasingCurve(slideCurve());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        place();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // Ending backward means the banner has left the window. Ending forward in the middle of a
        // swipe changes no phase here; the end of the swipe sets it.
        if (m_slide->direction() == QAbstractAnimation::Backward) {
            hide();
            // Deferred because this runs inside a signal of m_slide, which is a child of the
            // banner and would be destroyed with it.
            deleteLater();
        } else if (m_phase == Phase::slidingIn) {
            setPhase(Phase::shown);
        }
    });

    if (m_icon) {
        // One second down to the low opacity, one second back up, for as long as it is shown.
        m_pulse = new QVariantAnimation(this);
        m_pulse->setDuration(2 * pulseMs);
        m_pulse->setStartValue(1.0);
        m_pulse->setKeyValueAt(0.5, pulseLowOpacity);
        m_pulse->setEndValue(1.0);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_iconOpacity = value.toReal();
            update();
        });
        m_pulse->start();
    }

    if (staysUntilDismissed()) {
        m_dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
        m_dismiss->setObjectName(QStringLiteral("dismiss"));
        m_dismiss->setCursor(Qt::PointingHandCursor);
        m_dismiss->setFont(Theme::textFont(messagePixelSize - 2, QFont::Bold));
        m_dismiss->setStyleSheet(
            QStringLiteral("QPushButton#dismiss { color: %1; background: transparent; border: none;"
                           " padding: 4px 8px; border-radius: 4px; }"
                           " QPushButton#dismiss:hover, QPushButton#dismiss:focus"
                           " { background: %2; }")
                .arg(Theme::lightBlue.name(), Theme::white10.name(QColor::HexArgb)));
        connect(m_dismiss, &QPushButton::clicked, this, &Banner::slideOut);
    }

    // With m_progress still 0 this gives the banner its size and puts it just outside the window,
    // so it does not flash at its resting place.
    place();
    // The duration counts from this moment, the start of the slide-in.
    if (!staysUntilDismissed())
        Delays::after(schedule(m_durationMs).slideOutStartMs, this, [this] { slideOut(); });
    Delays::start(m_slide);
}

Banner::~Banner()
{
    // The guarded pointer is null if the root was destroyed first.
    if (m_root)
        m_root->removeEventFilter(this);
}

void Banner::slideOut()
{
    if (m_phase == Phase::swiping) {
        // Only noted for now; the swipe's finished handler calls slideOut() again if the banner
        // settles back.
        m_slideOutPending = true;
        return;
    }
    if (m_phase == Phase::swipedAway || m_phase == Phase::slidingOut)
        return;
    setPhase(Phase::slidingOut);
    m_slide->setDirection(QAbstractAnimation::Backward);
    // A slide-in still running simply turns round where it is: stopped at 400 ms, it takes 400 ms
    // back. One that has finished must be started again and then runs from its end.
    if (m_slide->state() != QAbstractAnimation::Running)
        Delays::start(m_slide);
}

void Banner::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    // Emitted after the field is set, so that a slot calling phase() reads the new value.
    emit phaseChanged(phase);
}

int Banner::widthFor(int rootWidth) const
{
    // A root 300 wide gives 300 - 16 = 284; one 800 wide gives 350, or 560 for a banner that
    // stays. A root narrower than both margins gives 0.
    return qBound(0, rootWidth - 2 * margin, staysUntilDismissed() ? wideMaxWidth : maxWidth);
}

// heightFor(), textRect() and the icon's position all use this, so the space reserved for the
// button and the space left out around the text agree.
int Banner::dismissRowHeight() const
{
    return m_dismiss ? kDismissGap + m_dismiss->sizeHint().height() : 0;
}

int Banner::heightFor(int width) const
{
    // At width 350 with an icon, the text gets 350 - 32 - 36 = 282 pixels.
    int textWidth = width - 2 * padding - (m_icon ? iconSize + iconGap : 0);
    textWidth = qMax(1, textWidth);
    QTextLayout layout;
    const int textHeight = qCeil(layOutMessage(layout, textWidth));
    // The taller of text and icon counts: a text 20 high beside the icon gives 32 + 24 = 56, plus
    // the button's row if there is one.
    return 2 * padding + qMax(textHeight, m_icon ? iconSize : 0) + dismissRowHeight();
}

qreal Banner::layOutMessage(QTextLayout &layout, int width) const
{
    // Breaks at spaces, and inside a word only where it is wider than a line: a long file path
    // in a message wraps instead of being cut off at the banner's edge.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(breakable(m_message));
    layout.setFont(font());
    layout.setTextOption(option);
    // A line's height() leaves the leading out unless told otherwise, so it is added by hand,
    // between lines but not above the first.
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fills the line with text; its height and the start of the next
        // line are known only afterwards.
        line.setLineWidth(width);
        if (height > 0)
            height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QStringList Banner::messageLines() const
{
    QTextLayout layout;
    layOutMessage(layout, textRect().width());
    // The line positions refer to the laid-out text with its break marks, not to m_message.
    const QString text = layout.text();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar(0x200B));
        part.remove(QChar::LineSeparator);
        lines.append(part);
    }
    return lines;
}

QSize Banner::sizeHint() const
{
    const int width = m_root ? widthFor(m_root->width()) : maxWidth;
    return {width, heightFor(width)};
}

QRect Banner::restingGeometry() const
{
    if (!m_root)
        return geometry();
    const QSize size = sizeHint();
    QList<QRect> clear;
    for (const QPointer<QWidget> &widget : std::as_const(keptClear())) {
        // Widgets that are destroyed, hidden or in another window do not count. mapTo() also
        // requires m_root to be an ancestor of the widget.
        if (widget && widget->isVisible() && m_root->isAncestorOf(widget))
            clear.append(QRect(widget->mapTo(m_root.data(), QPoint(0, 0)), widget->size()));
    }
    const int bottom = m_root->height() - margin - size.height();
    const int centre = (m_root->width() - size.width()) / 2;
    // In a root of 800 by 600, a banner of 350 by 56 has its top at 536 and tries x = 225, then
    // 442, then 8.
    for (const int x : {centre, m_root->width() - margin - size.width(), margin}) {
        const QRect candidate(QPoint(x, bottom), size);
        if (std::none_of(clear.cbegin(), clear.cend(),
                         [&](const QRect &r) { return r.intersects(candidate); }))
            return candidate;
    }
    // The last resort at the top is not tested against the widgets to keep clear.
    return {QPoint(centre, margin), size};
}

void Banner::keepClear(QWidget *widget)
{
    QList<QPointer<QWidget>> &widgets = keptClear();
    // Drops entries whose widgets are gone, so the list does not grow with dead ones.
    widgets.removeAll(nullptr);
    widgets.append(widget);
}

void Banner::place()
{
    if (!m_root)
        return;
    const QRect resting = restingGeometry();
    // It comes in from the nearer edge: from below, or from above when it rests at the top.
    const int outside =
        resting.center().y() < m_root->height() / 2 ? -resting.height() : m_root->height();
    // With a root 600 high and a resting top of 536, progress 0 gives 600, 0.5 gives 568 and 1
    // gives 536.
    const int y = qRound(outside + (resting.y() - outside) * m_progress);
    // The swipe only shifts x and the slide only y, so both can run at once.
    setGeometry(resting.x() + qRound(m_swipeOffset), y, resting.width(), resting.height());
}

QRect Banner::textRect() const
{
    const int left = padding + (m_icon ? iconSize + iconGap : 0);
    // Takes off the same amounts that heightFor() adds; the two must change together, or the text
    // no longer fits its area.
    return rect().adjusted(left, padding, -padding, -padding - dismissRowHeight());
}

void Banner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_dismiss) {
        const QSize button = m_dismiss->sizeHint();
        m_dismiss->setGeometry(width() - padding - button.width(),
                               height() - padding - button.height(), button.width(),
                               button.height());
    }
}

void Banner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (staysUntilDismissed()) {
        // Opaque, with an edge, so that nothing behind shows through what must be read.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(shape, Theme::menuFill);
        // The path was drawn in by half a pixel so that this line, centred on it, falls inside the
        // widget instead of half outside.
        painter.strokePath(shape, QPen(Theme::white24, 1));
    } else {
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, Theme::black87);
    }

    if (m_icon) {
        // Saved and restored so that the pulsing opacity fades the icon but not the message.
        painter.save();
        painter.setOpacity(m_iconOpacity);
        painter.setFont(Theme::iconFont(iconSize));
        painter.setPen(m_icon->color);
        const QRect iconRect(padding, (height() - dismissRowHeight() - iconSize) / 2, iconSize,
                             iconSize);
        painter.drawText(iconRect, Qt::AlignCenter, Theme::glyph(m_icon->glyph));
        painter.restore();
    }

    painter.setPen(m_textColor);
    const QRect area = textRect();
    QTextLayout layout;
    const qreal textHeight = layOutMessage(layout, area.width());
    // Centred vertically when the icon is the taller: a text 20 high in an area of 24 starts 2
    // pixels down.
    layout.draw(&painter, QPointF(area.left(), area.top() + (area.height() - textHeight) / 2));
}

void Banner::mousePressEvent(QMouseEvent *event)
{
    // Taken so that it does not reach the screen behind; a click alone does nothing.
    event->accept();
    if (event->button() == Qt::LeftButton && m_phase != Phase::swipedAway)
        m_pressX = event->globalPosition().x() - m_swipeOffset;
}

void Banner::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressX || m_phase == Phase::swipedAway)
        return;
    const qreal offset = event->globalPosition().x() - *m_pressX;
    // The distance matters only until the swipe begins; after that the banner follows the pointer
    // back through small offsets too.
    if (m_phase != Phase::swiping && qAbs(offset) < kSwipeStartDistance)
        return;
    if (m_phase != Phase::swiping) {
        if (m_swipe)
            m_swipe->stop();
        // The slide goes on underneath a swipe, so its phase is kept to return to.
        m_phaseBeforeSwipe = m_phase;
        setPhase(Phase::swiping);
    }
    m_swipeOffset = offset;
    place();
}

void Banner::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressX.reset();
    if (m_phase != Phase::swiping)
        return;

    // At a width of 350 the drag must exceed 140 pixels; otherwise the banner goes back to offset
    // 0.
    const bool dismiss = qAbs(m_swipeOffset) > kSwipeDismissShare * width();
    // A whole root width in the direction of the drag takes the banner out of the window: resting
    // at 225 in a root of 800 and swiped left, it ends at -575.
    const qreal target =
        dismiss ? (m_swipeOffset < 0 ? -1 : 1) * qreal(m_root ? m_root->width() : width() * 2)
                : 0.0;
    // Set before the animation starts, so that mouse moves and slideOut() have no effect while it
    // flies out.
    if (dismiss)
        setPhase(Phase::swipedAway);

    // The old animation goes together with its connections, whose handler holds the outcome of the
    // earlier swipe.
    delete m_swipe;
    m_swipe = new QVariantAnimation(this);
    m_swipe->setStartValue(m_swipeOffset);
    m_swipe->setEndValue(target);
    m_swipe->setDuration(Delays::animation(kSwipeSettleMs));
    m_swipe->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_swipe, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_swipeOffset = value.toReal();
        place();
    });
    connect(m_swipe, &QVariantAnimation::finished, this, [this, dismiss] {
        if (dismiss) {
            hide();
            deleteLater();
            return;
        }
        // A slide still under way gets its phase back; otherwise the banner is at rest and counts
        // as shown.
        const bool sliding = m_slide->state() == QAbstractAnimation::Running;
        setPhase(sliding ? m_phaseBeforeSwipe : Phase::shown);
        // Must follow the phase change above, since slideOut() would only be held back again while
        // the phase is still swiping.
        if (m_slideOutPending)
            slideOut();
    });
    Delays::start(m_swipe);
}

bool Banner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize)
        place();
    // The resize is only watched, not consumed, so the root still handles it.
    return QWidget::eventFilter(watched, event);
}

Banner *showBanner(QWidget *over, const QString &message, int durationMs,
                   std::optional<BannerIcon> icon, const QColor &textColor)
{
    Navigator *navigator = Navigator::instance();
    QWidget *root = navigator ? navigator->root() : (over ? over->window() : nullptr);
    // Without a navigator or a widget to show it over there is no banner, and callers get null.
    if (!root)
        return nullptr;
    auto *banner = new Banner(root, message, durationMs, icon, textColor);
    if (navigator)
        navigator->addOverlay(banner);
    else
        banner->show();
    // Puts it above the siblings added to the same parent earlier.
    banner->raise();
    return banner;
}

} // namespace nodara
