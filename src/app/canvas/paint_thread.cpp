#include "canvas/paint_thread.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <exception>
#include <utility>

namespace nodara {

void PaintThread::run(const std::function<void()> &work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    // Only on a thread that is free now: waiting behind longer work would cost more than the
    // hand-offs this saves.
    const bool started = pool->tryStart([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        work();
        return;
    }
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
}

void PaintThread::start(std::function<void()> work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // One thread each for the canvas's base layer and the minimap's picture, on top of those
    // the cores give the frames.
    constexpr int kLongDrawings = 2;
    pool->setMaxThreadCount(
        std::max(pool->maxThreadCount(), QThread::idealThreadCount() + kLongDrawings));
    pool->start(std::move(work));
}

} // namespace nodara
