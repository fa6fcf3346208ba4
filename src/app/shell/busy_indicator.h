#pragma once

namespace nodara {

class ModalBarrier;

// The modal busy indicator that flows show while they wait: a white double ring over a dark
// backdrop. The user cannot close it; the flow that opened it closes it with
// Navigator::closeTopDialog().
class BusyIndicator {
public:
    static constexpr int size = 50;
    static constexpr int lineWidth = 7;
    static constexpr int turnMs = 1200;
    static constexpr int backdropFadeMs = 300;

    // Opens it over the current screen of the navigator; nullptr without a navigator.
    static ModalBarrier *show();
};

} // namespace nodara
