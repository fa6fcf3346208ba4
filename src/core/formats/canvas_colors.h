#pragma once

#include <QtCore/QtGlobal>

#include <array>

namespace nodara {

// JSON Canvas's six preset colours ("1" red, "2" orange, "3" yellow, "4" green, "5" cyan,
// "6" purple) as fixed colours of the node palette, ARGB. The app's palette lives with its
// theme, out of the core's reach, so the six are fixed here.
inline constexpr std::array<quint32, 6> kCanvasPresetColors = {0xFFF44336, 0xFFFF9800, 0xFFFFC107,
                                                               0xFF4CAF50, 0xFF00BCD4, 0xFF7C4DFF};

// The colour a node read without one gets: the colour a new node starts with.
inline constexpr quint32 kDefaultNodeColor = 0xFF673AB7;

} // namespace nodara
