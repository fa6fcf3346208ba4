#pragma once

#include "window_rect.h"

namespace nodara::host {

// Dots per inch of a monitor at 100 %: the scale of logical pixels.
inline constexpr unsigned kBaseDpi = 96;

// Where the main window opens and how large, in logical pixels.
inline constexpr Point kMainWindowOrigin{10, 10};
inline constexpr Size kMainWindowSize{1280, 720};

// The rectangle in physical pixels for a monitor of `dpi`: origin and size times dpi / 96, each
// truncated toward zero (120 dpi turns 10 into 12, not 13). A dpi of 0, which a monitor query
// gives when it fails, counts as 96.
WindowRect scaleForDpi(Point origin, Size size, unsigned dpi);

} // namespace nodara::host
