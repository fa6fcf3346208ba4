/*
 * Wraps a native window in an object that subclasses extend through virtual hooks.
 * CreateHostWindow passes the object to the system, the window procedure stores it in the window's
 * user data on WM_NCCREATE, and later messages reach HandleMessage through it. Closing can begin
 * with the object or with the system's WM_DESTROY; both meet in DestroyHostWindow, which therefore
 * has to stand being entered twice. A process-wide count of objects decides when the shared window
 * class is unregistered.
 */
#include "win32_window.h"

#include "common/window_geometry.h"
#include "system_theme.h"

namespace nodara {

namespace {

constexpr wchar_t kWindowClassName[] = L"NODARA_HOST_WINDOW";
constexpr WORD kIconResource = 101;

// Process-wide: the class is registered while at least one window object lives.
int liveWindowCount = 0;
bool windowClassRegistered = false;

void registerWindowClassIfNeeded(WNDPROC procedure)
{
    if (windowClassRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // No background brush: the engine's view paints the whole client area.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    // After a failed registration the flag stays false: CreateWindowExW then fails, and the next
    // CreateHostWindow tries again.
    windowClassRegistered = RegisterClassW(&windowClass) != 0;
}

void unregisterWindowClass()
{
    // The system refuses while a window of the class exists, as when WM_DESTROY leads here during
    // the last object's destructor. The flag then stays set, and the outer DestroyHostWindow tries
    // again after DestroyWindow returns.
    if (windowClassRegistered && UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr)))
        windowClassRegistered = false;
}

// Windows 10 1607 and later scale the title bar and the menus of a per-monitor aware window
// only when asked; looked up by name since older systems (and wine) may not have it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    const auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    // Drops only the reference taken above; the program's own link keeps User32 loaded.
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window(MonitorDpiFunction monitorDpi) : m_monitorDpi(monitorDpi)
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Counted down first, so that DestroyHostWindow sees zero for the last object and unregisters
    // the class.
    --liveWindowCount;
    DestroyHostWindow();
}

bool Win32Window::CreateHostWindow(const std::wstring &title, const host::Point &origin,
                                   const host::Size &size)
{
    // Makes the call repeatable: an earlier window of this object is ended first.
    DestroyHostWindow();
    registerWindowClassIfNeeded(&Win32Window::windowProcedure);

    const POINT target{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const unsigned dpi = m_monitorDpi ? m_monitorDpi(monitor) : host::kBaseDpi;
    const host::WindowRect rect = host::scaleForDpi(origin, size, dpi);

    HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    applySystemTheme(window);
    return OnWindowCreated();
}

bool Win32Window::ShowHostWindow()
{
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::DestroyHostWindow()
{
    // Runs on each entry, even with no window, and a second time when DestroyWindow sends
    // WM_DESTROY; overrides must bear repeats.
    OnWindowDestroyed();
    m_content = nullptr;
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (liveWindowCount == 0)
        unregisterWindowClass();
}

void Win32Window::AttachContent(HWND content)
{
    m_content = content;
    SetParent(content, m_window);
    const RECT area = ClientArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed)
{
    m_quitWhenClosed = quitWhenClosed;
}

RECT Win32Window::ClientArea() const
{
    RECT area{};
    GetClientRect(m_window, &area);
    return area;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Forgotten before the call below, which would otherwise call DestroyWindow on a window
        // already being destroyed.
        m_window = nullptr;
        DestroyHostWindow();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // The system's proposed rectangle comes as screen edges, while SetWindowPos wants a size:
        // left 100 and right 1300 give a width of 1200.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE:
        if (m_content) {
            const RECT area = ClientArea();
            MoveWindow(m_content, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, TRUE);
        }
        return 0;

    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applySystemTheme(window);
        return 0;
    }
    // The handle the message came for: the stored one is already forgotten for the messages
    // that follow WM_DESTROY.
    return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam)
{
    // Messages sent before WM_NCCREATE find no user data and take the default path.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Stored here, not from CreateWindowExW's result, so that messages sent before that call
        // returns already find the handle.
        self->m_window = window;
    } else if (auto *self =
                   reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->HandleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace nodara
