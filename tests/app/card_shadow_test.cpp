#include "render/card_shadow.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace nodara;

namespace {

QImage shadowOf(const QSizeF &box)
{
    QImage image(int(box.width()) + 80, int(box.height()) + 80,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CardShadow::paint(painter, QRectF(QPointF(40, 40), box), 12, QColor(0, 0, 0, 120), 16, 20, 20);
    return image;
}

// The canvas's frames and an export in the background paint shadows at the same time. Hundreds of
// sizes make the threads add to the shared cache of shadows at once, and the largest overflow it
// again and again, so threads evict what others are about to draw; every shadow must still come
// out as one painted alone.
TEST(CardShadow, ThreadsPaintingAtOnceGetTheShadowsPaintedAlone)
{
    std::vector<QSizeF> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.emplace_back(i % 10 == 0 ? 900 + i : 40 + i, i % 10 == 0 ? 700 + i : 30 + i / 2);
    std::vector<QImage> alone;
    for (const QSizeF &box : boxes)
        alone.push_back(shadowOf(box));

    std::atomic<int> different = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (size_t round = 0; round < boxes.size(); ++round) {
                const size_t index = (round * 7 + size_t(t) * 37) % boxes.size();
                if (shadowOf(boxes[index]) != alone[index])
                    ++different;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(different.load(), 0);
}

} // namespace
