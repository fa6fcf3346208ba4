#pragma once

namespace nodara {

// The editor's pointer tool.
enum class CanvasToolMode { pan, select };

} // namespace nodara
