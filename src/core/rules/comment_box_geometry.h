#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

// Where a comment box may go and how small it may get, in canvas units. The text's own height
// needs a font, so callers measure it and pass it in.
namespace nodara {

// A comment box is never narrower than this.
inline constexpr double kCommentBoxMinWidth = 120;

// A box of `boxSize` moved to `position`, kept inside the canvas: x in [0, canvas width − box
// width], y likewise. A box larger than the canvas along an axis sits at 0 there: the lower
// limit wins an empty range, so the box's top-left corner stays reachable.
QPointF clampCommentBoxPosition(QPointF position, QSizeF boxSize, QSizeF canvasSize);

// A box at `position` resized to `size`: width in [120, canvas width − x], height in
// [`minHeight`, canvas height − y]. When the room left is smaller than a lower limit, the lower
// limit wins: the box stays usable and its text visible, and may reach past the canvas's edge.
QSizeF clampCommentBoxSize(QSizeF size, double minHeight, QPointF position, QSizeF canvasSize);

} // namespace nodara
