#pragma once

#include "nodara/engine.h"

#include <string>
#include <vector>

namespace nodara {

// The module as messages name it, relative to the executable's folder.
inline constexpr char kModuleDisplayPath[] = "data\\app.dll";

// What the host hands to the engine: the data folder's assets and module, and the entry
// arguments as UTF-8. Owns the texts that raw() points into.
class EngineProject {
public:
    // `dataFolder` without a trailing backslash.
    EngineProject(const std::wstring &dataFolder, const std::vector<std::string> &arguments);

    // Points into this object: valid while it lives and until the next call.
    NodaraEngineProject raw() const;
    const std::wstring &modulePath() const { return m_modulePath; }

private:
    std::string m_assetsPath;
    std::wstring m_modulePath;
    std::string m_modulePathUtf8;
    std::vector<std::string> m_arguments;
    // Rebuilt by raw(), so that copies never point into the object they were copied from.
    mutable std::vector<const char *> m_argumentPointers;
};

} // namespace nodara
