#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

namespace nodara::PictureMemory {

// An RGB32 image for a large picture, in the memory that suits it best on this platform
// (picture_memory_unix.cpp, picture_memory_win.cpp); a null image when there is not enough.
QImage rgb32Image(QSize size);

} // namespace nodara::PictureMemory
