/*
 * Walks a fixed table of plugin libraries, loading each DLL and passing the engine's registrar for
 * it to the function the DLL exports. A failed load, a missing export or a missing registrar
 * prints a message and moves on to the next entry, so the remaining plugins still get their turn.
 */
#include "native_plugins.h"

#include "host_console.h"
#include "wide_text.h"

#include <windows.h>

#include <array>

namespace nodara {

namespace {

// The file name is wide for the loader, while the entry symbol is narrow because GetProcAddress
// takes only narrow names.
struct PluginLibrary {
    const wchar_t *fileName;
    const char *entrySymbol;
    const char *registrarName;
};

// In registration order.
constexpr std::array<PluginLibrary, 2> kPlugins{{
    {L"nodara_file_dialogs.dll", NODARA_FILE_DIALOGS_PLUGIN_SYMBOL,
     NODARA_FILE_DIALOGS_PLUGIN_NAME},
    {L"nodara_launcher.dll", NODARA_LAUNCHER_PLUGIN_SYMBOL, NODARA_LAUNCHER_PLUGIN_NAME},
}};

} // namespace

void registerNativePlugins(const NodaraEngineApi &api, NodaraEngine *engine,
                           const std::wstring &folder)
{
    for (const PluginLibrary &plugin : kPlugins) {
        const std::string name = utf8(plugin.fileName);
        const std::wstring path = folder + plugin.fileName;
        // Never unloaded: the services it registers live as long as the process.
        HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) {
            printHostMessage("cannot load the plugin " + name + ": " +
                             systemErrorText(GetLastError(), name) + "; going on without it");
            continue;
        }
        const auto entry = reinterpret_cast<NodaraPluginRegisterFunction>(
            reinterpret_cast<void *>(GetProcAddress(library, plugin.entrySymbol)));
        NodaraPluginRegistrar *registrar = api.plugin_registrar(engine, plugin.registrarName);
        if (!entry || !registrar) {
            printHostMessage("cannot register the plugin " + name + "; going on without it");
            continue;
        }
        entry(registrar);
    }
}

} // namespace nodara
