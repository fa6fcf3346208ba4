#pragma once

#include "engine_project.h"
#include "nodara/engine.h"

#include <QtWidgets/QWidget>

namespace nodara {

// The top-level window "Nodara": it owns the engine's view controller, fills its client area
// with the engine's view and shows itself once the application has drawn its first frame.
// Window-system events reach the view directly through Qt, so unlike on Windows there are no
// top-level messages to offer the engine first.
class EngineWindow : public QWidget {
public:
    EngineWindow(const NodaraEngineApi &api, const EngineProject &project);
    ~EngineWindow() override;

    // Starts the engine at the current client size, registers the plugins found in
    // `pluginFolder`, attaches the view and asks for a first frame. On failure returns false
    // with a description in `error`; the window then stays hidden.
    bool startEngine(const QString &pluginFolder, QString *error);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static void showOnFirstFrame(void *window);

    const NodaraEngineApi &m_api;
    EngineProject m_project;
    NodaraViewController *m_controller = nullptr;
};

} // namespace nodara
