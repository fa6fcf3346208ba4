#pragma once

#include <QtCore/QObject>

class QVariantAnimation;

#include <functional>

namespace nodara {

// Every fixed pause and one-shot timer of the application, and the durations of its finite
// animations, under one time scale. The product runs at scale 1; tests set 0 so that a flow
// runs at once, while pauses still end in the order their durations give.
class Delays {
public:
    // Runs `action` once, `ms` milliseconds of product time from now, on the event loop of the
    // calling thread; nothing runs when `context` is destroyed before then.
    static void after(int ms, QObject *context, std::function<void()> action);

    // The duration to give a finite animation of `ms` milliseconds at the current scale.
    static int animation(int ms);

    // Starts `animation`. One of duration 0 ends inside this call; its final value is then
    // reported through valueChanged as well, which Qt leaves out when the value was already set.
    static void start(QVariantAnimation *animation);

    // 1 is real time; 0 runs every pause from the next turn of the event loop, earliest due
    // first (ties in the order they were asked for).
    static void setTimeScale(double scale);

    // Pauses that have not run yet while the scale is 0.
    static int pendingCount();

private:
};

} // namespace nodara
