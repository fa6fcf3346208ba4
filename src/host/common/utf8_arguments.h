#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nodara::host {

// The UTF-8 form of a UTF-16 text. A text the conversion must reject (an unpaired surrogate)
// gives an empty result, as does an empty text.
std::string ToUtf8(std::u16string_view text);

// The arguments after the program name (the first entry), each converted with ToUtf8.
std::vector<std::string> CommandLineArgumentsUtf8(const std::vector<std::u16string> &arguments);

} // namespace nodara::host
