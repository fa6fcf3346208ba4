/*
 * Asks Windows for the executable's path and for error descriptions, and trims both answers into
 * forms ready to use in paths and messages.
 */
#include "wide_text.h"

#include <windows.h>

namespace nodara {

std::wstring executableFolder()
{
    // Long enough for long-path-aware systems; GetModuleFileNameW truncates silently.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut, so it counts as unknown.
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    const std::size_t cut = path.rfind(L'\\');
    // Keeps the backslash: C:\app\Nodara.exe has its last one at index 6 and yields the seven
    // characters C:\app\.
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::string systemErrorText(unsigned long error, std::string_view subject)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "error " + std::to_string(error);
    std::string result = utf8(text);
    // FORMAT_MESSAGE_IGNORE_INSERTS left the placeholder in the text; only the first one is
    // replaced.
    if (const std::size_t insert = result.find("%1"); insert != std::string::npos)
        result.replace(insert, 2, subject);
    return result;
}

} // namespace nodara
