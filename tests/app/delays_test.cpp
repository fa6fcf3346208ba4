/*
 * Checks when the pauses asked of Delays run and how animation times scale. At scale 0 they end in
 * the order of their durations, not of the requests, and a positive scale puts them on a real
 * timer. The scale is set through a static call and outlasts a test, so both fixtures put it back
 * to 0 at the end. The tests note what ran in a local list or flag and turn the event loop with
 * waitFor until it shows the expected result.
 */
#include "shell/delays.h"

#include "support/app/app_test.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace nodara;
using nodara::test::waitFor;

namespace {

class DelaysTest : public ::testing::Test {
protected:
    void SetUp() override { Delays::setTimeScale(0); }
    void TearDown() override { Delays::setTimeScale(0); }

    QObject m_context;
};

TEST_F(DelaysTest, AtScaleZeroPausesEndInTheOrderOfTheirDurations)
{
    QStringList ran;
    // Asked for out of order, so running them in request order would fail. The two of 2500 tie,
    // and a tie goes to the one asked for first.
    Delays::after(3000, &m_context, [&] { ran << QStringLiteral("3000"); });
    Delays::after(2500, &m_context, [&] { ran << QStringLiteral("2500"); });
    Delays::after(0, &m_context, [&] { ran << QStringLiteral("0"); });
    Delays::after(2500, &m_context, [&] { ran << QStringLiteral("2500 again"); });
    EXPECT_TRUE(ran.isEmpty()) << "a pause never runs inside the call that asks for it";

    ASSERT_TRUE(waitFor([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("0"), QStringLiteral("2500"),
                                QStringLiteral("2500 again"), QStringLiteral("3000")}));
}

TEST_F(DelaysTest, APauseAskedForInsideAnotherCountsFromThatOnesEnd)
{
    // 2500 + 1000 ends after 3000, as it would in real time.
    QStringList ran;
    Delays::after(2500, &m_context, [&] {
        ran << QStringLiteral("2500");
        // Counted from the first request instead, this 1000 would be due before the 3000, and the
        // list would end 2500, 3500, 3000.
        Delays::after(1000, &m_context, [&] { ran << QStringLiteral("3500"); });
    });
    Delays::after(3000, &m_context, [&] { ran << QStringLiteral("3000"); });

    ASSERT_TRUE(waitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(
        ran, (QStringList{QStringLiteral("2500"), QStringLiteral("3000"), QStringLiteral("3500")}));
}

TEST_F(DelaysTest, NothingRunsForAContextDestroyedBeforeItsTime)
{
    bool ranForGone = false;
    bool ranLater = false;
    auto gone = std::make_unique<QObject>();
    Delays::after(100, gone.get(), [&] { ranForGone = true; });
    // Signals that the time of the 100 pause has passed. Without it a false ranForGone could just
    // mean that the pause was not due yet.
    Delays::after(200, &m_context, [&] { ranLater = true; });
    gone.reset();

    ASSERT_TRUE(waitFor([&] { return ranLater; }));
    EXPECT_FALSE(ranForGone);
}

TEST_F(DelaysTest, AtAPositiveScaleAPauseRunsOnATimer)
{
    // 3000 ms at 0.001 is a real wait of 3 ms.
    Delays::setTimeScale(0.001);
    bool ran = false;
    Delays::after(3000, &m_context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitFor([&] { return ran; }));
}

struct AnimationCase {
    double scale;
    int ms;
    int expected;
};

void PrintTo(const AnimationCase &c, std::ostream *out)
{
    *out << c.ms << " ms at scale " << c.scale;
}

class DelaysAnimationTest : public ::testing::TestWithParam<AnimationCase> {
protected:
    void TearDown() override { Delays::setTimeScale(0); }
};

TEST_P(DelaysAnimationTest, ScalesAnimationDurations)
{
    const AnimationCase c = GetParam();
    Delays::setTimeScale(c.scale);
    EXPECT_EQ(Delays::animation(c.ms), c.expected);
}

// A negative scale and a negative duration both give 0, so no animation gets a length below zero.
INSTANTIATE_TEST_SUITE_P(Scales, DelaysAnimationTest,
                         ::testing::Values(AnimationCase{1.0, 500, 500}, AnimationCase{0.0, 500, 0},
                                           AnimationCase{0.5, 1500, 750},
                                           AnimationCase{-1.0, 500, 0},
                                           AnimationCase{1.0, -20, 0}));

} // namespace
