#include "render/png_encoder.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtGui/QImage>

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace nodara {

namespace {

constexpr int kLevel = 1;
// Rows per band at the least: below that, one band does it all.
constexpr int kRowsPerBandAtLeast = 256;
// IDAT chunks of at most this many bytes.
constexpr qsizetype kChunkBytes = 1 << 20;

void appendBigEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const char *data, qsizetype size)
{
    appendBigEndian(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(size + 4));
    appendBigEndian(out, quint32(crc));
}

struct Band {
    QByteArray packed;
    uLong adler = 1;
    uLong rawBytes = 0;
    bool ok = false;
};

// Filters rows [top, bottom) with "Up" and packs them as raw deflate data; the last band ends
// the stream, the others end with a sync flush so the next band's data may follow. Rows go to
// zlib a few at a time through one small buffer: fresh memory is costly to touch (a whole
// band's filtered copy cost about 70 ms on a 4,096-pixel picture), a reused buffer is not.
Band packBand(const QImage &image, int top, int bottom, bool last)
{
    Band band;
    const int width = image.width();
    const qsizetype rowBytes = 1 + qsizetype(width) * 3;
    constexpr int kRowsPerStep = 16;
    std::vector<uchar> rows(size_t(rowBytes * kRowsPerStep));
    std::vector<uchar> previous(size_t(width) * 3, 0);
    std::vector<uchar> current(size_t(width) * 3);
    auto toRgb = [&](int y, std::vector<uchar> &out) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out[size_t(3 * x)] = uchar(qRed(line[x]));
            out[size_t(3 * x + 1)] = uchar(qGreen(line[x]));
            out[size_t(3 * x + 2)] = uchar(qBlue(line[x]));
        }
    };
    if (top > 0)
        toRgb(top - 1, previous);

    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK)
        return band;
    band.rawBytes = uLong(rowBytes * (bottom - top));
    // The bound holds for the band in one piece; each flush adds a few bytes more. Only the
    // pages written to are ever touched.
    band.packed.resize(qsizetype(deflateBound(&stream, band.rawBytes)) + 64);
    stream.next_out = reinterpret_cast<Bytef *>(band.packed.data());
    stream.avail_out = uInt(band.packed.size());
    band.adler = adler32(0, nullptr, 0);
    band.ok = true;
    for (int y = top; y < bottom && band.ok;) {
        const int step = std::min(kRowsPerStep, bottom - y);
        for (int i = 0; i < step; ++i, ++y) {
            toRgb(y, current);
            uchar *row = rows.data() + i * rowBytes;
            row[0] = 2; // Up
            for (size_t j = 0; j < current.size(); ++j)
                row[1 + j] = uchar(current[j] - previous[j]);
            std::swap(current, previous);
        }
        const uInt size = uInt(rowBytes * step);
        band.adler = adler32(band.adler, rows.data(), size);
        stream.next_in = rows.data();
        stream.avail_in = size;
        const bool end = y == bottom;
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        band.ok = stream.avail_in == 0 && (end && last ? result == Z_STREAM_END : result == Z_OK);
    }
    band.packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return band;
}

} // namespace

QByteArray PngEncoder::encode(const QImage &source)
{
    if (source.isNull())
        return {};
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int height = image.height();
    const int bands = std::clamp(height / kRowsPerBandAtLeast, 1,
                                 int(std::max(1u, std::thread::hardware_concurrency())));
    std::vector<Band> packed(static_cast<size_t>(bands));
    auto run = [&](int index) {
        const int top = height * index / bands;
        const int bottom = height * (index + 1) / bands;
        packed[size_t(index)] = packBand(image, top, bottom, index == bands - 1);
    };
    std::vector<std::thread> workers;
    for (int index = 1; index < bands; ++index)
        workers.emplace_back(run, index);
    run(0);
    for (std::thread &worker : workers)
        worker.join();

    // The zlib stream: its header (fastest level), the bands' data, the whole data's checksum;
    // copied once, straight into the file's IDAT chunks.
    char trailer[4];
    uLong adler = adler32(0, nullptr, 0);
    QList<QByteArrayView> pieces{QByteArrayView("\x78\x01", 2)};
    qsizetype streamSize = 2 + 4;
    for (const Band &band : packed) {
        if (!band.ok)
            return {};
        pieces.append(band.packed);
        streamSize += band.packed.size();
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
    }
    for (int i = 0; i < 4; ++i)
        trailer[i] = char(adler >> (24 - 8 * i));
    pieces.append(QByteArrayView(trailer, 4));

    const qsizetype idatChunks = (streamSize + kChunkBytes - 1) / kChunkBytes;
    QByteArray out;
    out.reserve(8 + (12 + 13) + streamSize + 12 * idatChunks + 12);
    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(height));
    // 8 bits per sample, RGB, deflate, adaptive filtering, no interlace.
    header.append("\x08\x02\x00\x00\x00", 5);
    appendChunk(out, "IHDR", header.constData(), header.size());
    qsizetype piece = 0;
    qsizetype offset = 0;
    for (qsizetype at = 0; at < streamSize; at += kChunkBytes) {
        const qsizetype size = std::min(kChunkBytes, streamSize - at);
        appendBigEndian(out, quint32(size));
        const qsizetype start = out.size();
        out.append("IDAT", 4);
        for (qsizetype left = size; left > 0;) {
            const qsizetype take = std::min(left, pieces[piece].size() - offset);
            out.append(pieces[piece].data() + offset, take);
            left -= take;
            offset += take;
            if (offset == pieces[piece].size()) {
                ++piece;
                offset = 0;
            }
        }
        appendBigEndian(out,
                        quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start),
                                      uInt(size + 4))));
    }
    appendChunk(out, "IEND", "", 0);
    return out;
}

} // namespace nodara
