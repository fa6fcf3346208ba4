/*
 * Checks ViewportTransform, a matrix of 16 entries that scales and shifts canvas points into the
 * view: the first fit of a canvas in a window, the mapping both ways, and the trip through stored
 * JSON. Restoring has three outcomes, which the tests tell apart: a transform, no transform with a
 * conversion error, or no transform and no error. Parameterised tables cover the fits and the
 * rejected values, while single tests cover mapping and round trips.
 */
#include "rules/viewport_transform.h"

#include "store/key_value_store.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

using namespace nodara;

namespace {

// A list of `count` numbers 1, 2, 3, ... as stored JSON.
QJsonArray numbers(int count)
{
    // Every entry has a different value, so an entry restored to the wrong place would be noticed.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(double(i + 1));
    return list;
}

// The matrix is stored column by column: the scale sits on the diagonal at 0, 5 and 10, the
// translation at 12 and 13. Computed entries get a small tolerance, while the constant ones must
// match exactly.
void expectScaleAndTranslation(const ViewportTransform &t, double scale, double tx, double ty)
{
    const std::array<double, 16> &m = t.entries();
    EXPECT_NEAR(m[0], scale, 1e-12);
    EXPECT_NEAR(m[5], scale, 1e-12);
    EXPECT_NEAR(m[10], scale, 1e-12);
    EXPECT_NEAR(m[12], tx, 1e-9);
    EXPECT_NEAR(m[13], ty, 1e-9);
    EXPECT_EQ(m[15], 1);
    for (const int zero : {1, 2, 3, 4, 6, 7, 8, 9, 11, 14})
        EXPECT_EQ(m[size_t(zero)], 0) << "entry " << zero;
}

// Window and canvas sizes go in; the scale and translation are the expected result.
struct DefaultViewCase {
    double windowWidth, windowHeight, canvasWidth, canvasHeight;
    double scale, tx, ty;
};

class DefaultView : public ::testing::TestWithParam<DefaultViewCase> {};

// The scale is the smaller of the width and height ratios, kept within 0.1 to 5. The spare width
// is then divided by 3 for x and the spare height by 2 for y.
TEST_P(DefaultView, FitsTheCanvasWithClampedScaleAndUnevenMargins)
{
    const DefaultViewCase &c = GetParam();
    expectScaleAndTranslation(ViewportTransform::defaultView(c.windowWidth, c.windowHeight,
                                                             c.canvasWidth, c.canvasHeight),
                              c.scale, c.tx, c.ty);
}

// First case: the ratios are 0.3 and 0.18, the canvas becomes 900 x 900, and x gets (1500 - 900) /
// 3 = 200. When the canvas overflows, the spare space and so the offsets are negative: (300 - 500)
// / 2 = -100. A negative canvas size gives scale 1 but still enters the margins: (900 + 10) / 2 =
// 455.
INSTANTIATE_TEST_SUITE_P(
    Windows, DefaultView,
    ::testing::Values(
        // The height ratio 0.18 is the smaller one; x keeps a third of the spare width.
        DefaultViewCase{1500, 900, 5000, 5000, 0.18, 200, 0},
        // 5.6 is clamped to 5.
        DefaultViewCase{3000, 2800, 500, 500, 5.0, 500.0 / 3, 150},
        // 0.06 is clamped to 0.1: the canvas overflows the window.
        DefaultViewCase{400, 300, 5000, 5000, 0.1, -100.0 / 3, -100},
        DefaultViewCase{1280, 720, 1000, 500, 1.28, 0, 40},
        // No ratio to fit without a canvas size: scale 1.
        DefaultViewCase{1500, 900, 0, 5000, 1, 500, -2050},
        DefaultViewCase{1500, 900, -10, -10, 1, 1510.0 / 3, 455}));

TEST(ViewportTransform, MapsCanvasToViewAndBack)
{
    // A view point is the canvas point times the scale plus the translation: 400 * 0.5 + 100 = 300
    // and 400 * 0.5 + 50 = 250. The canvas origin therefore lands on the translation itself.
    const ViewportTransform t = ViewportTransform::fromScaleAndTranslation(0.5, 100, 50);
    EXPECT_EQ(t.mapToView({400, 400}), QPointF(300, 250));
    EXPECT_EQ(t.mapToCanvas({300, 250}), QPointF(400, 400));
    EXPECT_EQ(t.mapToCanvas({100, 50}), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(t.scale(), 0.5);
    EXPECT_EQ(t.translation(), QPointF(100, 50));

    // A default-constructed transform leaves points unchanged.
    const ViewportTransform identity;
    EXPECT_EQ(identity.mapToView({12.5, -3}), QPointF(12.5, -3));
    EXPECT_DOUBLE_EQ(identity.scale(), 1);
}

TEST(ViewportTransform, StoresItsSixteenEntriesColumnByColumn)
{
    const ViewportTransform t = ViewportTransform::fromScaleAndTranslation(2, -30, 45.5);
    // This order is also what stored viewports rely on, so changing it would misread values saved
    // earlier.
    EXPECT_EQ(t.toList(), QList<double>({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -30, 45.5, 0, 1}));

    const RestoredViewport restored = ViewportTransform::fromStoredValue(t.toStoredValue());
    EXPECT_FALSE(restored.conversionError.has_value());
    ASSERT_TRUE(restored.transform.has_value());
    EXPECT_EQ(*restored.transform, t);
}

TEST(ViewportTransform, SurvivesTheKeyValueStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One third has no finite decimal form, so the exact comparison at the end needs the store to
    // keep full double precision.
    const ViewportTransform t = ViewportTransform::fromScaleAndTranslation(0.18, 200, 1.0 / 3);
    {
        // The inner block destroys this store before the folder is opened again, so the value has
        // to come back from disk rather than from this object's memory.
        KeyValueStore store(dir.path());
        store.setValue(QStringLiteral("viewportMatrix_p"), t.toStoredValue());
    }
    KeyValueStore reopened(dir.path());
    const std::optional<QJsonValue> value = reopened.value(QStringLiteral("viewportMatrix_p"));
    ASSERT_TRUE(value.has_value());
    const RestoredViewport restored = ViewportTransform::fromStoredValue(*value);
    ASSERT_TRUE(restored.transform.has_value());
    EXPECT_EQ(*restored.transform, t);
}

TEST(ViewportTransform, RestoresAnySixteenNumbersIncludingIntegers)
{
    QJsonArray list = numbers(16);
    // The last three rows of four stay linearly dependent, so the full 4x4 determinant is zero.
    // The list must be restored all the same, so a check that demanded a full 4x4 inverse would
    // wrongly refuse it.
    list.replace(0, 3); // an integer in JSON is a number too
    const RestoredViewport restored = ViewportTransform::fromStoredValue(list);
    ASSERT_TRUE(restored.transform.has_value());
    EXPECT_FALSE(restored.conversionError.has_value());
    EXPECT_EQ(restored.transform->entry(0), 3);
    EXPECT_EQ(restored.transform->entry(15), 16);
}

struct StoredCase {
    const char *label;
    QJsonValue value;
    const char *error; // nullptr: absent without a diagnostic
};

class StoredViewport : public ::testing::TestWithParam<StoredCase> {};

// Takes the list by value and returns the changed copy. The index must already exist, since
// replace does not extend the array.
QJsonArray withEntry(QJsonArray list, int index, const QJsonValue &value)
{
    list.replace(index, value);
    return list;
}

TEST_P(StoredViewport, CountsAsAbsent)
{
    const StoredCase &c = GetParam();
    const RestoredViewport restored = ViewportTransform::fromStoredValue(c.value);
    EXPECT_FALSE(restored.transform.has_value()) << c.label;
    if (c.error) {
        // Has to stop the test on failure, because the next line dereferences the error.
        ASSERT_TRUE(restored.conversionError.has_value()) << c.label;
        EXPECT_EQ(restored.conversionError->toStdString(), c.error) << c.label;
    } else {
        EXPECT_FALSE(restored.conversionError.has_value())
            << c.label << ": " << restored.conversionError.value_or(QString()).toStdString();
    }
}

// A value that is not a list, or a list of numbers with the wrong length, is dropped silently;
// only an entry of the wrong type is reported, with its index and type.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredViewport,
    ::testing::Values(
        StoredCase{"15 numbers", numbers(15), nullptr},
        StoredCase{"17 numbers", numbers(17), nullptr},
        StoredCase{"empty list", QJsonArray(), nullptr},
        StoredCase{"a text", QJsonValue(QStringLiteral("[1,0,0,0]")), nullptr},
        StoredCase{"a number", QJsonValue(1.0), nullptr},
        StoredCase{"null", QJsonValue(QJsonValue::Null), nullptr},
        StoredCase{"absent", QJsonValue(QJsonValue::Undefined), nullptr},
        StoredCase{"an object", QJsonObject{{QStringLiteral("scale"), 1}}, nullptr},
        // Conversion comes before the length check, so a short list still reports it.
        StoredCase{"a text entry", withEntry(numbers(16), 3, QStringLiteral("1.5")),
                   "entry 3 is a string, not a number"},
        StoredCase{"a null entry in 15", withEntry(numbers(15), 0, QJsonValue::Null),
                   "entry 0 is null, not a number"},
        StoredCase{"a boolean entry in 17", withEntry(numbers(17), 16, true),
                   "entry 16 is a boolean, not a number"},
        StoredCase{"a nested list", withEntry(numbers(16), 5, QJsonArray{1, 2}),
                   "entry 5 is an array, not a number"},
        // Sixteen numbers that cannot be inverted could not map the pointer back to the canvas.
        StoredCase{"all zeros", QJsonArray{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   nullptr}),
    [](const ::testing::TestParamInfo<StoredCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "15 numbers"
        // becomes "15_numbers". Labels must still differ after the replacement. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name;
        for (const char ch : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ViewportTransform, WithoutAnInverseOnlyTheTranslationIsUndone)
{
    // Scale 0 sends every canvas point to (10, 20), so there is nothing to divide by on the way
    // back. Only the shift is removed: 15 - 10 and 25 - 20 give (5, 5).
    const ViewportTransform flat = ViewportTransform::fromScaleAndTranslation(0, 10, 20);
    EXPECT_FALSE(flat.isInvertible());
    EXPECT_EQ(flat.mapToCanvas({15, 25}), QPointF(5, 5));
}

} // namespace
