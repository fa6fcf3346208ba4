/*
 * Flushes through POSIX fsync, passing its result and errno on unchanged.
 */
#include "disk_sync.h"

#include <unistd.h>

namespace nodara::DiskSync {

int systemSync(int fd)
{
    return ::fsync(fd);
}

} // namespace nodara::DiskSync
