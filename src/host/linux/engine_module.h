#pragma once

#include "nodara/engine.h"

#include <QtCore/QString>

namespace nodara {

// The application module loaded from the data folder, and the engine operations it hands out.
class EngineModule {
public:
    // Loads `path`, shown in messages as `displayPath`. On failure api() is null and error()
    // says what went wrong.
    EngineModule(const QString &path, const QString &displayPath);

    const NodaraEngineApi *api() const { return m_api; }
    const QString &error() const { return m_error; }

private:
    const NodaraEngineApi *m_api = nullptr;
    QString m_error;
};

} // namespace nodara
