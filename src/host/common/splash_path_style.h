#pragma once

#include <cstddef>
#include <optional>

namespace nodara::host {

// How a platform spells file paths, for finding the splash bitmap next to the executable.
struct SplashPathStyle {
    char16_t separator = u'/';
    // The longest path the platform's calls take, in UTF-16 units; nothing when unlimited.
    std::optional<std::size_t> maxLength;

    // Slash-separated, no length limit (Linux).
    static SplashPathStyle posix() { return {u'/', std::nullopt}; }
    // Backslash-separated, in buffers of 260 wide characters, the terminating zero included.
    static SplashPathStyle windows() { return {u'\\', std::size_t{259}}; }
};

} // namespace nodara::host
