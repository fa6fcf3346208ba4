#include "canvas/paint_thread.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <climits>
#include <exception>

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
    // Highest priority: the caller is waiting for this frame.
    pool->start(
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.release();
        },
        INT_MAX);
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nodara
