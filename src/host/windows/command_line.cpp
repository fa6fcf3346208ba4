/*
 * Copies the shell's split of the command line into strings the caller owns.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

namespace nodara {

std::vector<std::u16string> processCommandLine()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::u16string> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.emplace_back(reinterpret_cast<const char16_t *>(arguments[i]));
    // The pointers and their texts share one block, so this single call frees both.
    LocalFree(arguments);
    return result;
}

} // namespace nodara
