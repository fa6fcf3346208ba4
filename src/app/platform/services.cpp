/*
 * Holds one process-wide pointer per service, which the setters and registerService write and the
 * getters hand out. Nothing here deletes an implementation: replacing or clearing one only forgets
 * the pointer.
 */
#include "platform/services.h"

#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/service_names.h"
#include "platform/window_manager.h"

#include <cstring>

namespace nodara {

namespace {

FileDialogs *g_fileDialogs = nullptr;
Launcher *g_launcher = nullptr;
WindowManager *g_windowManager = nullptr;

} // namespace

FileDialogs *Services::fileDialogs()
{
    return g_fileDialogs;
}

Launcher *Services::launcher()
{
    return g_launcher;
}

WindowManager *Services::windowManager()
{
    return g_windowManager;
}

void Services::setFileDialogs(FileDialogs *implementation)
{
    g_fileDialogs = implementation;
}

void Services::setLauncher(Launcher *implementation)
{
    g_launcher = implementation;
}

void Services::setWindowManager(WindowManager *implementation)
{
    g_windowManager = implementation;
}

// Names are compared by content, since a plugin's copy of the string may have another address. A
// known name with a null implementation removes that service and still returns true. The window
// manager has no name here and is set only through its setter.
bool Services::registerService(const char *interfaceName, void *implementation)
{
    if (!interfaceName)
        return false;
    // Plugins hand over the interface pointer itself as void *, so a static_cast restores it.
    if (std::strcmp(interfaceName, services::fileDialogs) == 0) {
        g_fileDialogs = static_cast<FileDialogs *>(implementation);
        return true;
    }
    if (std::strcmp(interfaceName, services::launcher) == 0) {
        g_launcher = static_cast<Launcher *>(implementation);
        return true;
    }
    return false;
}

void Services::clear()
{
    g_fileDialogs = nullptr;
    g_launcher = nullptr;
    g_windowManager = nullptr;
}

} // namespace nodara
