#pragma once

namespace nodara {

// How a new screen comes in when the navigator shows it.
struct ScreenTransition {
    enum class Kind {
        none,               // at once
        fade,               // fades in over the old screen
        slideFromRightFade, // slides in from the right edge while fading in
    };

    Kind kind = Kind::none;
    int durationMs = 0;

    static ScreenTransition fade(int ms) { return {Kind::fade, ms}; }
    static ScreenTransition slideFromRightFade(int ms) { return {Kind::slideFromRightFade, ms}; }

private:
    static ScreenTransition none() { return {}; }
};

} // namespace nodara
