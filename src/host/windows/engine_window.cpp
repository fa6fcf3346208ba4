/*
 * Joins the engine to a top-level window. Once the base class has made the window, the engine, its
 * view controller, the plugins and the view's native child are set up in that order, and the first
 * frame then shows the window. Later messages go to the engine before the base class. The view
 * controller is the shared state: while it is null, messages skip the engine.
 */
#include "engine_window.h"

#include "native_plugins.h"
#include "wide_text.h"

namespace nodara {

EngineWindow::EngineWindow(const NodaraEngineApi &api, const EngineProject &project)
    : Win32Window(api.monitor_dpi), m_api(api), m_project(project)
{
}

// The base destructor's call of OnWindowDestroyed no longer reaches this class's override, so the
// release has to happen here.
EngineWindow::~EngineWindow()
{
    // Ends the view and the engine while the window still exists; the engine flushes what it
    // stores on the way out.
    releaseController();
}

bool EngineWindow::OnWindowCreated()
{
    m_error.clear();
    if (!Win32Window::OnWindowCreated())
        return false;

    const RECT area = ClientArea();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const NodaraEngineProject project = m_project.raw();
    NodaraEngine *engine = m_api.create_engine(&project);
    if (!engine) {
        m_error = std::string("cannot start the engine with the application module ") +
                  kModuleDisplayPath;
        return false;
    }
    m_controller = m_api.create_view_controller(width, height, engine);
    if (!m_controller) {
        m_error = "cannot create the engine's view controller (" + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels)";
        return false;
    }
    engine = m_api.controller_engine(m_controller);
    NodaraView *view = m_api.controller_view(m_controller);
    HWND content = view ? static_cast<HWND>(m_api.view_native_window(view)) : nullptr;
    if (!engine || !content) {
        m_error =
            std::string("the engine's view controller has no ") + (engine ? "view" : "engine");
        // The controller stays in m_controller here and is released by OnWindowDestroyed or the
        // destructor.
        return false;
    }

    registerNativePlugins(m_api, engine, executableFolder());
    AttachContent(content);
    // Created hidden: the window appears with the application's first frame in it, not empty.
    m_api.set_next_frame_callback(engine, &EngineWindow::showOnNextFrame, this);
    // Asks for a frame only after the callback is set, since that frame is what shows the window.
    m_api.force_redraw(m_controller);
    return true;
}

void EngineWindow::OnWindowDestroyed()
{
    releaseController();
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_controller) {
        intptr_t result = 0;
        if (m_api.handle_top_level_message(m_controller, window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_controller)
        m_api.reload_system_fonts(m_api.controller_engine(m_controller));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::showOnNextFrame(void *window)
{
    static_cast<EngineWindow *>(window)->ShowHostWindow();
}

void EngineWindow::releaseController()
{
    // Reached repeatedly, as the base class calls OnWindowDestroyed even before the first window
    // is made; the null pointer makes repeats do nothing.
    if (m_controller) {
        m_api.destroy_view_controller(m_controller);
        m_controller = nullptr;
    }
}

} // namespace nodara
