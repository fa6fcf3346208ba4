#include "engine_window.h"

#include "native_plugins.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

namespace nodara {

EngineWindow::EngineWindow(const NodaraEngineApi &api, const EngineProject &project)
    : m_api(api), m_project(project)
{
}

EngineWindow::~EngineWindow()
{
    // Ends the view and the engine while the window still exists; the engine flushes what it
    // stores on the way out.
    if (m_controller)
        m_api.destroy_view_controller(m_controller);
}

bool EngineWindow::startEngine(const QString &pluginFolder, QString *error)
{
    const NodaraEngineProject project = m_project.raw();
    NodaraEngine *engine = m_api.create_engine(&project);
    if (!engine) {
        *error = QStringLiteral("cannot start the engine with the application module %1")
                     .arg(QLatin1String(kModuleDisplayPath));
        return false;
    }

    // The engine renders in device pixels.
    const qreal ratio = devicePixelRatioF();
    const int width = qRound(this->width() * ratio);
    const int height = qRound(this->height() * ratio);
    m_controller = m_api.create_view_controller(width, height, engine);
    if (!m_controller) {
        *error = QStringLiteral("cannot create the engine's view controller (%1 x %2 pixels)")
                     .arg(width)
                     .arg(height);
        return false;
    }
    engine = m_api.controller_engine(m_controller);
    NodaraView *view = m_api.controller_view(m_controller);
    auto *content = view ? static_cast<QWidget *>(m_api.view_native_window(view)) : nullptr;
    if (!engine || !content) {
        *error = QStringLiteral("the engine's view controller has no %1")
                     .arg(engine ? QStringLiteral("view") : QStringLiteral("engine"));
        return false;
    }

    registerNativePlugins(m_api, engine, pluginFolder);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    content->setFocus();

    // Qt's counterpart of the system's font-change notice. It also fires for fonts the module
    // adds itself, where a reload is merely redundant.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this,
            [this] { m_api.reload_system_fonts(m_api.controller_engine(m_controller)); });

    m_api.set_next_frame_callback(engine, &EngineWindow::showOnFirstFrame, this);
    m_api.force_redraw(m_controller);
    return true;
}

void EngineWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the application, whatever other windows the module has open.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

void EngineWindow::showOnFirstFrame(void *window)
{
    static_cast<EngineWindow *>(window)->showNormal();
}

} // namespace nodara
