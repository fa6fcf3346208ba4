/*
 * Loads a fixed table of plugin libraries from one folder and lets each register itself with the
 * engine. A plugin that fails is reported on standard error and skipped, so the next still gets
 * its turn and the caller sees no failure.
 */
#include "native_plugins.h"

#include "host_messages.h"

#include <QtCore/QLibrary>

#include <array>

namespace nodara {

namespace {

// The library's file, the function to resolve in it, and the name its registrar is requested
// under.
struct PluginLibrary {
    const char *fileName;
    const char *entrySymbol;
    const char *registrarName;
};

// In registration order.
constexpr std::array<PluginLibrary, 2> kPlugins{{
    {"libnodara_file_dialogs.so", NODARA_FILE_DIALOGS_PLUGIN_SYMBOL,
     NODARA_FILE_DIALOGS_PLUGIN_NAME},
    {"libnodara_launcher.so", NODARA_LAUNCHER_PLUGIN_SYMBOL, NODARA_LAUNCHER_PLUGIN_NAME},
}};

} // namespace

void registerNativePlugins(const NodaraEngineApi &api, NodaraEngine *engine, const QString &folder)
{
    for (const PluginLibrary &plugin : kPlugins) {
        const QString name = QLatin1String(plugin.fileName);
        // Never unloaded: the services it registers live as long as the process.
        QLibrary library(folder + QLatin1Char('/') + name);
        if (!library.load()) {
            printHostMessage(QStringLiteral("cannot load the plugin %1: %2; going on without it")
                                 .arg(name, library.errorString()));
            continue;
        }
        const auto entry =
            reinterpret_cast<NodaraPluginRegisterFunction>(library.resolve(plugin.entrySymbol));
        // Requested even when the symbol is missing; one check covers both, so the message does
        // not tell which failed.
        NodaraPluginRegistrar *registrar = api.plugin_registrar(engine, plugin.registrarName);
        if (!entry || !registrar) {
            printHostMessage(
                QStringLiteral("cannot register the plugin %1; going on without it").arg(name));
            continue;
        }
        entry(registrar);
    }
}

} // namespace nodara
