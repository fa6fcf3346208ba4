#pragma once

#include "point.h"
#include "size.h"

namespace nodara::host {

// Where a top-level window goes: its origin and its size.
struct WindowRect {
    Point origin;
    Size size;

    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

} // namespace nodara::host
