/*
 * Runs the introduction as a PageView with the controls laid over it. The buttons only ask the
 * view to move; the view reports its position back to onPagePositionChanged(), which moves the
 * indicator and, once the rounded page differs, calls rebuild() for the buttons and pages and
 * handlePageChange() for the "Get Started" fade. skip() is the one way out, for "Skip", "Get
 * Started" and next() on the last page. It records the flag, waits and then replaces the route.
 */
#include "welcome/onboarding_screen.h"

#include "render/theme.h"
#include "shell/banner.h"
#include "shell/busy_indicator.h"
#include "shell/dancing_square_spinner.h"
#include "shell/delays.h"
#include "shell/filled_button.h"
#include "shell/growing_dots_spinner.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "shell/wave_spinner.h"
#include "shell/widget_style.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "welcome/onboard_page.h"
#include "welcome/page_indicator.h"
#include "welcome/page_view.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace nodara {

namespace {

constexpr int kSpinnerSize = 50;
constexpr int kSpinnerCycleMs = 1200;
constexpr int kDotMs = 500;
constexpr int kDotGapMs = 50;
constexpr int kGetStartedHeight = 52;
constexpr int kGetStartedRadius = 12;
constexpr int kGetStartedPixelSize = 18;
constexpr int kIndicatorGap = 24;
constexpr int kNextGap = 8;
constexpr int kIconButtonSize = 48;
constexpr int kButtonPixelSize = 16;

// Creates the spinner without a parent; the OnboardPage it is handed to becomes its owner. Indexes
// from 2 on share the growing dots, so a page added to pages() still gets a spinner.
Spinner *spinnerFor(int page)
{
    switch (page) {
    case 0:
        return new WaveSpinner(Theme::blueAccent, kSpinnerSize, kSpinnerCycleMs);
    case 1:
        return new DancingSquareSpinner(Theme::blueAccent, kSpinnerSize, kSpinnerCycleMs);
    default:
        return new GrowingDotsSpinner(Theme::blueAccent, kSpinnerSize, kDotMs, kDotGapMs);
    }
}

// The "role" property selects the button's look in the application style sheet.
QPushButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("role", QStringLiteral("text"));
    button->setFont(Theme::textFont(kButtonPixelSize, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    // Focus comes from the keyboard only, so a click leaves no focus mark behind.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

OnboardingScreen::OnboardingScreen(QWidget *parent) : QWidget(parent), m_pages(pages())
{
    setObjectName(QStringLiteral("OnboardingScreen"));
    WidgetStyle::fillBackground(this, Theme::panel);

    m_pageView = new PageView(this);
    for (int i = 0; i < m_pages.size(); ++i) {
        auto *page = new OnboardPage(m_pages.at(i), spinnerFor(i));
        m_pageWidgets.append(page);
        m_pageView->addPage(page);
    }
    // The slot uses the indicator, the buttons and the fade, which are created further down. That
    // works because nothing in this constructor moves the position, so no signal arrives before
    // they exist.
    connect(m_pageView, &PageView::positionChanged, this, &OnboardingScreen::onPagePositionChanged);
    // A released drag settles with the same time and curve as a move started by a button.
    m_pageView->setSnap(pageMs, pageCurve());

    m_back = new QToolButton(this);
    m_back->setProperty("role", QStringLiteral("icon"));
    m_back->setFont(Theme::iconFont(24));
    m_back->setText(Theme::glyph(MaterialIcon::arrowBack));
    m_back->setToolTip(QStringLiteral("Go Back"));
    m_back->setAccessibleName(m_back->toolTip());
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(kIconButtonSize, kIconButtonSize);
    m_back->setFocusPolicy(Qt::TabFocus);
    connect(m_back, &QToolButton::clicked, this, &OnboardingScreen::goBack);

    m_skip = textButton(QStringLiteral("Skip"), this);
    connect(m_skip, &QPushButton::clicked, this, &OnboardingScreen::skip);

    m_indicator = new PageIndicator(int(m_pages.size()), this);

    m_getStarted = new FilledButton(QStringLiteral("Get Started"), Theme::indigo,
                                    Theme::indigoAccent, kGetStartedRadius, this);
    m_getStarted->setFont(Theme::textFont(kGetStartedPixelSize, QFont::Bold));
    QPalette buttonPalette = m_getStarted->palette();
    buttonPalette.setColor(QPalette::ButtonText, Theme::white);
    m_getStarted->setPalette(buttonPalette);
    connect(m_getStarted, &FilledButton::clicked, this, &OnboardingScreen::skip);

    m_next = textButton(QStringLiteral("Next"), this);
    connect(m_next, &QPushButton::clicked, this, &OnboardingScreen::next);

    m_fade = new QVariantAnimation(this);
    // Only the end is fixed here; handlePageChange() sets the start value and the duration before
    // each run.
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFadeProgress(value.toReal()); });

    setTabOrder(m_back, m_skip);
    setTabOrder(m_skip, m_getStarted);
    setTabOrder(m_getStarted, m_next);

    // Both calls touch the controls created above, so they stay at the end. They leave the first
    // page current without an animation and "Get Started" hidden.
    setFadeProgress(0);
    rebuild(false);
}

// Stops the fade while the screen's own members are still there, ahead of the deletion of its
// child objects.
OnboardingScreen::~OnboardingScreen()
{
    m_fade->stop();
}

QList<_OnboardPageData> OnboardingScreen::pages()
{
    return {
        {QStringLiteral("Welcome to Nodara"),
         QStringLiteral("Connect ideas seamlessly with a powerful node-based canvas."),
         QStringLiteral("assets/images/svg/onboard1.svg")},
        {QStringLiteral("Organize Your Projects"),
         QStringLiteral("Create and manage multiple projects effortlessly."),
         QStringLiteral("assets/images/svg/onboard2.svg")},
        {QStringLiteral("Visualize & Link"),
         QStringLiteral("Drag, link, and explore concepts with intuitive controls."),
         QStringLiteral("assets/images/svg/onboard3.svg")},
    };
}

// The control points are those of the CSS "ease" timing: a quick start and a long, soft landing.
QEasingCurve OnboardingScreen::pageCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The control points are those of the CSS "ease-in" timing: the button appears slowly at first,
// then faster.
QEasingCurve OnboardingScreen::fadeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void OnboardingScreen::next()
{
    if (m_currentPage < pageCount() - 1)
        m_pageView->animateToPage(m_currentPage + 1, Delays::animation(pageMs), pageCurve());
    else
        skip();
}

void OnboardingScreen::goBack()
{
    if (m_currentPage > 0)
        m_pageView->animateToPage(m_currentPage - 1, Delays::animation(pageMs), pageCurve());
}

// Finishes the introduction. m_skipping is not set back, so a screen finishes once at most.
void OnboardingScreen::skip()
{
    // One finish is enough; a second click while the busy indicator comes up changes nothing.
    if (m_skipping)
        return;
    m_skipping = true;
    // Recorded before the pause, so the flag does not depend on the screen lasting until the
    // dashboard opens.
    if (AppContext::hasInstance())
        AppContext::instance().keyValueStore().setValue(keys::seenOnboarding, true);
    BusyIndicator::show();
    // The lambda captures nothing, so none of its steps reads this screen after replace() has been
    // called.
    Delays::after(skipPauseMs, this, [] {
        Navigator *navigator = Navigator::instance();
        if (!navigator)
            return;
        if (navigator->isDialogOpen())
            navigator->closeTopDialog();
        QWidget *home = navigator->replace(routes::dashboard, {},
                                           ScreenTransition::slideFromRightFade(homeTransitionMs));
        // Without a new screen there is nothing to show the banner on, so it is left out.
        if (home)
            showBanner(home, QStringLiteral("Welcome!"));
    });
}

// Called for each step of a move, with a fractional position. The indicator follows every step,
// but the page changes only at the halfway point: 0.4 is still page 0 and 0.5 is already page 1.
void OnboardingScreen::onPagePositionChanged(qreal position)
{
    m_indicator->setPosition(position);
    // std::round takes halves away from zero.
    const int page = qBound(0, int(std::round(position)), pageCount() - 1);
    if (page == m_currentPage)
        return;
    // Set before the two calls, since both read m_currentPage to decide what to show.
    m_currentPage = page;
    rebuild(true);
    handlePageChange();
}

// Starts the fade on arrival at the last page and undoes it at once on any other page. Because of
// that reset an arrival normally starts from 0 and asks for 800 * (1 - 0) = 800 ms.
void OnboardingScreen::handlePageChange()
{
    if (m_currentPage == pageCount() - 1) {
        // Forward from wherever the fade is, in the time that is left of it.
        m_fade->stop();
        const int remaining = Delays::animation(qRound(fadeMs * (1.0 - m_fadeLinear)));
        // With no time to run, the button goes straight to its final state.
        if (remaining <= 0) {
            setFadeProgress(1.0);
            return;
        }
        m_fade->setStartValue(m_fadeLinear);
        m_fade->setDuration(remaining);
        m_fade->start();
    } else {
        m_fade->stop();
        setFadeProgress(0);
    }
}

// Brings the buttons and pages in line with m_currentPage: no way back from the first page, and no
// "Skip" or "Next" on the last, where "Get Started" takes over. Pages that were dimmed and stay
// dimmed animate between equal values, which shows no change.
void OnboardingScreen::rebuild(bool animate)
{
    const bool first = m_currentPage == 0;
    const bool last = m_currentPage == pageCount() - 1;
    m_back->setVisible(!first);
    m_skip->setVisible(!last);
    m_next->setVisible(!last);
    for (int i = 0; i < m_pageWidgets.size(); ++i)
        m_pageWidgets.at(i)->setCurrent(i == m_currentPage, animate);
}

// Keeps both the linear progress and the eased opacity, because the time left is counted on the
// linear one. A progress of 0.5 gives an opacity of only about 0.32.
void OnboardingScreen::setFadeProgress(qreal linear)
{
    m_fadeLinear = qBound(0.0, linear, 1.0);
    m_fadeValue = fadeCurve().valueForProgress(m_fadeLinear);
    m_getStarted->setOpacity(m_fadeValue);
    // Fully faded out it cannot be seen, so it is not there for the keyboard or a screen reader.
    m_getStarted->setVisible(m_fadeValue > 0);
}

void OnboardingScreen::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void OnboardingScreen::layoutControls()
{
    const int w = width();
    const int h = height();

    // Centred in the top bar: (56 - 48) / 2 = 4 pixels from its top, and as many from the left
    // edge.
    m_back->move(4, (topBarHeight - kIconButtonSize) / 2);
    const QSize skipSize = m_skip->sizeHint();
    m_skip->setGeometry(w - 8 - skipSize.width(), (topBarHeight - skipSize.height()) / 2,
                        skipSize.width(), skipSize.height());

    // The bottom column, from the bottom up: "Next", "Get Started", the indicator. "Next" keeps
    // its room on the last page so that nothing above it moves.
    const int areaLeft = bottomSideMargin;
    const int areaWidth = qMax(0, w - 2 * bottomSideMargin);
    const auto centredX = [&](int itemWidth) { return areaLeft + (areaWidth - itemWidth) / 2; };
    const QSize nextSize = m_next->sizeHint();
    // From here on `bottom` is the lower edge of the next item to place; it moves up by the item's
    // height and the gap above it.
    int bottom = h - bottomMargin;
    m_next->setGeometry(centredX(nextSize.width()), bottom - nextSize.height(), nextSize.width(),
                        nextSize.height());
    bottom -= nextSize.height() + kNextGap;
    // The button's own rectangle includes the room its shadow spreads into.
    const int shadow = FilledButton::shadowMargin;
    const int buttonWidth = getStartedWidth + 2 * shadow;
    const int buttonHeight = kGetStartedHeight + 2 * shadow;
    // Lowered by the shadow's margin so that the visible button, not its shadow, ends at `bottom`.
    // The step up below therefore counts the visible height alone.
    m_getStarted->setGeometry(centredX(buttonWidth), bottom - buttonHeight + shadow, buttonWidth,
                              buttonHeight);
    bottom -= kGetStartedHeight + kIndicatorGap;
    const QSize dots = m_indicator->sizeHint();
    m_indicator->setGeometry(centredX(dots.width()), bottom - dots.height(), dots.width(),
                             dots.height());
    const int bottomAreaTop = bottom - dots.height();

    m_pageView->setGeometry(0, topBarHeight, w, qMax(0, h - topBarHeight));
    // A window 800 pixels high gives an illustration of 280.
    const int illustration = qRound(h * illustrationShare);
    // The page view reaches down to the window's bottom edge, so a distance measured from the
    // window's bottom is also right inside a page.
    const int inset = qMax(0, h - bottomAreaTop);
    for (OnboardPage *page : std::as_const(m_pageWidgets)) {
        page->setIllustrationHeight(illustration);
        page->setBottomInset(inset);
    }
    // The page view is created first, so the controls lie above it.
    m_pageView->lower();
}

} // namespace nodara
