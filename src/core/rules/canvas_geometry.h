#pragma once

#include "viewport_transform.h"

#include "model/comment_box_model.h"
#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

// The canvas's geometric rules: its size limits, the nominal node box, clamping, hit tests, the
// marquee, the connection curves, the viewer's zoom and boundary, the glide after a pan, and
// locating a node.
// All positions are canvas units unless a name says "view" (the canvas area's logical pixels).
namespace nodara {

// Every geometric rule treats a node as this box from its position, whatever the card draws.
inline constexpr double kNodeWidth = 200;
inline constexpr double kNodeHeight = 150;
// The viewer's boundary: the canvas enlarged by this much on every side.
inline constexpr double kBoundaryMargin = 200;
// A marquee counts once its corners are further apart than this.
inline constexpr double kMarqueeThreshold = 2;
// Wheel zoom factor e^(-dy / kWheelZoomDivisor).
inline constexpr double kWheelZoomDivisor = 200;
// The connection curve's control points lie this far from its ends, horizontally.
inline constexpr double kConnectionHandle = 120;
// The zoom controls' (and keys') step: in multiplies the scale by this, out divides by it.
inline constexpr double kZoomStep = 1.2;
// Fit leaves this much room, view pixels, between what it shows and each edge of the view.
inline constexpr double kFitMargin = 40;
// The glide after a pan: velocity falls to this fraction per second.
inline constexpr double kGlideFriction = 0.0000135;
// Below this speed (view pixels per second) a released pan does not glide, and a glide stops.
inline constexpr double kGlideMinSpeed = 50;
inline constexpr double kGlideStopSpeed = 10;
// The sides a canvas may have. Above the largest, the canvas's layout and grid grow too large
// to draw.
inline constexpr double kMinCanvasSide = 500;
inline constexpr double kMaxCanvasSide = 1000000;

// What checking a requested canvas size found.
enum class CanvasSizeCheck {
    fine,
    // A side below kMinCanvasSide.
    tooSmall,
    // A side above kMaxCanvasSide, or not a finite number.
    tooLarge,
};

QRectF nodeBox(QPointF position);

// Whether a requested canvas size may be used: each side in [kMinCanvasSide, kMaxCanvasSide].
// A side too large (or not finite) is reported before a side too small. One side alone is
// checked as a square of that side.
CanvasSizeCheck checkCanvasSize(QSizeF size);
CanvasSizeCheck checkCanvasSide(double side);

// x into [0, canvas width − 200], y into [0, canvas height − 150]. A canvas too small for a node
// leaves no range: the coordinate is then 0. A coordinate that is not a number becomes 0.
QPointF clampNodePosition(QPointF position, QSizeF canvasSize);

// Half-open: x ≤ q.x < x + 200 and y ≤ q.y < y + 150.
bool nodeBoxContains(QPointF nodePosition, QPointF point);
// The same half-open test for any box (comment boxes).
bool boxContains(QPointF topLeft, QSizeF size, QPointF point);

// The rectangle spanned by two corners, whichever way round they are.
QRectF marqueeRect(QPointF start, QPointF end);
// The corners are more than 2 units apart.
bool marqueeExceedsThreshold(QPointF start, QPointF end);
// The node's box overlaps the rectangle with positive area: touching edges do not count.
bool marqueeSelects(const QRectF &marquee, QPointF nodePosition);

// The dependency curve between two nodes: it starts at the middle of the prerequisite's right
// side and ends at the middle of the dependent's left side.
QPointF connectionStart(QPointF prerequisitePosition);
QPointF connectionEnd(QPointF dependentPosition);
// The cubic Bézier's control points: the curve leaves its start and enters its end horizontally.
QPointF connectionStartControl(QPointF start);
QPointF connectionEndControl(QPointF end);
// B(t) = (1−t)³p0 + 3(1−t)²t·p1 + 3(1−t)t²·p2 + t³p3, for x and y separately.
QPointF cubicBezierPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);

double wheelZoomFactor(double wheelDeltaY);

// The smallest scale the viewer's own zooming allows: the largest of 0.1 and the scales at which
// the canvas enlarged by the boundary margin just fills the view's width or height.
double effectiveMinScale(QSizeF viewSize, QSizeF canvasSize);

// The viewer's zoom by `factor` about a point of the view: the canvas point under it stays put.
// The new scale is limited to [effectiveMinScale, 5] (never above 5), and the translation is
// then kept inside the boundary.
ViewportTransform zoomAbout(const ViewportTransform &transform, QPointF viewFocus, double factor,
                            QSizeF viewSize, QSizeF canvasSize);

// The zoom controls' step by `factor` about the centre of a view of `viewSize`: the scale (the
// transform's largest) times the factor, clamped to [0.1, 5]; the canvas point at the centre
// stays there. Unlike the viewer's own zoom no boundary applies, and at a limit nothing changes.
ViewportTransform zoomAboutCentre(const ViewportTransform &transform, double factor,
                                  QSizeF viewSize);

// What Fit shows: the union of the boxes of every node and comment box whose top-left corner
// lies on the canvas; the whole canvas when there is none. Nodes elsewhere (a file may hold
// them) are left out and counted.
struct FitContent {
    QRectF content;
    int nodesOutside = 0;
};
FitContent fitContent(const QList<NodeModel> &nodes, const QList<CommentBoxModel> &boxes,
                      QSizeF canvasSize);
// The view that shows `content` centred in a view of `viewSize`, at the largest scale that
// leaves kFitMargin free on every side (a quarter of the view at most), clamped to [0.1, 5].
ViewportTransform fitTransform(const QRectF &content, QSizeF viewSize);
// The same, centred in the part `free` of the view (the rest covered by floating panels).
ViewportTransform fitTransform(const QRectF &content, const QRectF &free);

// The viewer's own pan: the content follows the pointer by `viewDelta`, but the visible area
// stays inside the boundary. Along an axis where the boundary is narrower than the view (a
// zoom set from outside the viewer), the view does not move.
ViewportTransform panWithinBoundary(const ViewportTransform &transform, QPointF viewDelta,
                                    QSizeF viewSize, QSizeF canvasSize);

// The transform post-multiplied by a translation by `delta`: at scale s the content moves
// s times as far as `delta`. No limits apply.
ViewportTransform translatedBefore(const ViewportTransform &transform, QPointF delta);

// The view that puts the centre of the node's box at the middle of the window, keeping the scale.
ViewportTransform locateTransform(QPointF nodePosition, double scale, QSizeF windowSize);
// The view that puts the canvas point at the middle of the window, keeping the scale.
ViewportTransform centredTransform(QPointF canvasPoint, double scale, QSizeF windowSize);

// How long a glide started at `speed` (view pixels per second) lasts, in seconds; 0 when the
// speed is too low to glide.
double glideDuration(double speed);
// How far a glide started at `velocity` has carried the view after `seconds` (capped at its
// duration).
QPointF glideOffset(QPointF velocity, double seconds);

// Seconds per cycle of the connection markers until the user picks another speed.
constexpr double kDefaultAnimationSpeed = 3.0;

// The marker clock's period for an animation speed in seconds, truncated to whole milliseconds;
// never below 1 ms, so a clock always advances.
int markerPeriodMs(double animationSpeedSeconds);

} // namespace nodara
