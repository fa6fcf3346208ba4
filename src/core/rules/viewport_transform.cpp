/*
 * Builds, stores, restores and applies the viewport matrix. A stored list passes through
 * fromStoredValue, which accepts only 16 finite numbers with a usable inverse, and toStoredValue
 * writes the same order back. mapToView and mapToCanvas undo each other as long as isInvertible()
 * holds, the same test that restoring uses.
 */
#include "viewport_transform.h"

#include <QtCore/QJsonArray>
#include <QtCore/QtNumeric>

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("undefined");
}

bool isPositiveFinite(double value)
{
    return qIsFinite(value) && value > 0;
}

} // namespace

ViewportTransform::ViewportTransform() : m_entries{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
{
}

ViewportTransform ViewportTransform::fromScaleAndTranslation(double scale, double tx, double ty)
{
    // Being column-major, the translation sits in entries 12 and 13. It is added after scaling and
    // is not scaled itself: scale 2 with tx 10 takes x = 3 to 16.
    return ViewportTransform({scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, tx, ty, 0, 1});
}

ViewportTransform ViewportTransform::defaultView(double windowWidth, double windowHeight,
                                                 double canvasWidth, double canvasHeight)
{
    double scale = 1;
    if (isPositiveFinite(canvasWidth) && isPositiveFinite(canvasHeight)) {
        // The smaller ratio lets both sides fit. A 1000 × 800 window and a 2000 × 1000 canvas give
        // min(0.5, 0.8) = 0.5.
        const double fit = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
        // A window size of NaN leaves no ratio either; std::clamp would pass it through.
        if (!std::isnan(fit))
            scale = std::clamp(fit, kMinScale, kMaxScale);
    }
    // In that example the translation is (0, 150). If clamping leaves the canvas larger than the
    // window, the remainder is negative and the canvas starts outside the left or top edge.
    return fromScaleAndTranslation(scale, (windowWidth - canvasWidth * scale) / 3,
                                   (windowHeight - canvasHeight * scale) / 2);
}

RestoredViewport ViewportTransform::fromStoredValue(const QJsonValue &value)
{
    // An empty result has neither a transform nor an error, which is how silent absence is told
    // from a failed conversion.
    if (!value.isArray())
        return {};
    const QJsonArray list = value.toArray();
    // Every entry is converted before the length is looked at, so a short list with a text in
    // it still reports the failed conversion.
    QList<double> numbers;
    numbers.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        // Stops at the first entry that is not a number; the reported position counts from 0.
        if (!item.isDouble()) {
            return {std::nullopt,
                    QStringLiteral("entry %1 is %2, not a number").arg(i).arg(jsonTypeName(item))};
        }
        numbers.append(item.toDouble());
    }
    if (numbers.size() != 16)
        return {};

    std::array<double, 16> entries{};
    std::copy(numbers.cbegin(), numbers.cend(), entries.begin());
    const ViewportTransform transform(entries);
    // Both tests are needed: isInvertible() looks only at entries 0, 1, 4 and 5, so it would
    // accept a translation that is not finite.
    if (!std::all_of(entries.cbegin(), entries.cend(), [](double e) { return qIsFinite(e); }) ||
        !transform.isInvertible())
        return {};
    return {transform, std::nullopt};
}

QList<double> ViewportTransform::toList() const
{
    return QList<double>(m_entries.cbegin(), m_entries.cend());
}

QJsonValue ViewportTransform::toStoredValue() const
{
    QJsonArray list;
    for (const double entry : m_entries)
        list.append(entry);
    return list;
}

double ViewportTransform::scale() const
{
    const auto &m = m_entries;
    // These are the squared lengths of the first three columns; comparing squares leaves a single
    // root to take at the end.
    const double x = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const double y = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const double z = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return std::sqrt(std::max({x, y, z}));
}

QPointF ViewportTransform::mapToView(QPointF p) const
{
    const auto &m = m_entries;
    return {m[0] * p.x() + m[4] * p.y() + m[12], m[1] * p.x() + m[5] * p.y() + m[13]};
}

QPointF ViewportTransform::mapToCanvas(QPointF p) const
{
    const auto &m = m_entries;
    const double x = p.x() - m[12];
    const double y = p.y() - m[13];
    // Must come before the division below, which would otherwise divide by zero.
    if (!isInvertible())
        return {x, y};
    const double det = determinant2d();
    // Applies the inverse of the 2 × 2 part to the point with its translation removed. With scale
    // 2 and translation (10, 20), view point (16, 26) becomes (6, 6), the determinant is 4, and 2
    // · 6 / 4 gives (3, 3).
    return {(m[5] * x - m[4] * y) / det, (m[0] * y - m[1] * x) / det};
}

bool ViewportTransform::isInvertible() const
{
    const double det = determinant2d();
    // NaN also differs from 0, so the finite test is what rejects it, along with a determinant
    // that overflowed.
    return det != 0 && qIsFinite(det);
}

} // namespace nodara
