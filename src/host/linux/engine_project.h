#pragma once

#include "nodara/engine.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <string>
#include <vector>

namespace nodara {

// The module as messages name it, relative to the executable's folder.
inline constexpr char kModuleDisplayPath[] = "data/app.so";

// What the host hands to the engine: the data folder's assets and module, and the entry
// arguments as UTF-8. Owns the texts that raw() points into.
class EngineProject {
public:
    EngineProject(const QString &dataFolder, const std::vector<std::string> &arguments);

    // Points into this object: valid while it lives and until the next call.
    NodaraEngineProject raw() const;
    QString modulePath() const { return QString::fromUtf8(m_modulePath); }

private:
    QByteArray m_assetsPath;
    QByteArray m_modulePath;
    std::vector<std::string> m_arguments;
    // Rebuilt by raw(), so that copies never point into the object they were copied from.
    mutable std::vector<const char *> m_argumentPointers;
};

} // namespace nodara
