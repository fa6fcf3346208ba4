#pragma once

#include "nodara/engine.h"

namespace nodara {

// The table of engine operations that the application module hands to its host. On Linux the
// host is a Qt Widgets program: it owns the QApplication and the window, and the view is a
// QWidget it attaches.
const NodaraEngineApi *engineApi();

} // namespace nodara
