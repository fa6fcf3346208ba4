#pragma once

#include "nodara/engine.h"

#include <string>

namespace nodara {

// Loads the file-dialog plugin and then the launcher plugin from `folder` (with its trailing
// backslash) and registers each with the engine's registrar for its name. A plugin that is
// missing is reported and skipped: the application still runs, only without that service.
void registerNativePlugins(const NodaraEngineApi &api, NodaraEngine *engine,
                           const std::wstring &folder);

} // namespace nodara
