// A stand-in for the application module, loaded by the real Nodara.exe as data\app.dll under
// wine. Its view is a plain Win32 child window. It records what the host hands over (paths,
// arguments, view size, plugin registrars, the window it is attached to, the top-level messages
// offered to it) in the file named by NODARA_TEST_ENGINE_RECORD, one "key=value" line each.
//   NODARA_TEST_ENGINE_FAIL   "engine", "controller" or "view": that step fails.
//   NODARA_TEST_ENGINE_CLOSE  "1": after the first frame, move the window to another monitor's
//                             DPI (WM_DPICHANGED with a suggested rectangle), announce a font
//                             change, then close the top-level window with WM_CLOSE, as the
//                             user's close button does.
//   NODARA_TEST_ENGINE_DPI    a number: monitor_dpi answers it instead of asking the system.

#include "nodara/engine.h"

#include <windows.h>

#include <dwmapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Messages from WM_APP upward are left to applications, so this does not collide with a system
// message reaching the view.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr wchar_t kViewClassName[] = L"NodaraTestEngineView";

// getenv gives null for an unset variable, which std::string must not be built from. Unset and
// empty therefore look the same to the callers.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Appends in binary mode, so each line ends in a single "\n" without a carriage return. The file
// is closed after every line, which keeps the record complete up to the last call if the process
// dies.
void record(const std::string &key, const std::string &value)
{
    const std::string path = environment("NODARA_TEST_ENGINE_RECORD");
    if (path.empty())
        return;
    if (FILE *file = std::fopen(path.c_str(), "ab")) {
        const std::string line = key + "=" + value + "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

// Converts in two passes: the first call only measures, the second fills a string of that size.
// The length is passed explicitly, so no terminating zero is counted; "é", for instance, is one
// UTF-16 unit and gives two bytes. Empty text returns early because the function rejects a length
// of zero.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

// "<title> x,y WxH visible|hidden", the outer rectangle as GetWindowRect reports it.
std::string describeWindow(HWND window)
{
    // A longer title is cut to 255 characters plus the terminating zero.
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    RECT rect{};
    GetWindowRect(window, &rect);
    return utf8(title) + " " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
           std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) +
           (IsWindowVisible(window) ? " visible" : " hidden");
}

// Names just the messages worth recording. Any other gives an empty text, which
// handleTopLevelMessage takes as a sign to write nothing.
std::string messageName(UINT message)
{
    switch (message) {
    case WM_FONTCHANGE:
        return "WM_FONTCHANGE";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_SIZE:
        return "WM_SIZE";
    case WM_DPICHANGED:
        return "WM_DPICHANGED";
    default:
        return {};
    }
}

} // namespace

// The callback slot holds one request at a time and is emptied when a frame uses it. `framed`
// separates the first frame, which does the recording and the optional closing steps, from later
// ones.
struct NodaraEngine {
    NodaraVoidCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    HWND view = nullptr;
    bool framed = false;
};

struct NodaraViewController {
    NodaraEngine *engine;
};

namespace {

// The "frame": drawn when the posted redraw request comes round, on the window's thread.
void drawFrame(NodaraEngine *engine)
{
    HWND view = engine->view;
    // Follows the parent chain up to the top-level window. A result other than the view itself is
    // recorded as attached.
    HWND window = GetAncestor(view, GA_ROOT);
    const bool first = !engine->framed;
    // Set before the host's callback and the messages below, so a redraw that they request counts
    // as a later frame and does not repeat the script.
    engine->framed = true;
    if (first) {
        record("attached", window != view ? "yes" : "no");
        record("focus", GetFocus() == view ? "view" : "elsewhere");
        RECT client{};
        GetClientRect(window, &client);
        RECT viewRect{};
        GetClientRect(view, &viewRect);
        record("client", std::to_string(client.right) + "x" + std::to_string(client.bottom));
        // Client rectangles start at 0,0, so this compares sizes only and says nothing about where
        // the view lies.
        record("view-fills-client", EqualRect(&client, &viewRect) ? "yes" : "no");
        record("before-frame", describeWindow(window));
    }
    if (engine->nextFrame) {
        const NodaraVoidCallback callback = engine->nextFrame;
        // Emptied before the call, so each request fires once and a new callback set from inside
        // this one is not wiped out afterwards.
        engine->nextFrame = nullptr;
        callback(engine->nextFrameData);
    }
    if (!first)
        return;
    record("after-frame", describeWindow(window));

    // What the system made of the host's requests, for the record; neither is required.
    BOOL dark = FALSE;
    const HRESULT darkResult = DwmGetWindowAttribute(window, 20, &dark, sizeof(dark));
    // A failed query is recorded as "unsupported", apart from "off", so a system without the
    // attribute is not mistaken for one that ignored the request.
    record("dark-title-bar", SUCCEEDED(darkResult) ? (dark ? "on" : "off") : "unsupported");
    record("dpi-awareness", std::to_string(static_cast<int>(GetAwarenessFromDpiAwarenessContext(
                                GetThreadDpiAwarenessContext()))));

    if (environment("NODARA_TEST_ENGINE_CLOSE") == "1") {
        // The suggested rectangle is 1000x600 at 100,50, and 144 DPI is 150 % of 96. SendMessageW
        // returns only after the host has handled the message, so this local stays valid
        // throughout and the next record shows the window as the host left it.
        RECT suggested{100, 50, 1100, 650};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        record("after-dpi-change", describeWindow(window));
        RECT client{};
        GetClientRect(window, &client);
        RECT viewRect{};
        GetClientRect(view, &viewRect);
        // Checks that the view followed the window to its new size.
        record("view-fills-client-after-dpi-change", EqualRect(&client, &viewRect) ? "yes" : "no");
        SendMessageW(window, WM_FONTCHANGE, 0, 0);
        // Posted, not sent, so closing begins after this frame has returned. Sent directly, it
        // could destroy the view and the engine while drawFrame is still running on them.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

// Takes the engine from the message itself, as forceRedraw puts its address into lparam; the
// window stores no pointer of its own.
LRESULT CALLBACK viewProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kFrameMessage) {
        drawFrame(reinterpret_cast<NodaraEngine *>(lparam));
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint marks the area as painted. Without the pair, Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(view, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        EndPaint(view, &paint);
        return 0;
    }
    return DefWindowProcW(view, message, wparam, lparam);
}

void registerService(NodaraPluginRegistrar *, const char *interfaceName, void *implementation)
{
    record("service", std::string(interfaceName) + (implementation ? "" : " (null)"));
}

const NodaraRegistrarApi registrarApi{&registerService};
NodaraPluginRegistrar registrar{&registrarApi};

NodaraEngine *createEngine(const NodaraEngineProject *project)
{
    record("assets", project->assets_path);
    // This path may be null, and a std::string cannot be built from null, so the absence gets its
    // own text.
    record("icu", project->icu_data_path ? project->icu_data_path : "(none)");
    record("module", project->module_path);
    for (int i = 0; i < project->argument_count; ++i)
        record("argument", project->arguments[i]);
    return environment("NODARA_TEST_ENGINE_FAIL") == "engine" ? nullptr : new NodaraEngine;
}

NodaraViewController *createViewController(int width, int height, NodaraEngine *engine)
{
    record("controller", std::to_string(width) + "x" + std::to_string(height));
    if (environment("NODARA_TEST_ENGINE_FAIL") == "controller") {
        // Ownership has already passed to this function, so the failing path frees the engine and
        // the host must not touch it again.
        delete engine;
        return nullptr;
    }
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProcedure;
    // The class belongs to the running program, not to this library; CreateWindowExW below passes
    // the same handle to find it.
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = kViewClassName;
    RegisterClassW(&viewClass);
    // A child of the message-only window until the host attaches it to its own.
    engine->view =
        CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    return new NodaraViewController{engine};
}

NodaraEngine *controllerEngine(NodaraViewController *controller)
{
    return controller->engine;
}

// The controller remains valid when this step fails, so the host can and must still destroy it.
NodaraView *controllerView(NodaraViewController *controller)
{
    if (environment("NODARA_TEST_ENGINE_FAIL") == "view")
        return nullptr;
    return reinterpret_cast<NodaraView *>(controller->engine->view);
}

// NodaraView is only a disguise for the HWND, so the handle comes back unchanged.
void *viewNativeWindow(NodaraView *view)
{
    return view;
}

NodaraPluginRegistrar *pluginRegistrar(NodaraEngine *, const char *pluginName)
{
    record("registrar", pluginName);
    return &registrar;
}

// Replaces a callback that has not fired yet; drawFrame takes it out again when it calls it.
void setNextFrameCallback(NodaraEngine *engine, NodaraVoidCallback callback, void *userData)
{
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

// Only queues the request and returns at once. The frame follows when the message loop hands it to
// viewProcedure, so a callback set before control returns to that loop is still in time.
void forceRedraw(NodaraViewController *controller)
{
    NodaraEngine *engine = controller->engine;
    PostMessageW(engine->view, kFrameMessage, 0, reinterpret_cast<LPARAM>(engine));
}

// Records the offer and always declines it, leaving the result pointer untouched, so the host goes
// on to process the message itself.
bool handleTopLevelMessage(NodaraViewController *, void *, unsigned int message, uintptr_t,
                           intptr_t, intptr_t *)
{
    const std::string name = messageName(message);
    if (!name.empty())
        record("offered", name);
    return false;
}

void reloadSystemFonts(NodaraEngine *)
{
    record("fonts", "reloaded");
}

// A forced value such as "120" is answered as it stands; it must be a number, because std::stoul
// throws otherwise. A failed system query gives 0, which the host has to interpret. Both axes are
// asked for, but only the horizontal one is used.
unsigned int monitorDpi(void *monitor)
{
    UINT dpi = 0;
    const std::string forced = environment("NODARA_TEST_ENGINE_DPI");
    if (!forced.empty()) {
        dpi = static_cast<UINT>(std::stoul(forced));
    } else {
        UINT dpiY = 0;
        if (FAILED(
                GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpi, &dpiY)))
            dpi = 0;
    }
    record("monitor-dpi", std::to_string(dpi));
    return dpi;
}

void resyncOutputStreams()
{
    record("resync", "yes");
}

void destroyViewController(NodaraViewController *controller)
{
    record("destroyed", "yes");
    // The window goes before the engine, because redraw requests still queued for it carry the
    // engine's address. It can be null if creating it failed.
    if (controller->engine->view)
        DestroyWindow(controller->engine->view);
    delete controller->engine;
    delete controller;
}

// Filled by position, so the entries must keep the member order of NodaraEngineApi; the first one
// is the size of the table.
const NodaraEngineApi api{
    sizeof(NodaraEngineApi), createEngine,          createViewController,
    controllerEngine,        controllerView,        viewNativeWindow,
    pluginRegistrar,         setNextFrameCallback,  forceRedraw,
    handleTopLevelMessage,   reloadSystemFonts,     monitorDpi,
    resyncOutputStreams,     destroyViewController,
};

} // namespace

// The table is a constant in this library, so the returned pointer is good only as long as the
// library stays loaded.
extern "C" NODARA_EXPORT const NodaraEngineApi *nodara_engine_api()
{
    return &api;
}
