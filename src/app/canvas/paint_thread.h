#pragma once

#include <functional>

namespace nodara {

// Runs painting work on a free thread of Qt's global thread pool and waits for it; with no thread
// free, runs it in place.
//
// Called from any other thread, Qt's raster engine hands every large enough run of spans to that
// pool and waits for it, twice per fill; on few cores the hand-offs cost several times the fill
// itself (a translucent curve across the view: 1.6 ms on the GUI thread, 0.3 ms in the pool).
// From a pool thread it fills in place. The caller is blocked meanwhile, so the work may read
// the caller's state freely; it must not touch widgets or pixmaps.
class PaintThread {
public:
    static void run(const std::function<void()> &work);
    // Starts long drawing work (a picture in the background) on the pool without waiting. The
    // pool keeps threads free for the raster engine's hand-offs meanwhile: they would
    // otherwise wait behind the drawing.
    static void start(std::function<void()> work);
};

} // namespace nodara
