#pragma once

#include "platform/launcher.h"

namespace nodara {

// Opens addresses with the desktop's handlers: web pages in the default browser, files and
// folders with their associated application.
class SystemLauncher : public Launcher {
public:
    // True for http, https and file addresses that name something (a host or a path).
    bool canOpen(const QUrl &address) override;
    bool open(const QUrl &address) override;
};

} // namespace nodara
