#include "engine_module.h"

#include "wide_text.h"

#include <windows.h>

namespace nodara {

EngineModule::EngineModule(const std::wstring &path, const std::string &displayPath)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_error = "cannot load the application module " + displayPath + ": " + utf8(path) +
                  " does not exist";
        return;
    }
    // The module's own DLLs (its UI toolkit) sit beside it in the data folder, which the
    // default search order does not look in. Never unloaded: the engine runs until the end.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        m_error = "cannot load the application module " + displayPath + ": " +
                  systemErrorText(GetLastError(), displayPath);
        return;
    }
    const auto entry = reinterpret_cast<NodaraEngineApiFunction>(
        reinterpret_cast<void *>(GetProcAddress(library, NODARA_ENGINE_API_SYMBOL)));
    if (!entry) {
        m_error = "the application module " + displayPath + " has no entry point " +
                  NODARA_ENGINE_API_SYMBOL;
        return;
    }
    const NodaraEngineApi *api = entry();
    // A module built against an older table would leave the later operations out.
    if (!api || api->struct_size < sizeof(NodaraEngineApi)) {
        m_error = "the application module " + displayPath + " does not match this host's version";
        return;
    }
    m_api = api;
}

} // namespace nodara
