#include "render/picture_memory.h"

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>

namespace nodara::PictureMemory {

// Where the system has huge pages (Linux), a large picture's memory is asked for in them:
// painting a curve across a 4,096-pixel picture steps from row to row, a new 4 KiB page at every
// step.
QImage rgb32Image(QSize size)
{
#ifdef MADV_HUGEPAGE
    constexpr size_t kHugePage = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(0, size.height()));
    if (bytes >= kHugePage) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void *memory = std::aligned_alloc(kHugePage, rounded)) {
            madvise(memory, rounded, MADV_HUGEPAGE);
            return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine,
                          QImage::Format_RGB32, std::free, memory);
        }
        return QImage();
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

} // namespace nodara::PictureMemory
