// The app tests' entry: one QApplication for every test, on the offscreen platform unless the
// caller chose another, with the bundled fonts registered as the engine registers them.
#include "render/theme.h"
#include "shell/accessibility.h"

#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    nodara::Theme::registerFonts(QStringLiteral(NODARA_SOURCE_ASSETS_DIR "/fonts"));
    nodara::Accessibility::install();
    return RUN_ALL_TESTS();
}
