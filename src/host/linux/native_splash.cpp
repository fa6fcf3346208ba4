#include "native_splash.h"

#include "common/splash.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

#include <cmath>
#include <memory>

namespace nodara {

void showNativeSplash()
{
    const std::optional<std::u16string> path = host::splashBitmapPath(
        QCoreApplication::applicationFilePath().toStdU16String(), host::SplashPathStyle::posix());
    if (!path)
        return;
    QPixmap bitmap(QString::fromStdU16String(*path));
    QScreen *screen = QGuiApplication::primaryScreen();
    if (bitmap.isNull() || !screen)
        return;

    // The splash ignores DPI, as on Windows: 400 x 300 device pixels, centred in device pixels.
    // Qt places windows in logical pixels, so convert at the end.
    const qreal ratio = screen->devicePixelRatio();
    const QRect screenRect = screen->geometry();
    const host::Point origin =
        host::splashOrigin({static_cast<std::int32_t>(std::lround(screenRect.width() * ratio)),
                            static_cast<std::int32_t>(std::lround(screenRect.height() * ratio))});
    bitmap.setDevicePixelRatio(ratio);

    auto splash = std::make_unique<QLabel>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                        Qt::WindowStaysOnTopHint);
    splash->setPixmap(bitmap);
    splash->setGeometry(
        screenRect.x() + qRound(origin.x / ratio), screenRect.y() + qRound(origin.y / ratio),
        qRound(host::kSplashSize.width / ratio), qRound(host::kSplashSize.height / ratio));
    splash->show();

    // Nothing else exists yet, so a local loop without user input only paints the splash.
    QEventLoop wait;
    QTimer::singleShot(host::kSplashMilliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace nodara
