#pragma once

#include "point.h"
#include "size.h"
#include "splash_path_style.h"

#include <optional>
#include <string>
#include <string_view>

namespace nodara::host {

// The native splash window: the bitmap at its own size, shown before anything else.
inline constexpr Size kSplashSize{400, 300};
inline constexpr int kSplashMilliseconds = 1500;

// Centred on a screen of `screen` pixels, in whole-number division; DPI plays no part.
Point splashOrigin(Size screen);

// "../../assets/images/logo_white_big.bmp" (with the style's separator) appended to the folder
// of `executablePath`, cut after its last separator. Nothing when the path has no separator or
// when the executable's path or the result is longer than the style allows: no splash then.
std::optional<std::u16string> splashBitmapPath(std::u16string_view executablePath,
                                               const SplashPathStyle &style);

} // namespace nodara::host
