#include "native_splash.h"

#include "common/splash.h"

#include <windows.h>

#include <array>

namespace nodara {

void showNativeSplash()
{
    std::array<wchar_t, MAX_PATH> executable{};
    const DWORD length = GetModuleFileNameW(nullptr, executable.data(), MAX_PATH);
    // A path that fills the buffer was cut short.
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::optional<std::u16string> path = host::splashBitmapPath(
        std::u16string_view(reinterpret_cast<const char16_t *>(executable.data()), length),
        host::SplashPathStyle::windows());
    if (!path)
        return;

    auto *bitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, reinterpret_cast<const wchar_t *>(path->c_str()),
                                        IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap)
        return;

    // DPI plays no part: the bitmap is shown pixel for pixel.
    const host::Point origin =
        host::splashOrigin({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    HWND splash =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_BITMAP,
                        origin.x, origin.y, host::kSplashSize.width, host::kSplashSize.height,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (splash) {
        SendMessageW(splash, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        UpdateWindow(splash);
        // Nothing else exists yet; the splash is all there is to see.
        Sleep(host::kSplashMilliseconds);
        DestroyWindow(splash);
    }
    DeleteObject(bitmap);
}

} // namespace nodara
