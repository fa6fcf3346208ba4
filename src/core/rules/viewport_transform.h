#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace nodara {

struct RestoredViewport;

// The editor's viewport transform: a 4x4 matrix of doubles, column-major, mapping canvas
// coordinates to the canvas area's local coordinates. Every transform the editor makes is a
// uniform scale (entries 0, 5, 10) plus a translation (entries 12, 13); points are mapped through
// the matrix's 2-D affine part (entries 0, 1, 4, 5, 12, 13).
class ViewportTransform {
public:
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 5.0;

    // The identity.
    ViewportTransform();
    explicit ViewportTransform(const std::array<double, 16> &entries) : m_entries(entries) {}

    // A translation by (tx, ty) followed by a uniform scale: canvas p is drawn at t + s·p.
    static ViewportTransform fromScaleAndTranslation(double scale, double tx, double ty);

    // The view a project opens with when none is stored, for a window of W × H and a canvas of
    // w × h: scale min(W/w, H/h) clamped to [0.1, 5], translation ((W − w·s)/3, (H − h·s)/2).
    // A canvas without a positive, finite size has no ratio to fit: the scale is then 1.
    static ViewportTransform defaultView(double windowWidth, double windowHeight,
                                         double canvasWidth, double canvasHeight);

    // Reads the value stored under "viewportMatrix_<id>". A list of 16 numbers is the matrix;
    // a list holding anything but numbers fails to convert (the error text is returned for the
    // diagnostic line) and counts as absent; any other length, or a value that is not a list,
    // counts as absent silently. So does a matrix that cannot be inverted, which could not map
    // pointer positions back to the canvas.
    static RestoredViewport fromStoredValue(const QJsonValue &value);

    // The 16 entries, column by column, as they are stored.
    QList<double> toList() const;
    QJsonValue toStoredValue() const;

    const std::array<double, 16> &entries() const { return m_entries; }
    double entry(int index) const { return m_entries[size_t(index)]; }

    // The largest scale along the matrix's axes; for the editor's own transforms, entry 0.
    double scale() const;
    QPointF translation() const { return {m_entries[12], m_entries[13]}; }

    // Canvas coordinates to the canvas area's local coordinates.
    QPointF mapToView(QPointF canvasPoint) const;
    // Back again. A matrix without an inverse (a scale of 0) only removes the translation.
    QPointF mapToCanvas(QPointF viewPoint) const;

    bool isInvertible() const;

    friend bool operator==(const ViewportTransform &, const ViewportTransform &) = default;

private:
    double determinant2d() const
    {
        return m_entries[0] * m_entries[5] - m_entries[4] * m_entries[1];
    }

    std::array<double, 16> m_entries;
};

// What a value stored under "viewportMatrix_<id>" restores to.
struct RestoredViewport {
    // Absent: the editor shows its default view.
    std::optional<ViewportTransform> transform;
    // Set when an entry was not a number: the text that follows "Failed to convert matrix: ".
    std::optional<QString> conversionError;
};

} // namespace nodara
