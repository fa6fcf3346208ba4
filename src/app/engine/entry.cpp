// The application module's one exported entry point.
#include "engine/engine.h"

extern "C" NODARA_EXPORT const NodaraEngineApi *nodara_engine_api(void)
{
    return nodara::engineApi();
}
