// A stand-in for one native plugin library: registers one named service with the registrar the
// host passes. Built twice, as the file-dialog and the launcher plugin.

#include "nodara/engine.h"

namespace {

int service = 0;

} // namespace

extern "C" NODARA_EXPORT void NODARA_TEST_PLUGIN_SYMBOL(NodaraPluginRegistrar *registrar)
{
    registrar->api->register_service(registrar, NODARA_TEST_PLUGIN_SERVICE, &service);
}
