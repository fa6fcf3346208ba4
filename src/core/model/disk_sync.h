#pragma once

namespace nodara::DiskSync {

// Flushes an open file or folder to the disk (fsync): 0, or -1 with errno set.
using Function = int (*)(int fd);

// The flush every save goes through. Tests put a failing one in its place to see what a save
// does when the disk refuses; returns the previous one.
Function setFunction(Function function);
int sync(int fd);

} // namespace nodara::DiskSync
