#pragma once

#include "nodara/engine.h"

#include <QtCore/QString>

namespace nodara {

// Loads the file-dialog plugin and then the launcher plugin from `folder` and registers each
// with the engine's registrar for its name. A plugin that is missing is reported and skipped:
// the application still runs, only without that service.
void registerNativePlugins(const NodaraEngineApi &api, NodaraEngine *engine, const QString &folder);

} // namespace nodara
