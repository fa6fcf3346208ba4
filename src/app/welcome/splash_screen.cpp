/*
 * Draws a word that grows from nothing at the centre of its widget, then hands the window to
 * another screen. The constructor sets off two things that run independently: an animation, whose
 * values land in m_scale and ask for a repaint, and a delay that ends in navigateToNextScreen().
 * paintEvent() reads nothing but m_scale and the widget's size, so it can run at any moment
 * between the two.
 */
#include "welcome/splash_screen.h"

#include "render/theme.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

namespace nodara {

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setAccessibleName(logoText());
    // Qt no longer clears the widget before painting, so paintEvent() must fill the whole
    // rectangle every time, even while the word is invisible.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_logo = new QVariantAnimation(this);
    m_logo->setStartValue(0.0);
    m_logo->setEndValue(1.0);
    m_logo->setDuration(Delays::animation(scaleMs));
    m_logo->setEasingCurve(logoCurve());
    connect(m_logo, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
    // Started after the connection, so that m_scale follows from the first value on.
    Delays::start(m_logo);

    Delays::after(showMs, this, [this] { navigateToNextScreen(); });
}

SplashScreen::~SplashScreen()
{
    m_logo->stop();
}

QEasingCurve SplashScreen::logoCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The second control point lies above 1, which lifts the curve past its end: about half way
    // through the time the scale is already near 1.07, then it sinks back to 1.
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1.0, 1.0));
    return curve;
}

QFont SplashScreen::logoFont()
{
    QFont font = Theme::productFont(logoPixelSize, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, logoLetterSpacing);
    return font;
}

void SplashScreen::navigateToNextScreen()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || !AppContext::hasInstance())
        return;
    const std::optional<QJsonValue> seen =
        AppContext::instance().keyValueStore().value(keys::seenOnboarding);
    // A missing value or one that is not a boolean counts as not seen.
    const bool seenOnboarding = seen && seen->isBool() && seen->toBool();
    navigator->replace(seenOnboarding ? routes::dashboard : routes::onboarding, {},
                       ScreenTransition::fade(transitionMs));
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background);
    if (m_scale <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(logoFont());
    painter.setPen(Theme::white);
    const QFontMetricsF metrics(painter.font());
    // The spacing after the last letter is not part of the word's visible width.
    const qreal width = metrics.horizontalAdvance(logoText()) - logoLetterSpacing;
    // The origin moves to the centre before the scaling; the other way round, the offset would be
    // scaled too and the word would drift.
    painter.translate(QRectF(rect()).center());
    painter.scale(m_scale, m_scale);
    const QRectF box(-width / 2.0, -metrics.height() / 2.0, width + logoLetterSpacing,
                     metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, logoText());
}

} // namespace nodara
