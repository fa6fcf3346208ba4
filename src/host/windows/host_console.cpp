/*
 * Finds a console for a program that starts without one and writes the host's messages to standard
 * error. An attached parent console takes only the streams that lead nowhere yet, while a new
 * debug console takes over both. Messages then choose between wide console text and plain bytes by
 * looking at the handle behind stderr.
 */
#include "host_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace nodara {

namespace {

bool streamHasHandle(FILE *stream)
{
    // The runtime reports a stream without a file as a negative descriptor, or as handle -1 or -2.
    const int descriptor = _fileno(stream);
    return descriptor >= 0 && _get_osfhandle(descriptor) != -1 && _get_osfhandle(descriptor) != -2;
}

// Output that the caller redirected (to a file or a pipe) stays where it was sent.
void reopenOnConsoleUnlessRedirected(FILE *stream)
{
    if (streamHasHandle(stream))
        return;
    FILE *reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stream);
}

std::wstring toWide(std::string_view utf8)
{
    // MultiByteToWideChar treats a length of zero as an error.
    if (utf8.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

} // namespace

bool attachHostConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        reopenOnConsoleUnlessRedirected(stdout);
        reopenOnConsoleUnlessRedirected(stderr);
        std::ios::sync_with_stdio();
        return true;
    }
    if (IsDebuggerPresent()) {
        OpenDebugConsole();
        return true;
    }
    return false;
}

void OpenDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

void printHostMessage(std::string_view text)
{
    const std::string line = "Nodara: " + std::string(text) + "\n";
    // Sends out text already buffered in stderr first, since WriteConsoleW bypasses that buffer
    // and would overtake it.
    std::fflush(stderr);
    if (streamHasHandle(stderr)) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
        DWORD mode = 0;
        // Succeeds only for a console handle, so a file or pipe falls through to the UTF-8 bytes
        // below.
        if (GetConsoleMode(handle, &mode)) {
            const std::wstring wide = toWide(line);
            DWORD written = 0;
            WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
            return;
        }
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace nodara
