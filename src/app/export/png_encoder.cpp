#include "export/png_encoder.h"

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
// the stream, the others end with a sync flush so the next band's data may follow.
Band packBand(const QImage &image, int top, int bottom, bool last)
{
    Band band;
    const int width = image.width();
    const qsizetype rowBytes = 1 + qsizetype(width) * 3;
    std::vector<uchar> raw(size_t(rowBytes * (bottom - top)));
    std::vector<uchar> previous(size_t(width) * 3, 0);
    std::vector<uchar> current(size_t(width) * 3);
    if (top > 0) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(top - 1));
        for (int x = 0; x < width; ++x) {
            previous[size_t(3 * x)] = uchar(qRed(line[x]));
            previous[size_t(3 * x + 1)] = uchar(qGreen(line[x]));
            previous[size_t(3 * x + 2)] = uchar(qBlue(line[x]));
        }
    }
    for (int y = top; y < bottom; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            current[size_t(3 * x)] = uchar(qRed(line[x]));
            current[size_t(3 * x + 1)] = uchar(qGreen(line[x]));
            current[size_t(3 * x + 2)] = uchar(qBlue(line[x]));
        }
        uchar *row = raw.data() + (y - top) * rowBytes;
        row[0] = 2; // Up
        for (size_t i = 0; i < current.size(); ++i)
            row[1 + i] = uchar(current[i] - previous[i]);
        std::swap(current, previous);
    }
    band.rawBytes = uLong(raw.size());
    band.adler = adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size()));

    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK)
        return band;
    // The bound holds for one call; a sync flush adds a few bytes more.
    band.packed.resize(qsizetype(deflateBound(&stream, uLong(raw.size()))) + 64);
    stream.next_in = raw.data();
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef *>(band.packed.data());
    stream.avail_out = uInt(band.packed.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0);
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

    // The zlib stream: its header (fastest level), the bands' data, the whole data's checksum.
    QByteArray stream("\x78\x01", 2);
    uLong adler = adler32(0, nullptr, 0);
    for (const Band &band : packed) {
        if (!band.ok)
            return {};
        stream.append(band.packed);
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
    }
    appendBigEndian(stream, quint32(adler));

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(height));
    // 8 bits per sample, RGB, deflate, adaptive filtering, no interlace.
    header.append("\x08\x02\x00\x00\x00", 5);
    appendChunk(out, "IHDR", header.constData(), header.size());
    for (qsizetype at = 0; at < stream.size(); at += kChunkBytes)
        appendChunk(out, "IDAT", stream.constData() + at,
                    std::min(kChunkBytes, stream.size() - at));
    appendChunk(out, "IEND", "", 0);
    return out;
}

} // namespace nodara
