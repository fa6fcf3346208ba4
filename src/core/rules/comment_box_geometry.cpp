#include "rules/comment_box_geometry.h"

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {

// Clamps into [low, high]; an empty range gives `low` (std::clamp would be undefined there).
double clampLowFirst(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::max(low, std::min(value, high));
}

} // namespace

QPointF clampCommentBoxPosition(QPointF position, QSizeF boxSize, QSizeF canvasSize)
{
    return {clampLowFirst(position.x(), 0, canvasSize.width() - boxSize.width()),
            clampLowFirst(position.y(), 0, canvasSize.height() - boxSize.height())};
}

QSizeF clampCommentBoxSize(QSizeF size, double minHeight, QPointF position, QSizeF canvasSize)
{
    return {clampLowFirst(size.width(), kCommentBoxMinWidth, canvasSize.width() - position.x()),
            clampLowFirst(size.height(), minHeight, canvasSize.height() - position.y())};
}

} // namespace nodara
