#pragma once

namespace nodara {

// Shows the bitmap "..\..\assets\images\logo_white_big.bmp" (relative to the executable's
// folder) centred on the primary screen and blocks for 1.5 s, processing no messages. Without
// the bitmap it returns at once.
void showNativeSplash();

} // namespace nodara
