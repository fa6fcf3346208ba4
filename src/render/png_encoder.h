#pragma once

#include <QtCore/QByteArray>

class QImage;

namespace nodara {

// Large pictures as PNG files, fast: rows filtered with "Up" (plain canvas turns into runs of
// zeros) and packed by zlib's run-length strategy at its fastest level, in bands on every core
// joined into one stream (each band but the last ends with a sync flush, on a byte boundary).
// Qt's own writer packs on one core and takes seconds on a map of 4,096 pixels; this packs as
// small in a fraction of that. 8-bit RGB, no alpha: the canvas is opaque.
class PngEncoder {
public:
    // An RGB32 image as a PNG file's bytes; empty for a null image.
    static QByteArray encode(const QImage &image);
};

} // namespace nodara
