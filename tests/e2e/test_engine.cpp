// A stand-in for the application module, loaded by the real host as data/app.so. It records
// what the host hands over (paths, arguments, view size, plugin registrations, the window it is
// attached to) in the file named by NODARA_TEST_ENGINE_RECORD, one "key=value" per line, and
// closes the window after the first frame. NODARA_TEST_ENGINE_FAIL makes one step fail:
// "engine", "controller" or "view".

#include "nodara/engine.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <cstdlib>

namespace {

// Empty when the variable is unset, which matches no step, so everything succeeds.
QByteArray failingStep()
{
    return qgetenv("NODARA_TEST_ENGINE_FAIL");
}

// Opens and closes the file for each line, so what was recorded is on disk even if the host ends
// abruptly, and lines keep the order of the calls. Without a file name the open fails and nothing
// is written.
void record(const QByteArray &key, const QByteArray &value)
{
    QFile file(QString::fromLocal8Bit(qgetenv("NODARA_TEST_ENGINE_RECORD")));
    if (file.open(QIODevice::Append))
        file.write(key + '=' + value + '\n');
}

// The position is that of the outer frame, but the size is that of the window's contents without
// the frame.
QByteArray describeWindow(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return window->windowTitle().toUtf8() + ' ' + QByteArray::number(frame.x()) + ',' +
           QByteArray::number(frame.y()) + ' ' + QByteArray::number(window->width()) + 'x' +
           QByteArray::number(window->height()) +
           (window->isVisible() ? QByteArray(" visible") : QByteArray(" hidden"));
}

} // namespace

// Defined at global scope so that it is the same type the API's function signatures name. `view`
// stays null until createViewController makes the widget.
struct NodaraEngine {
    NodaraVoidCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    QWidget *view = nullptr;
};

// Owns the engine from its creation on; destroyViewController releases both together with the
// view.
struct NodaraViewController {
    NodaraEngine *engine;
};

namespace {

void registerService(NodaraPluginRegistrar *, const char *interfaceName, void *implementation)
{
    record("service", QByteArray(interfaceName) + (implementation ? "" : " (null)"));
}

const NodaraRegistrarApi registrarApi{&registerService};
NodaraPluginRegistrar registrar{&registrarApi};

// Records the project before it may fail, so the host's values can be checked in the failing run
// too.
NodaraEngine *createEngine(const NodaraEngineProject *project)
{
    record("assets", project->assets_path);
    record("module", project->module_path);
    for (int i = 0; i < project->argument_count; ++i)
        record("argument", project->arguments[i]);
    return failingStep() == "engine" ? nullptr : new NodaraEngine;
}

NodaraViewController *createViewController(int width, int height, NodaraEngine *engine)
{
    record("controller", QByteArray::number(width) + 'x' + QByteArray::number(height));
    // The engine is consumed even on failure, so the host must not use or free it after a null
    // result.
    if (failingStep() == "controller") {
        delete engine;
        return nullptr;
    }
    engine->view = new QWidget;
    return new NodaraViewController{engine};
}

NodaraEngine *controllerEngine(NodaraViewController *controller)
{
    return controller->engine;
}

// A failure here leaves controller, engine and widget intact; the host still has to release them
// with destroyViewController.
NodaraView *controllerView(NodaraViewController *controller)
{
    if (failingStep() == "view")
        return nullptr;
    return reinterpret_cast<NodaraView *>(controller->engine->view);
}

// The opaque view pointer is the QWidget itself, so it doubles as the native handle.
void *viewNativeWindow(NodaraView *view)
{
    return view;
}

// All plugins share one registrar. The "registrar" line written here is what tells which plugin
// the following "service" lines belong to.
NodaraPluginRegistrar *pluginRegistrar(NodaraEngine *, const char *pluginName)
{
    record("registrar", pluginName);
    return &registrar;
}

void setNextFrameCallback(NodaraEngine *engine, NodaraVoidCallback callback, void *userData)
{
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

// The "frame" is drawn on the next turn of the event loop, like a real one.
void forceRedraw(NodaraViewController *controller)
{
    NodaraEngine *engine = controller->engine;
    // With the view as context object, Qt drops the call if the view is deleted first. The window
    // is looked up inside the lambda, so it is the one the host has attached the view to by then.
    QTimer::singleShot(0, engine->view, [engine] {
        QWidget *window = engine->view->window();
        record("attached", window == engine->view ? "no" : "yes");
        // hasFocus() needs an active window; focusWidget() also finds the view when the window
        // would give it focus once activated.
        record("focus", engine->view->hasFocus() || window->focusWidget() == engine->view
                            ? "view"
                            : "elsewhere");
        record("before-frame", describeWindow(window));
        // Runs between the two window records, so they show what the host's callback changed, for
        // example from hidden to visible.
        if (engine->nextFrame)
            engine->nextFrame(engine->nextFrameData);
        record("after-frame", describeWindow(window));
        // Closing waits for another turn of the event loop, so it does not happen inside this
        // frame.
        QTimer::singleShot(0, window, [window] { window->close(); });
    });
}

bool handleTopLevelMessage(NodaraViewController *, void *, unsigned int, uintptr_t, intptr_t,
                           intptr_t *)
{
    return false;
}

void reloadSystemFonts(NodaraEngine *)
{
    record("fonts", "reloaded");
}

// 96 DPI stands for a scale of 100 %.
unsigned int monitorDpi(void *)
{
    return 96;
}

void resyncOutputStreams() {}

// The view is reached through the engine and the engine through the controller, so they are
// deleted in that order.
void destroyViewController(NodaraViewController *controller)
{
    record("destroyed", "yes");
    delete controller->engine->view;
    delete controller->engine;
    delete controller;
}

// Filled by position: the entries must follow the member order of NodaraEngineApi, with the
// table's size first.
const NodaraEngineApi engineApi{
    sizeof(NodaraEngineApi), &createEngine,         &createViewController,
    &controllerEngine,       &controllerView,       &viewNativeWindow,
    &pluginRegistrar,        &setNextFrameCallback, &forceRedraw,
    &handleTopLevelMessage,  &reloadSystemFonts,    &monitorDpi,
    &resyncOutputStreams,    &destroyViewController};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by this exact text.
extern "C" NODARA_EXPORT const NodaraEngineApi *nodara_engine_api()
{
    return &engineApi;
}
