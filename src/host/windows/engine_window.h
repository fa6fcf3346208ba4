#pragma once

#include "engine_project.h"
#include "nodara/engine.h"
#include "win32_window.h"

#include <string>

namespace nodara {

// The top-level window "Nodara": it owns the engine's view controller, fills its client area
// with the engine's view, offers every top-level message to the engine first and shows itself
// once the application has drawn its first frame.
class EngineWindow : public Win32Window {
public:
    EngineWindow(const NodaraEngineApi &api, const EngineProject &project);
    ~EngineWindow() override;

    // Why the last OnWindowCreated failed, as UTF-8; empty after a success.
    const std::string &error() const { return m_error; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    static void showOnNextFrame(void *window);
    void releaseController();

    const NodaraEngineApi &m_api;
    EngineProject m_project;
    NodaraViewController *m_controller = nullptr;
    std::string m_error;
};

} // namespace nodara
