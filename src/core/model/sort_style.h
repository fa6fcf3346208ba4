#pragma once

namespace nodara {

// The dashboard's project order.
enum class SortStyle { alphabetical, lastModified };

} // namespace nodara
