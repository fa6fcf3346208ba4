#include "render/card_shadow.h"

#include <QtCore/QCache>
#include <QtCore/QMutex>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace nodara {

namespace {

qreal sigmaOf(qreal blurRadius)
{
    return blurRadius > 0.0 ? blurRadius * 0.57735 + 0.5 : 0.0;
}

// One pass of a box blur of `radius` along a line of `count` values spaced by `stride`.
void boxBlurLine(uchar *data, int count, int stride, int radius, std::vector<int> &line)
{
    line.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        line[size_t(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < count) ? line[size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar((sum + window / 2) / window);
        const int out = i - radius;
        const int in = i + radius + 1;
        sum += (in < count ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
    }
}

// Three box blurs approximate a Gaussian of `sigma`.
void blurAlpha(QImage &image, qreal sigma)
{
    // Three passes of width w have the variance (w² − 1)/4.
    const qreal width = std::sqrt(4.0 * sigma * sigma + 1.0);
    const int radius = std::max(1, int(std::lround((width - 1.0) / 2.0)));
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            boxBlurLine(image.scanLine(y), image.width(), 1, radius, line);
        for (int x = 0; x < image.width(); ++x)
            boxBlurLine(image.bits() + x, image.height(), int(image.bytesPerLine()), radius, line);
    }
}

struct ShadowKey {
    QRgb color;
    int width;
    int height;
    int radius;
    int blur;
    int clipMargin;
    int clipRadius;
    friend bool operator==(const ShadowKey &, const ShadowKey &) = default;
};

size_t qHash(const ShadowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.width, key.height, key.radius, key.blur, key.clipMargin,
                      key.clipRadius);
}

// Shared by every thread that paints cards: the canvas's frames and a picture being exported
// meanwhile. Guarded by cacheMutex(); an image is copied out (its pixels shared, not copied) so
// that it outlives an eviction while it is drawn.
QCache<ShadowKey, QImage> &cache()
{
    // In bytes: room for a few hundred card shadows.
    static QCache<ShadowKey, QImage> images(48 * 1024 * 1024);
    return images;
}

QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

qreal CardShadow::extent(qreal blurRadius)
{
    return std::ceil(3.0 * sigmaOf(blurRadius));
}

void CardShadow::paint(QPainter &painter, const QRectF &box, qreal radius, const QColor &color,
                       qreal blurRadius, qreal clipMargin, qreal clipRadius)
{
    if (color.alpha() == 0 || box.isEmpty())
        return;
    const int margin = int(extent(blurRadius));
    // Sizes in quarter units, so that shadows of equal cards share one image.
    const ShadowKey key{color.rgba(),
                        int(std::lround(box.width() * 4)),
                        int(std::lround(box.height() * 4)),
                        int(std::lround(radius * 4)),
                        int(std::lround(blurRadius * 4)),
                        int(std::lround(clipMargin * 4)),
                        int(std::lround(clipRadius * 4))};
    const int clip = int(std::ceil(clipMargin));
    QImage image;
    {
        const QMutexLocker lock(&cacheMutex());
        if (const QImage *cached = cache().object(key))
            image = *cached;
    }
    // Made outside the lock, the blur being the costly part: two threads may make the same
    // shadow at once, and the second insert replaces the first.
    if (image.isNull()) {
        const QSizeF size(key.width / 4.0, key.height / 4.0);
        QImage mask(int(std::ceil(size.width())) + 2 * margin,
                    int(std::ceil(size.height())) + 2 * margin, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
            maskPainter.fillPath(path, Qt::black);
        }
        blurAlpha(mask, sigmaOf(blurRadius));
        // Only the part inside the rounded clip is ever seen: keep just that.
        const QSizeF clipSize = size + QSizeF(2 * clipMargin, 2 * clipMargin);
        const QSize clipped(int(std::ceil(clipSize.width())), int(std::ceil(clipSize.height())));
        QImage clipMask(clipped, QImage::Format_Alpha8);
        clipMask.fill(0);
        {
            QPainter clipPainter(&clipMask);
            clipPainter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(clip - clipMargin, clip - clipMargin), clipSize),
                                clipRadius, clipRadius);
            clipPainter.fillPath(path, Qt::black);
        }
        image = QImage(clipped, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        {
            QPainter shadowPainter(&image);
            shadowPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            shadowPainter.drawImage(QPoint(clip - margin, clip - margin), mask);
            shadowPainter.drawImage(0, 0, clipMask);
        }
        const QMutexLocker lock(&cacheMutex());
        cache().insert(key, new QImage(image),
                       int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    }
    painter.drawImage(QPointF(box.left() - clip, box.top() - clip), image);
}

} // namespace nodara
