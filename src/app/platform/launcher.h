#pragma once

#include <QtCore/QUrl>

namespace nodara {

// Opens web addresses in the default browser and files or folders with their application.
class Launcher {
public:
    virtual ~Launcher() = default;

    virtual bool canOpen(const QUrl &address) = 0;
    // Returns whether the system accepted the address.
    virtual bool open(const QUrl &address) = 0;
};

} // namespace nodara
