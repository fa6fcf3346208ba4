/*
 * Wraps runBenchmarks in a styled QApplication that outlives the registering, the runs and the
 * release.
 */
#include "bench_app.h"

#include "render/theme.h"
#include "shell/widget_style.h"

#include <QtWidgets/QApplication>

namespace nodara {

int runAppBenchmarks(int argc, char **argv, const std::function<void()> &registerAll,
                     const std::function<void(const BenchResults &, BenchSummary &)> &summarize,
                     const std::function<void()> &release)
{
    // Qt reads the platform variable while QApplication is constructed.
    preferOffscreenPlatform();
    QApplication application(argc, argv);
    Theme::registerFonts(QStringLiteral(NODARA_SOURCE_ASSETS_DIR "/fonts"));
    WidgetStyle::apply(application);
    registerAll();
    const int status = runBenchmarks(argc, argv, summarize);
    // Empty by default, and calling an empty std::function throws.
    if (release)
        release();
    return status;
}

} // namespace nodara
