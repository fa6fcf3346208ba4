/*
 * Holds the canvas's arithmetic as free functions without state: hit tests and marquee selection,
 * connection curves, zooming, panning, fitting, glides and size checks. View transforms map a
 * canvas point p to p * scale + translation, and the functions that change one return a new
 * transform. Zooming about a point and panning share the same boundary range for the translation,
 * while zooming about the centre, fitting and centring apply no boundary.
 */
#include "canvas_geometry.h"

#include <QtCore/QtNumeric>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace nodara {

namespace {

// Clamps into [0, limit], where a negative limit (a canvas smaller than a node) leaves 0 alone.
double clampCoordinate(double value, double limit)
{
    // NaN compares false with both bounds, so std::clamp would pass it through.
    if (std::isnan(value))
        return 0;
    // Written as a negation so that a NaN limit also ends here; std::clamp needs its lower bound
    // to be no greater than the upper.
    if (!(limit > 0))
        return 0;
    return std::clamp(value, 0.0, limit);
}

// The translation range along one axis that keeps the visible part of the canvas inside the
// boundary: the view's extent must lie within [−margin, canvas + margin] in canvas units.
struct AxisRange {
    double low;
    double high;
};

AxisRange boundaryRange(double viewExtent, double canvasExtent, double scale)
{
    // The view's left edge shows canvas point -translation / scale, which gives the high end; its
    // right edge gives the low end. If the margin were 100, a view of 800 on a canvas of 2000 at
    // scale 1 would allow -1300 to 100.
    return {viewExtent - (canvasExtent + kBoundaryMargin) * scale, kBoundaryMargin * scale};
}

// Rounding can make an exactly filling boundary look a hair too narrow.
bool rangeIsOpen(AxisRange range)
{
    return range.low <= range.high + 1e-9 * std::max(1.0, std::abs(range.high));
}

double clampIntoRange(double value, AxisRange range)
{
    // The view is wider than the canvas with both margins, so no translation satisfies both ends.
    // The midpoint centres the canvas, as the margins cancel out: a view of 1000 on a canvas of
    // 400 at scale 1 gives 300.
    if (range.low > range.high)
        return (range.low + range.high) / 2;
    return std::clamp(value, range.low, range.high);
}

ViewportTransform withTranslation(const ViewportTransform &transform, double tx, double ty)
{
    // Entries 12 and 13 are the translation of a column-major 4x4 matrix; the others are carried
    // over unchanged.
    std::array<double, 16> entries = transform.entries();
    entries[12] = tx;
    entries[13] = ty;
    return ViewportTransform(entries);
}

} // namespace

QRectF nodeBox(QPointF position)
{
    return {position, QSizeF(kNodeWidth, kNodeHeight)};
}

QPointF clampNodePosition(QPointF position, QSizeF canvasSize)
{
    return {clampCoordinate(position.x(), canvasSize.width() - kNodeWidth),
            clampCoordinate(position.y(), canvasSize.height() - kNodeHeight)};
}

bool nodeBoxContains(QPointF nodePosition, QPointF point)
{
    return boxContains(nodePosition, QSizeF(kNodeWidth, kNodeHeight), point);
}

bool boxContains(QPointF topLeft, QSizeF size, QPointF point)
{
    // The left and top edges belong to the box, the right and bottom ones do not, so a point on
    // the border between two touching boxes hits only one.
    return topLeft.x() <= point.x() && point.x() < topLeft.x() + size.width() &&
           topLeft.y() <= point.y() && point.y() < topLeft.y() + size.height();
}

QRectF marqueeRect(QPointF start, QPointF end)
{
    const double left = std::min(start.x(), end.x());
    const double top = std::min(start.y(), end.y());
    return {left, top, std::max(start.x(), end.x()) - left, std::max(start.y(), end.y()) - top};
}

bool marqueeExceedsThreshold(QPointF start, QPointF end)
{
    return std::hypot(end.x() - start.x(), end.y() - start.y()) > kMarqueeThreshold;
}

bool marqueeSelects(const QRectF &marquee, QPointF nodePosition)
{
    // QRectF's own intersects() would normalise and compare fuzzily; the rule is exact.
    const double x = nodePosition.x();
    const double y = nodePosition.y();
    const double right = marquee.x() + marquee.width();
    const double bottom = marquee.y() + marquee.height();
    // Boxes that merely touch the marquee are not selected, but a marquee without width or height
    // inside a box does select it. The marquee's size must not be negative, which marqueeRect
    // ensures.
    return right > x && marquee.x() < x + kNodeWidth && bottom > y && marquee.y() < y + kNodeHeight;
}

QPointF connectionStart(QPointF prerequisitePosition)
{
    return prerequisitePosition + QPointF(kNodeWidth, kNodeHeight / 2);
}

QPointF connectionEnd(QPointF dependentPosition)
{
    return dependentPosition + QPointF(0, kNodeHeight / 2);
}

QPointF connectionStartControl(QPointF start)
{
    return start + QPointF(kConnectionHandle, 0);
}

QPointF connectionEndControl(QPointF end)
{
    return end - QPointF(kConnectionHandle, 0);
}

QPointF cubicBezierPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double u = 1 - t;
    // The weights sum to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8; at 0 and 1 only the end
    // points count.
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    return {a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x(),
            a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y()};
}

double wheelZoomFactor(double wheelDeltaY)
{
    // Being exponential, the factors of successive deltas multiply to that of their sum, and an
    // opposite delta undoes a zoom exactly but for rounding.
    return std::exp(-wheelDeltaY / kWheelZoomDivisor);
}

double effectiveMinScale(QSizeF viewSize, QSizeF canvasSize)
{
    double minimum = ViewportTransform::kMinScale;
    const double boundaryWidth = canvasSize.width() + 2 * kBoundaryMargin;
    const double boundaryHeight = canvasSize.height() + 2 * kBoundaryMargin;
    // Below this scale the canvas with its margins would no longer fill the view: 1000 across a
    // boundary of 4000 needs at least 0.25. The stricter axis wins, and empty extents set no
    // limit.
    if (boundaryWidth > 0 && viewSize.width() > 0)
        minimum = std::max(minimum, viewSize.width() / boundaryWidth);
    if (boundaryHeight > 0 && viewSize.height() > 0)
        minimum = std::max(minimum, viewSize.height() / boundaryHeight);
    return minimum;
}

ViewportTransform zoomAbout(const ViewportTransform &transform, QPointF viewFocus, double factor,
                            QSizeF viewSize, QSizeF canvasSize)
{
    const double scale = transform.scale();
    if (!(scale > 0) || !qIsFinite(scale) || !(factor > 0) || !qIsFinite(factor))
        return transform;
    // The maximum scale is applied last, so it wins even where filling the view would need more;
    // clampIntoRange then centres the canvas.
    const double target =
        std::clamp(std::max(scale * factor, effectiveMinScale(viewSize, canvasSize)),
                   ViewportTransform::kMinScale, ViewportTransform::kMaxScale);
    // The canvas point under the focus should stay there. With focus 300, translation 100 and
    // scale 1 the anchor is 200; at scale 2 the translation becomes -100, and 200 * 2 - 100 is 300
    // again. The boundary clamp below may still move it.
    const QPointF anchor = transform.mapToCanvas(viewFocus);
    double tx = viewFocus.x() - anchor.x() * target;
    double ty = viewFocus.y() - anchor.y() * target;
    tx = clampIntoRange(tx, boundaryRange(viewSize.width(), canvasSize.width(), target));
    ty = clampIntoRange(ty, boundaryRange(viewSize.height(), canvasSize.height(), target));
    return ViewportTransform::fromScaleAndTranslation(target, tx, ty);
}

ViewportTransform zoomAboutCentre(const ViewportTransform &transform, double factor,
                                  QSizeF viewSize)
{
    const double scale = transform.scale();
    if (!qIsFinite(scale) || !(factor > 0) || !qIsFinite(factor))
        return transform;
    const double target =
        std::clamp(scale * factor, ViewportTransform::kMinScale, ViewportTransform::kMaxScale);
    // At a scale limit the transform comes back untouched, without rounding drift in its
    // translation.
    if (target == scale)
        return transform;
    const QPointF centre = transform.mapToCanvas(QPointF(viewSize.width(), viewSize.height()) / 2);
    // Keeps centre * scale + translation constant: a centre of 200 going from scale 1 to 2 shifts
    // the translation by -200.
    const QPointF shift = centre * (scale - target);
    return ViewportTransform::fromScaleAndTranslation(target, transform.entry(12) + shift.x(),
                                                      transform.entry(13) + shift.y());
}

FitContent fitContent(const QList<NodeModel> &nodes, const QList<CommentBoxModel> &boxes,
                      QSizeF canvasSize)
{
    const auto onCanvas = [canvasSize](QPointF p) {
        // The canvas's far edges count as inside. Only the top-left corner is tested, so a box may
        // extend past the canvas.
        return qIsFinite(p.x()) && qIsFinite(p.y()) && p.x() >= 0 && p.y() >= 0 &&
               p.x() <= canvasSize.width() && p.y() <= canvasSize.height();
    };
    FitContent fit;
    for (const NodeModel &node : nodes) {
        const QPointF p = node.position();
        if (!onCanvas(p)) {
            ++fit.nodesOutside;
            continue;
        }
        // QRectF::united skips null rectangles, and a node box never is one.
        fit.content = fit.content.united(nodeBox(p));
    }
    for (const CommentBoxModel &box : boxes) {
        if (onCanvas(box.position))
            fit.content = fit.content.united(QRectF(box.position, box.size));
    }
    if (fit.content.isNull())
        fit.content = QRectF(QPointF(0, 0), canvasSize);
    return fit;
}

ViewportTransform fitTransform(const QRectF &content, QSizeF viewSize)
{
    return fitTransform(content, QRectF(QPointF(0, 0), viewSize));
}

ViewportTransform fitTransform(const QRectF &content, const QRectF &free)
{
    const QSizeF viewSize = free.size();
    const auto room = [](double extent) {
        // The margin on each side is at most a quarter of the extent, so at least half always
        // remains: an extent of 100 keeps 50 or more.
        return std::max(0.0, extent - 2 * std::min(kFitMargin, extent / 4));
    };
    const auto fill = [](double room, double extent) {
        // An axis without extent sets no limit, so the other one alone decides the scale.
        return extent > 0 ? room / extent : std::numeric_limits<double>::infinity();
    };
    double scale = std::min(fill(room(viewSize.width()), content.width()),
                            fill(room(viewSize.height()), content.height()));
    // Content without an extent (an empty canvas) has nothing to fit: it shows at scale 1.
    if (!qIsFinite(scale))
        scale = 1;
    scale = std::clamp(scale, ViewportTransform::kMinScale, ViewportTransform::kMaxScale);
    // Puts the content's centre on the centre of the free area, which need not start at the view's
    // origin.
    const QPointF shift = free.center() - content.center() * scale;
    return ViewportTransform::fromScaleAndTranslation(scale, shift.x(), shift.y());
}

ViewportTransform panWithinBoundary(const ViewportTransform &transform, QPointF viewDelta,
                                    QSizeF viewSize, QSizeF canvasSize)
{
    const double scale = transform.scale();
    const QPointF current = transform.translation();
    double tx = current.x() + viewDelta.x();
    double ty = current.y() + viewDelta.y();
    const AxisRange xRange = boundaryRange(viewSize.width(), canvasSize.width(), scale);
    const AxisRange yRange = boundaryRange(viewSize.height(), canvasSize.height(), scale);
    // An axis on which the canvas cannot fill the view keeps its translation instead of jumping to
    // the centre; the other axis still pans.
    tx = rangeIsOpen(xRange) ? clampIntoRange(tx, xRange) : current.x();
    ty = rangeIsOpen(yRange) ? clampIntoRange(ty, yRange) : current.y();
    return withTranslation(transform, tx, ty);
}

ViewportTransform translatedBefore(const ViewportTransform &transform, QPointF delta)
{
    // The delta is in canvas units, so it goes through the matrix's linear part first: at scale 2,
    // a delta of 10 moves the view by 20.
    const auto &m = transform.entries();
    return withTranslation(transform, m[0] * delta.x() + m[4] * delta.y() + m[12],
                           m[1] * delta.x() + m[5] * delta.y() + m[13]);
}

ViewportTransform locateTransform(QPointF nodePosition, double scale, QSizeF windowSize)
{
    return centredTransform(nodePosition + QPointF(kNodeWidth / 2, kNodeHeight / 2), scale,
                            windowSize);
}

ViewportTransform centredTransform(QPointF canvasPoint, double scale, QSizeF windowSize)
{
    return ViewportTransform::fromScaleAndTranslation(
        scale, windowSize.width() / 2 - canvasPoint.x() * scale,
        windowSize.height() / 2 - canvasPoint.y() * scale);
}

// Solves speed * friction^t = stop speed for t. With a friction of 0.5, slowing from 800 to 100
// would take 3 seconds.
double glideDuration(double speed)
{
    if (!qIsFinite(speed) || speed < kGlideMinSpeed)
        return 0;
    // The speed falls as friction^t; the glide ends when it reaches the stop speed.
    return std::log(kGlideStopSpeed / speed) / std::log(kGlideFriction);
}

QPointF glideOffset(QPointF velocity, double seconds)
{
    const double duration = glideDuration(std::hypot(velocity.x(), velocity.y()));
    const double t = std::clamp(seconds, 0.0, duration);
    // The integral of friction^t from 0 to t, as velocity decays continuously. Time past the end
    // is clamped, so the offset then stays at its final value.
    const double travelled = (std::pow(kGlideFriction, t) - 1) / std::log(kGlideFriction);
    return velocity * travelled;
}

CanvasSizeCheck checkCanvasSize(QSizeF size)
{
    const auto tooLarge = [](double side) { return !std::isfinite(side) || side > kMaxCanvasSide; };
    // Tested before the lower limit, so a size with one side too large and one too small reports
    // tooLarge, as does NaN.
    if (tooLarge(size.width()) || tooLarge(size.height()))
        return CanvasSizeCheck::tooLarge;
    if (size.width() < kMinCanvasSide || size.height() < kMinCanvasSide)
        return CanvasSizeCheck::tooSmall;
    return CanvasSizeCheck::fine;
}

CanvasSizeCheck checkCanvasSide(double side)
{
    return checkCanvasSize(QSizeF(side, side));
}

int markerPeriodMs(double animationSpeedSeconds)
{
    // Fractions of a millisecond are dropped: 1.2345 seconds gives 1234.
    const double ms = std::trunc(animationSpeedSeconds * 1000);
    // NaN, zero, negative and sub-millisecond speeds all give 1, so the period is always positive.
    if (std::isnan(ms) || ms < 1)
        return 1;
    // Converting a double beyond int's range is undefined, so it is capped before the cast.
    if (ms > double(INT_MAX))
        return INT_MAX;
    return int(ms);
}

} // namespace nodara
