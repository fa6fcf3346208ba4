// Nodara.exe: shows the splash bitmap, loads the application module from the "data" folder
// next to it, hosts the module's view in the top-level window and runs the message loop until
// that window is closed.

#include "command_line.h"
#include "common/utf8_arguments.h"
#include "common/window_geometry.h"
#include "engine_module.h"
#include "engine_project.h"
#include "engine_window.h"
#include "host_console.h"
#include "native_splash.h"
#include "wide_text.h"

#include <windows.h>

#include <objbase.h>

using namespace nodara;

namespace {

int run(bool ownsConsole)
{
    // Beside the executable rather than in the working folder, which a shortcut or a file
    // association may set anywhere.
    const EngineProject project(executableFolder() + L"data",
                                host::CommandLineArgumentsUtf8(processCommandLine()));
    const EngineModule module(project.modulePath(), kModuleDisplayPath);
    if (!module.api()) {
        printHostMessage(module.error());
        return 1;
    }
    // The console came before the module was loaded; its output streams follow now.
    if (ownsConsole)
        module.api()->resync_output_streams();

    EngineWindow window(*module.api(), project);
    if (!window.CreateHostWindow(L"Nodara", host::kMainWindowOrigin, host::kMainWindowSize)) {
        printHostMessage(window.error().empty() ? "cannot create the window \"Nodara\": " +
                                                      systemErrorText(GetLastError())
                                                : window.error());
        return 1;
    }
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    const bool ownsConsole = attachHostConsole();
    showNativeSplash();
    // Apartment-threaded: the shell's dialogs and other COM objects the plugins create expect it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int exitCode = run(ownsConsole);
    CoUninitialize();
    return exitCode;
}
