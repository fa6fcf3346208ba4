#pragma once

#include <windows.h>

namespace nodara {

// Gives `window` a dark title bar when the user's app mode is dark ("AppsUseLightTheme" = 0)
// and a light one otherwise. Without the value, or on a system that lacks the attribute, the
// frame stays as the system draws it.
void applySystemTheme(HWND window);

} // namespace nodara
