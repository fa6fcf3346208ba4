/*
 * Holds the current flush function in an atomic, so swapping it and flushing can happen on
 * different threads.
 */
#include "disk_sync.h"

#include <atomic>

namespace nodara::DiskSync {

namespace {

std::atomic<Function> current{&systemSync};

} // namespace

Function setFunction(Function function)
{
    // Null puts the system's flush back, so sync() has a function to call.
    return current.exchange(function ? function : &systemSync);
}

int sync(int fd)
{
    return current.load()(fd);
}

} // namespace nodara::DiskSync
