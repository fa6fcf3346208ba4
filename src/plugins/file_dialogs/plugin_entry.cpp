// The file-dialog plugin's registration entry point.

#include "nodara/engine.h"
#include "platform/service_names.h"
#include "qt_file_dialogs.h"

#include <string_view>

static_assert(std::string_view(NODARA_FILE_DIALOGS_PLUGIN_SYMBOL) ==
              "nodara_file_dialogs_plugin_register");

extern "C" NODARA_EXPORT void nodara_file_dialogs_plugin_register(NodaraPluginRegistrar *registrar)
{
    // Lives as long as the process, as the registrar expects.
    static nodara::QtFileDialogs dialogs;
    registrar->api->register_service(registrar, nodara::services::fileDialogs,
                                     static_cast<nodara::FileDialogs *>(&dialogs));
}
