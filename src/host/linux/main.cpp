// The Nodara executable on Linux: shows the splash bitmap, loads the application module from
// the "data" folder next to it, hosts the module's view in the top-level window and runs the
// event loop until that window is closed.

#include "common/utf8_arguments.h"
#include "common/window_geometry.h"
#include "engine_module.h"
#include "engine_project.h"
#include "engine_window.h"
#include "host_messages.h"
#include "native_splash.h"

#include <QtCore/QStringDecoder>
#include <QtWidgets/QApplication>

#include <string>
#include <vector>

using namespace nodara;

namespace {

// Arguments are UTF-8 bytes here; one that is not valid UTF-8 becomes an empty text, as an
// unconvertible one does on Windows.
std::vector<std::u16string> decodeArguments(int argc, char *argv[])
{
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(QByteArrayView(argv[i]));
        arguments.push_back(decoder.hasError() ? std::u16string() : text.toStdU16String());
    }
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // Taken before QApplication removes the options it reads itself (-platform, -display, ...):
    // the application gets every argument as it was given.
    const std::vector<std::u16string> commandLine = decodeArguments(argc, argv);

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("nodara"));

    showNativeSplash();

    const QString folder = QCoreApplication::applicationDirPath();
    const EngineProject project(folder + QStringLiteral("/data"),
                                host::CommandLineArgumentsUtf8(commandLine));

    const EngineModule module(project.modulePath(), QLatin1String(kModuleDisplayPath));
    if (!module.api()) {
        printHostMessage(module.error());
        return 1;
    }

    EngineWindow window(*module.api(), project);
    window.setWindowTitle(QStringLiteral("Nodara"));
    // Qt's logical pixels already follow the monitor's DPI / 96 through the device pixel ratio,
    // so the geometry is computed at 96 dpi; the rule itself lives in one place for both hosts.
    const host::WindowRect rect =
        host::scaleForDpi(host::kMainWindowOrigin, host::kMainWindowSize, host::kBaseDpi);
    // move() places the frame, like the Win32 window's origin; resize() sets the client area.
    window.move(rect.origin.x, rect.origin.y);
    window.resize(rect.size.width, rect.size.height);

    QString error;
    if (!window.startEngine(folder, &error)) {
        printHostMessage(error);
        return 1;
    }
    return QApplication::exec();
}
