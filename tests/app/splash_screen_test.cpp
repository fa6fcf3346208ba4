/*
 * Starts the app to see which screen follows the splash for a stored flag, then puts a lone splash
 * on a bare navigator to look at its fade, its font and its growing word. The flag has to be in
 * the store before the app is mounted, because the splash moves on by itself from then on. The
 * tests of moving things set the time scale to 1 before they show the splash.
 */
#include "welcome/splash_screen.h"

#include "dashboard/home_screen.h"
#include "nodara_app.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "welcome/onboarding_screen.h"

#include "support/app/app_test.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtGui/QFontInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace nodara;
using namespace nodara::test;

namespace {

struct NextScreenCase {
    const char *name;
    // No value leaves the key unwritten, which is a different case from a stored false.
    std::optional<QJsonValue> seenOnboarding;
    bool expectHome;
};

void PrintTo(const NextScreenCase &c, std::ostream *out)
{
    *out << "seen_onboarding " << c.name;
}

class SplashNextScreenTest : public AppTest,
                             public ::testing::WithParamInterface<NextScreenCase> {};

TEST_P(SplashNextScreenTest, LeadsToOnboardingUnlessOnboardingWasSeen)
{
    const NextScreenCase c = GetParam();
    if (c.seenOnboarding)
        store().setValue(keys::seenOnboarding, *c.seenOnboarding);

    mountApp();
    // A QPointer turns null when its object is destroyed, so the last check can see the deletion
    // without touching freed memory.
    QPointer<SplashScreen> splash = current<SplashScreen>();
    ASSERT_NE(splash, nullptr) << "the splash screen comes first";

    if (c.expectHome) {
        ASSERT_TRUE(waitFor([&] { return current<HomeScreen>() != nullptr; }));
    } else {
        ASSERT_TRUE(waitFor([&] { return current<OnboardingScreen>() != nullptr; }));
    }
    EXPECT_EQ(navigator().screenCount(), 1);
    EXPECT_TRUE(waitFor([&] { return splash.isNull(); })) << "the splash screen is gone for good";
}

// Just the JSON boolean true leads home: the text "true" and the number 1 count as not seen. The
// names use underscores because gtest allows no spaces or dashes in them.
INSTANTIATE_TEST_SUITE_P(
    SeenOnboarding, SplashNextScreenTest,
    ::testing::Values(NextScreenCase{"absent", std::nullopt, false},
                      NextScreenCase{"false", QJsonValue(false), false},
                      NextScreenCase{"true", QJsonValue(true), true},
                      NextScreenCase{"text_true", QJsonValue(QStringLiteral("true")), false},
                      NextScreenCase{"number_one", QJsonValue(1), false}),
    [](const ::testing::TestParamInfo<NextScreenCase> &info) { return info.param.name; });

class SplashScreenTest : public AppTest {};

TEST_F(SplashScreenTest, TheNextScreenFadesInOverTheSplash)
{
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator();
    auto *splash = new SplashScreen;
    nav.replaceAll(splash);
    // Called directly, so the checks below run while the fade is still under way.
    splash->navigateToNextScreen();

    ASSERT_NE(current<OnboardingScreen>(), nullptr);
    EXPECT_TRUE(nav.isTransitioning());
    EXPECT_TRUE(splash->isVisible()) << "the splash stays under the new screen while it fades in";
    ASSERT_TRUE(waitFor([&] { return !nav.isTransitioning(); }));
}

TEST_F(SplashScreenTest, TheProductWordIsDrawnInTheBundledFont)
{
    // QFontInfo reports the font that was really matched; the QFont itself would only repeat what
    // was asked for.
    const QFontInfo info(SplashScreen::logoFont());
    EXPECT_EQ(info.family(), Theme::productFallbackFamily);
    EXPECT_TRUE(info.bold());
    EXPECT_EQ(info.pixelSize(), SplashScreen::logoPixelSize);
}

TEST_F(SplashScreenTest, TheWordGrowsFromNothingWithAnOvershoot)
{
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator();
    auto *splash = new SplashScreen;
    nav.replaceAll(splash);
    EXPECT_DOUBLE_EQ(splash->logoScale(), 0.0);

    const QEasingCurve curve = SplashScreen::logoCurve();
    qreal highest = 0;
    // Samples the curve at 101 points from 0.00 to 1.00; one value above 1 is enough to prove the
    // overshoot.
    for (int step = 0; step <= 100; ++step)
        highest = qMax(highest, curve.valueForProgress(step / 100.0));
    EXPECT_GT(highest, 1.0) << "it overshoots before it settles";
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
    ASSERT_TRUE(waitFor([&] { return splash->logoScale() > 0.0; }));
}

} // namespace
