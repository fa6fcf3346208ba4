/*
 * Blurs a copy of the pixels around a box and draws the result back through a rounded clip.
 * `paint` works out the area and the blur strength in device pixels, and `blur` runs horizontal
 * and vertical box passes over the copy.
 */
#include "render/backdrop_blur.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nodara {

namespace {

// One box blur of `radius` along a line of `count` pixels spaced by `stride`, every channel.
void boxBlurLine(quint32 *data, int count, qsizetype stride, int radius, std::vector<quint32> &line)
{
    // The line is copied first because results overwrite pixels that later windows still have to
    // read.
    line.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        line[size_t(i)] = data[i * stride];
    const auto at = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1))]; };
    const int window = 2 * radius + 1;
    quint32 sums[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const quint32 pixel = at(i);
        for (int c = 0; c < 4; ++c)
            sums[c] += (pixel >> (8 * c)) & 0xFF;
    }
    for (int i = 0; i < count; ++i) {
        quint32 value = 0;
        // Adding half the window rounds to nearest: with a window of 3, a sum of 5 gives (5 + 1) /
        // 3 = 2.
        for (int c = 0; c < 4; ++c)
            value |= ((sums[c] + quint32(window / 2)) / quint32(window)) << (8 * c);
        data[i * stride] = value;
        const quint32 out = at(i - radius), in = at(i + radius + 1);
        // A negative difference wraps around in unsigned arithmetic, and adding it still gives the
        // right sum.
        for (int c = 0; c < 4; ++c)
            sums[c] += ((in >> (8 * c)) & 0xFF) - ((out >> (8 * c)) & 0xFF);
    }
}

} // namespace

void BackdropBlur::blur(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull() || image.depth() != 32)
        return;
    // Three passes of width w have the variance (w² − 1) / 4.
    const qreal width = std::sqrt(4.0 * sigma * sigma + 1.0);
    // A sigma of 2 gives a width of about 4.12 and a radius of 1.56, rounded to 2. The minimum of
    // 1 makes even a tiny sigma blur.
    const int radius = std::max(1, int(std::lround((width - 1.0) / 2.0)));
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    // Counted in pixels from the row's byte length, as rows may be padded.
    const qsizetype stride = image.bytesPerLine() / 4;
    std::vector<quint32> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            boxBlurLine(bits + y * stride, image.width(), 1, radius, line);
        for (int x = 0; x < image.width(); ++x)
            boxBlurLine(bits + x, image.height(), stride, radius, line);
    }
}

void BackdropBlur::paint(QPainter &painter, const QRectF &rect, qreal radius, qreal sigma)
{
    QPaintDevice *device = painter.device();
    if (sigma <= 0 || !device || device->devType() != QInternal::Image)
        return;
    const QImage &source = *static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    const qreal deviceSigma = sigma * std::sqrt(std::abs(toDevice.determinant()));
    // The blur reaches about three sigmas: take that much more of the backdrop around the box.
    const int reach = int(std::ceil(3 * deviceSigma));
    const QRect area = toDevice.mapRect(rect).toAlignedRect() & source.rect();
    const QRect read = area.adjusted(-reach, -reach, reach, reach) & source.rect();
    if (area.isEmpty())
        return;
    // A copy keeps the blur from altering the image outside the box. Premultiplied colours keep
    // transparent pixels from tinting their neighbours.
    QImage backdrop = source.copy(read).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blur(backdrop, deviceSigma);

    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.save();
    // The clip is set before the transform is reset, because the path is in the painter's
    // coordinates and the image in device pixels.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // With an area starting at x = 100 and a read starting at 88, the source starts at 12.
    painter.drawImage(area.topLeft(), backdrop, area.translated(-read.topLeft()));
    painter.restore();
}

} // namespace nodara
