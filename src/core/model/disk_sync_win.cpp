#include "disk_sync.h"

#include <io.h>

namespace nodara::DiskSync {

// The C runtime's descriptor: _commit flushes its file (FlushFileBuffers) and sets errno.
int systemSync(int fd)
{
    return ::_commit(fd);
}

} // namespace nodara::DiskSync
