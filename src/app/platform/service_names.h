#pragma once

namespace nodara::services {

// Interface names under which plugins register their implementations.
inline constexpr const char *fileDialogs = "nodara.FileDialogs";
inline constexpr const char *launcher = "nodara.Launcher";

} // namespace nodara::services
