// The launcher plugin's registration entry point.

#include "nodara/engine.h"
#include "platform/service_names.h"
#include "system_launcher.h"

#include <string_view>

static_assert(std::string_view(NODARA_LAUNCHER_PLUGIN_SYMBOL) == "nodara_launcher_plugin_register");

extern "C" NODARA_EXPORT void nodara_launcher_plugin_register(NodaraPluginRegistrar *registrar)
{
    // Lives as long as the process, as the registrar expects.
    static nodara::SystemLauncher launcher;
    registrar->api->register_service(registrar, nodara::services::launcher,
                                     static_cast<nodara::Launcher *>(&launcher));
}
