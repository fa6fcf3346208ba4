// Watches the top-level windows of other processes in the same wine session, for the splash
// test: writes "ready" once it watches, then one line per event into OUTPUT, with the
// milliseconds since it started watching:
//   splash-shown=MS           a visible static control shown as a tool window (the splash)
//   splash-gone=MS X,Y WxH    that window no longer exists; where it was last seen (the control
//                             takes its bitmap's size once the bitmap is set)
//   main-window=MS            a window titled "Nodara" exists (shown or not)
// It closes the main window with WM_CLOSE once it exists, as a user would, and stops; or stops
// after SECONDS.
//
// Usage: window_probe.exe OUTPUT SECONDS

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Scan {
    HWND splash = nullptr;
    RECT splashRect{};
    HWND mainWindow = nullptr;
};

BOOL CALLBACK inspect(HWND window, LPARAM data)
{
    auto *scan = reinterpret_cast<Scan *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (lstrcmpiW(className, L"Static") == 0 && (exStyle & WS_EX_TOOLWINDOW) &&
        IsWindowVisible(window)) {
        scan->splash = window;
        GetWindowRect(window, &scan->splashRect);
    }
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (lstrcmpW(title, L"Nodara") == 0)
        scan->mainWindow = window;
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe.exe OUTPUT SECONDS\n");
        return 2;
    }
    FILE *output = std::fopen(argv[1], "wb");
    if (!output)
        return 2;
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG limit = static_cast<ULONGLONG>(std::atoi(argv[2])) * 1000;
    std::fprintf(output, "ready\n");
    std::fflush(output);

    HWND splash = nullptr;
    RECT r{};
    for (;;) {
        const ULONGLONG elapsed = GetTickCount64() - start;
        Scan scan;
        EnumWindows(inspect, reinterpret_cast<LPARAM>(&scan));
        if (scan.splash && !splash) {
            splash = scan.splash;
            std::fprintf(output, "splash-shown=%llu\n", elapsed);
        }
        if (scan.splash) {
            r = scan.splashRect;
        } else if (splash && !IsWindow(splash)) {
            std::fprintf(output, "splash-gone=%llu %ld,%ld %ldx%ld\n", elapsed, r.left, r.top,
                         r.right - r.left, r.bottom - r.top);
            splash = nullptr;
        }
        if (scan.mainWindow) {
            std::fprintf(output, "main-window=%llu\n", elapsed);
            PostMessageW(scan.mainWindow, WM_CLOSE, 0, 0);
            break;
        }
        if (elapsed > limit)
            break;
        std::fflush(output);
        Sleep(20);
    }
    std::fclose(output);
    return 0;
}
