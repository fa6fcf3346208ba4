#pragma once

#include "platform/launcher.h"

#include <QtCore/QList>

namespace nodara::test {

// A launcher that accepts or refuses every address, as scripted, and records what it opened.
class FakeLauncher final : public Launcher {
public:
    bool accepts = true;
    QList<QUrl> opened;

    bool canOpen(const QUrl &) override { return accepts; }
    bool open(const QUrl &address) override
    {
        if (accepts)
            opened.append(address);
        return accepts;
    }
};

} // namespace nodara::test
