#pragma once

#include <QtCore/QPointer>

#include <memory>

namespace nodara {

class AppContext;
class NodaraApp;

// What the application's entry started: the shared state and the mounted root. Ending it
// removes the root first and then the state, whose key-value store writes what is pending.
class RunningApplication {
public:
    RunningApplication(std::unique_ptr<AppContext> context, NodaraApp *root);
    ~RunningApplication();

    RunningApplication(const RunningApplication &) = delete;
    RunningApplication &operator=(const RunningApplication &) = delete;

    AppContext &context() const { return *m_context; }
    NodaraApp *root() const;

private:
    std::unique_ptr<AppContext> m_context;
    QPointer<NodaraApp> m_root;
};

} // namespace nodara
