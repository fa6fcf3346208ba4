/*
 * Ends the application in an explicit order: root, shared state, library guard.
 */
#include "running_application.h"

#include "nodara_app.h"
#include "shell/library_guard.h"
#include "store/app_context.h"

namespace nodara {

RunningApplication::RunningApplication(std::unique_ptr<AppContext> context, NodaraApp *root)
    : m_context(std::move(context)), m_root(root)
{
}

NodaraApp *RunningApplication::root() const
{
    return m_root;
}

RunningApplication::~RunningApplication()
{
    // If the root was already deleted elsewhere, the QPointer is null and this delete does
    // nothing.
    delete m_root.data();
    m_context.reset();
    m_guard.reset();
}

void RunningApplication::setLibraryGuard(std::unique_ptr<LibraryGuard> guard)
{
    m_guard = std::move(guard);
}

} // namespace nodara
