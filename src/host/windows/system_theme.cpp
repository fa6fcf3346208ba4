#include "system_theme.h"

#include <dwmapi.h>

namespace nodara {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE from Windows 10 20H1 on; older headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

} // namespace

void applySystemTheme(HWND window)
{
    DWORD lightTheme = 1;
    DWORD size = sizeof(lightTheme);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    // A request: systems before Windows 10 20H1 (and wine) may refuse it, which changes nothing.
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace nodara
