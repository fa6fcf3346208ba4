#pragma once

#include <cstdint>

namespace nodara::host {

// A position in pixels: whole numbers, as the window systems take them.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point &, const Point &) = default;
};

} // namespace nodara::host
