#include "window_geometry.h"

namespace nodara::host {

namespace {

// Exact in 64-bit integers, where a floating scale factor would round 11.9999 down to 11;
// C++ division truncates toward zero, also for origins left of or above the primary monitor.
std::int32_t scaled(std::int32_t value, unsigned dpi)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * dpi / kBaseDpi);
}

} // namespace

WindowRect scaleForDpi(Point origin, Size size, unsigned dpi)
{
    if (dpi == 0)
        dpi = kBaseDpi;
    return WindowRect{{scaled(origin.x, dpi), scaled(origin.y, dpi)},
                      {scaled(size.width, dpi), scaled(size.height, dpi)}};
}

} // namespace nodara::host
