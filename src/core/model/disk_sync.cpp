#include "disk_sync.h"

#include <QtCore/QtGlobal>

#include <atomic>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace nodara::DiskSync {

namespace {

int systemSync(int fd)
{
#ifdef Q_OS_UNIX
    return ::fsync(fd);
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

std::atomic<Function> current{&systemSync};

} // namespace

Function setFunction(Function function)
{
    return current.exchange(function ? function : &systemSync);
}

int sync(int fd)
{
    return current.load()(fd);
}

} // namespace nodara::DiskSync
