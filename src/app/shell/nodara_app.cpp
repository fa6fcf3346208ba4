/*
 * Builds the root widget of the application: it sets the display name and window title, applies
 * the theme, fixes the locale and then hands over to a navigator that starts on the splash screen.
 */
#include "shell/nodara_app.h"

#include "shell/navigator.h"
#include "shell/splash_screen.h"
#include "shell/theme.h"

#include <QtCore/QLocale>
#include <QtWidgets/QApplication>

namespace nodara {

NodaraApp::NodaraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NodaraApp"));
    QGuiApplication::setApplicationDisplayName(title());
    setWindowTitle(title());
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        Theme::apply(*application);
    // QLocale::setDefault reaches only QLocale objects constructed afterwards, so it comes before
    // the navigator and the splash screen.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    setLocale(english);

    // Shows the background between screens, e.g. before the first one is laid out.
    Theme::fillBackground(this, Theme::background);

    m_navigator = new Navigator(this);
    m_navigator->replaceAll(new SplashScreen);
}

} // namespace nodara
