#pragma once

#include "nodara/engine.h"

#include <string>

namespace nodara {

// The application module loaded from the data folder, and the engine operations it hands out.
class EngineModule {
public:
    // Loads `path`, shown in messages as `displayPath` (UTF-8). On failure api() is null and
    // error() says what went wrong.
    EngineModule(const std::wstring &path, const std::string &displayPath);

    const NodaraEngineApi *api() const { return m_api; }
    const std::string &error() const { return m_error; }

private:
    const NodaraEngineApi *m_api = nullptr;
    std::string m_error;
};

} // namespace nodara
