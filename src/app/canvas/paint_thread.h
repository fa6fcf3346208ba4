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
};

} // namespace nodara
