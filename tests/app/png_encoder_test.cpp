#include "render/png_encoder.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// Noise packs badly, so a large noisy picture spans several bands and several IDAT chunks; flat
// stripes pack to runs. Each must decode to exactly the pixels given.
QImage noisyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (y / 50) % 2 == 0 ? qRgb(30, 40, 50) : (random.generate() | 0xFF000000u);
    }
    return image;
}

TEST(PngEncoder, DecodesToThePixelsGiven)
{
    const struct {
        int width;
        int height;
    } cases[] = {{1, 1}, {300, 200}, {1500, 1300}, {3, 2049}};
    for (const auto &c : cases) {
        const QImage image = noisyPicture(c.width, c.height);
        const QByteArray png = PngEncoder::encode(image);
        QImage read;
        ASSERT_TRUE(read.loadFromData(png, "PNG")) << c.width << "x" << c.height;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image) << c.width << "x" << c.height;
    }
}

TEST(PngEncoder, NullImageGivesNothing)
{
    EXPECT_TRUE(PngEncoder::encode(QImage()).isEmpty());
}

} // namespace
