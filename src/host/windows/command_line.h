#pragma once

#include <string>
#include <vector>

namespace nodara {

// The process's command line split as the system splits it, the program name first; empty when
// it cannot be split.
std::vector<std::u16string> processCommandLine();

} // namespace nodara
