#include "render/picture_memory.h"

namespace nodara::PictureMemory {

// Large pages need a privilege ordinary users lack: Qt's own allocation.
QImage rgb32Image(QSize size)
{
    return QImage(size, QImage::Format_RGB32);
}

} // namespace nodara::PictureMemory
