#include "engine_module.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

namespace nodara {

EngineModule::EngineModule(const QString &path, const QString &displayPath)
{
    // QLibrary would go on to try "libapp.so" and report that name instead.
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("cannot load the application module %1: %2 does not exist")
                      .arg(displayPath, path);
        return;
    }
    // Never unloaded: the engine's code runs until the process ends.
    QLibrary library(path);
    if (!library.load()) {
        m_error = QStringLiteral("cannot load the application module %1: %2")
                      .arg(displayPath, library.errorString());
        return;
    }
    const auto entry =
        reinterpret_cast<NodaraEngineApiFunction>(library.resolve(NODARA_ENGINE_API_SYMBOL));
    if (!entry) {
        m_error = QStringLiteral("the application module %1 has no entry point %2")
                      .arg(displayPath, QLatin1String(NODARA_ENGINE_API_SYMBOL));
        return;
    }
    const NodaraEngineApi *api = entry();
    // A module built against an older table would leave the later operations out.
    if (!api || api->struct_size < sizeof(NodaraEngineApi)) {
        m_error = QStringLiteral("the application module %1 does not match this host's version")
                      .arg(displayPath);
        return;
    }
    m_api = api;
}

} // namespace nodara
