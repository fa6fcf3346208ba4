#include "engine/engine.h"

#include "application_main.h"
#include "engine/engine_view.h"
#include "platform/services.h"
#include "platform/view_window_manager.h"
#include "render/assets.h"
#include "render/theme.h"
#include "running_application.h"
#include "shell/frame_watcher.h"
#include "window_close_guard.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <map>
#include <memory>
#include <string>

#ifdef Q_OS_WIN
// The module's few Win32 calls: the view's window handle, a monitor's DPI, closing the host's
// window again once the user agreed.
#include <windows.h>
#endif

// A registrar the engine hands to one plugin library.
struct EngineRegistrar : NodaraPluginRegistrar {
    NodaraEngine *engine = nullptr;
};

// The running engine: the project it was started with, the application it runs and the
// registrars it gave out.
struct NodaraEngine {
    QString assetsPath;
    QStringList arguments;
    // Timers and callbacks of the engine are bound to it, so they end with the engine.
    std::unique_ptr<QObject> anchor = std::make_unique<QObject>();
    std::map<std::string, std::unique_ptr<EngineRegistrar>> registrars;
    // Set by the view controller that owns the engine.
    QPointer<nodara::EngineView> view;
    nodara::FrameWatcher *frames = nullptr;
    std::function<void()> pendingFrameCallback;
    std::unique_ptr<nodara::RunningApplication> application;
    bool mainDue = false;
    // Another process runs the library: this one never shows its window.
    bool declined = false;

    void runMain()
    {
        mainDue = false;
        if (application || declined)
            return;
        if (!view) {
            // The application needs a view to mount into; it starts when one exists.
            mainDue = true;
            return;
        }
        int exitCode = 0;
        application = nodara::runApplicationMain(view, arguments, {}, &exitCode);
        if (!application) {
            // Another process runs this library: end before the window shows, which it does
            // with the first frame.
            declined = true;
            if (frames)
                frames->setNextFrameCallback(nullptr);
            pendingFrameCallback = nullptr;
            QCoreApplication::exit(exitCode);
        }
    }
};

struct NodaraView {
    QPointer<nodara::EngineView> widget;
};

// Owns the engine and its view; the engine lives exactly as long as its controller.
struct NodaraViewController {
    std::unique_ptr<NodaraEngine> engine;
    NodaraView view;
    std::unique_ptr<nodara::ViewWindowManager> windowManager;
    std::unique_ptr<nodara::FrameWatcher> frames;

    ~NodaraViewController()
    {
        // The application goes first, so that its screens never outlive the state they use;
        // ending it writes what the key-value store still holds.
        if (engine) {
            engine->application.reset();
            engine->frames = nullptr;
        }
        frames.reset();
        if (nodara::Services::windowManager() == windowManager.get())
            nodara::Services::setWindowManager(nullptr);
        delete view.widget.data();
        engine.reset();
    }
};

namespace nodara {

namespace {

void registerService(NodaraPluginRegistrar *, const char *interfaceName, void *implementation)
{
    // Unknown interfaces are ignored: a newer plugin may offer more than this module uses.
    Services::registerService(interfaceName, implementation);
}

const NodaraRegistrarApi kRegistrarApi = {&registerService};

QApplication *widgetApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

NodaraEngine *createEngine(const NodaraEngineProject *project)
{
    if (!project || !widgetApplication())
        return nullptr;
    auto engine = std::make_unique<NodaraEngine>();
    engine->assetsPath = project->assets_path ? QString::fromUtf8(project->assets_path) : QString();
    for (int i = 0; i < project->argument_count && project->arguments; ++i) {
        if (const char *argument = project->arguments[i])
            engine->arguments.append(QString::fromUtf8(argument));
    }
    Assets::setRoot(engine->assetsPath);
    Theme::registerFonts(QDir(engine->assetsPath).filePath(QStringLiteral("fonts")));

    // The entry runs from the event loop, after the host has attached the view to its window.
    NodaraEngine *raw = engine.get();
    QTimer::singleShot(0, raw->anchor.get(), [raw] { raw->runMain(); });
    return engine.release();
}

NodaraViewController *createViewController(int width, int height, NodaraEngine *engine)
{
    std::unique_ptr<NodaraEngine> owned(engine);
    if (!owned || width <= 0 || height <= 0)
        return nullptr;
    auto controller = std::make_unique<NodaraViewController>();
    controller->engine = std::move(owned);

    auto *view = new EngineView;
    // The host passes physical pixels; widgets are laid out in logical ones.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    view->resize(qMax(1, qRound(width / ratio)), qMax(1, qRound(height / ratio)));
    controller->view.widget = view;
    controller->windowManager = std::make_unique<ViewWindowManager>(view);
    Services::setWindowManager(controller->windowManager.get());
    controller->frames = std::make_unique<FrameWatcher>(view);

    NodaraEngine *running = controller->engine.get();
    running->view = view;
    running->frames = controller->frames.get();
    if (running->pendingFrameCallback)
        running->frames->setNextFrameCallback(std::move(running->pendingFrameCallback));
    running->pendingFrameCallback = nullptr;
    if (running->mainDue)
        running->runMain();
    return controller.release();
}

NodaraEngine *controllerEngine(NodaraViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

NodaraView *controllerView(NodaraViewController *controller)
{
    return controller && controller->view.widget ? &controller->view : nullptr;
}

void *viewNativeWindow(NodaraView *view)
{
    QWidget *widget = view ? view->widget.data() : nullptr;
#ifdef Q_OS_WIN
    // The Win32 host attaches a window handle, which makes the view a native window.
    return widget ? reinterpret_cast<void *>(widget->winId()) : nullptr;
#else
    return widget;
#endif
}

NodaraPluginRegistrar *pluginRegistrar(NodaraEngine *engine, const char *pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    std::unique_ptr<EngineRegistrar> &registrar = engine->registrars[pluginName];
    if (!registrar) {
        registrar = std::make_unique<EngineRegistrar>();
        registrar->api = &kRegistrarApi;
        registrar->engine = engine;
    }
    return registrar.get();
}

void setNextFrameCallback(NodaraEngine *engine, NodaraVoidCallback callback, void *userData)
{
    if (!engine || !callback || engine->declined)
        return;
    auto once = [callback, userData] { callback(userData); };
    if (engine->frames)
        engine->frames->setNextFrameCallback(once);
    else
        engine->pendingFrameCallback = once;
}

void forceRedraw(NodaraViewController *controller)
{
    if (!controller || !controller->view.widget)
        return;
    // The host's window is still hidden at this point, so nothing reaches the screen: draw the
    // view offscreen to produce the frame the host waits for. Deferred so that the entry, queued
    // when the engine was created, has mounted the first screen: the frame shows the app.
    QWidget *view = controller->view.widget;
    FrameWatcher *frames = controller->frames.get();
    QTimer::singleShot(0, view, [view, frames] {
        view->grab();
        frames->frameDrawn();
    });
}

bool handleTopLevelMessage(NodaraViewController *controller, void *window, unsigned int message,
                           uintptr_t, intptr_t, intptr_t *result)
{
    // Window messages exist on Windows only; Qt delivers everything else as events. A close
    // (WM_CLOSE) is answered as a close event is on Linux: held while the open editor asks.
    constexpr unsigned int kCloseMessage = 0x0010;
    WindowCloseGuard *guard = WindowCloseGuard::instance();
    if (message != kCloseMessage || !controller || !guard)
        return false;
    // Once the answer lets the application end, the window is closed again, which the guard
    // then lets through: the host destroys its window and ends its own message loop.
    const auto closeAgain = [window] {
#ifdef Q_OS_WIN
        PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
#else
        Q_UNUSED(window);
        QCoreApplication::quit();
#endif
    };
    if (guard->allowClose(closeAgain))
        return false;
    if (result)
        *result = 0;
    return true;
}

void reloadSystemFonts(NodaraEngine *)
{
    // Qt reads the system's font configuration once per process and offers no way to read it
    // again; the application's own fonts come from its assets and do not change.
}

unsigned int monitorDpi(void *monitor)
{
#ifdef Q_OS_WIN
    // Qt keeps logical pixels at 96 dpi on Windows and scales by the device pixel ratio, so the
    // monitor's own DPI comes from the system.
    UINT dpiX = 0;
    UINT dpiY = 0;
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        const auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        const bool found = getDpi && SUCCEEDED(getDpi(static_cast<HMONITOR>(monitor), 0, &dpiX, &dpiY));
        FreeLibrary(shcore);
        if (found && dpiX > 0)
            return dpiX;
    }
#else
    Q_UNUSED(monitor);
#endif
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return unsigned(qMax(1, qRound(screen->logicalDotsPerInch())));
}

void resyncOutputStreams()
{
    // The standard streams are the process's own on Linux; nothing to re-attach.
}

void destroyViewController(NodaraViewController *controller)
{
    delete controller;
}

const NodaraEngineApi kApi = {
    sizeof(NodaraEngineApi), &createEngine,          &createViewController,
    &controllerEngine,       &controllerView,        &viewNativeWindow,
    &pluginRegistrar,        &setNextFrameCallback,  &forceRedraw,
    &handleTopLevelMessage,  &reloadSystemFonts,     &monitorDpi,
    &resyncOutputStreams,    &destroyViewController,
};

} // namespace

const NodaraEngineApi *engineApi()
{
    return &kApi;
}

} // namespace nodara
