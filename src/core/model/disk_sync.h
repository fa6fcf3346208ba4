#pragma once

namespace nodara::DiskSync {

// Flushes an open file or folder to the disk (fsync): 0, or -1 with errno set.
using Function = int (*)(int fd);

// The flush every save goes through. Tests put a failing one in its place to see what a save
// does when the disk refuses; returns the previous one.
Function setFunction(Function function);
int sync(int fd);

// The system's own flush, the one in place until a test sets another (disk_sync_unix.cpp,
// disk_sync_win.cpp).
int systemSync(int fd);

} // namespace nodara::DiskSync
