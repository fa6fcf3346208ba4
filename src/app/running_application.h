#pragma once

#include <QtCore/QPointer>

#include <memory>

namespace nodara {

class AppContext;
class LibraryGuard;
class NodaraApp;

// What the application's entry started: the shared state and the mounted root. Ending it
// removes the root first and then the state, whose key-value store writes what is pending,
// and lets go of the library last.
class RunningApplication {
public:
    RunningApplication(std::unique_ptr<AppContext> context, NodaraApp *root);
    ~RunningApplication();

    RunningApplication(const RunningApplication &) = delete;
    RunningApplication &operator=(const RunningApplication &) = delete;

    AppContext &context() const { return *m_context; }
    NodaraApp *root() const;

    // Keeps the library this process took until the application has ended, its store written.
    void setLibraryGuard(std::unique_ptr<LibraryGuard> guard);
    // Emits what later starts hand over; nullptr when the application was started without one.
    LibraryGuard *libraryGuard() const { return m_guard.get(); }

private:
    // Declared first: it is let go after everything else.
    std::unique_ptr<LibraryGuard> m_guard;
    std::unique_ptr<AppContext> m_context;
    QPointer<NodaraApp> m_root;
};

} // namespace nodara
