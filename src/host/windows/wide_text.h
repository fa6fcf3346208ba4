#pragma once

#include "common/utf8_arguments.h"

#include <string>
#include <string_view>

namespace nodara {

// The UTF-8 form of a Windows wide text (UTF-16; wchar_t is 16 bits wide there).
inline std::string utf8(std::wstring_view text)
{
    return host::ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), text.size()));
}

// The folder of the running executable, with its trailing backslash; empty if unknown.
std::wstring executableFolder();

// The system's description of an error code, as UTF-8, without the trailing full stop and line
// break; a "%1" in it (as in "%1 is not a valid Win32 application") becomes `subject`.
std::string systemErrorText(unsigned long error, std::string_view subject = "the file");

} // namespace nodara
