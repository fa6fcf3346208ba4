/*
 * Sets up the root widget and maps each route to a factory for its screen. The constructor settles
 * title, style and locale first, then creates the navigator, registers the routes and only then
 * shows the splash, so the steps build on one another. A path from outside goes to the file
 * opener, which watches the same navigator and holds the path until a screen can take it.
 */
#include "nodara_app.h"

#include "dashboard/home_screen.h"
#include "editor/main_screen.h"
#include "file_opener.h"
#include "model/project_model.h"
#include "render/theme.h"
#include "shell/accessibility.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "shell/widget_style.h"
#include "welcome/onboarding_screen.h"
#include "welcome/splash_screen.h"

#include <QtCore/QLocale>
#include <QtWidgets/QApplication>

namespace nodara {

NodaraApp::NodaraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NodaraApp"));
    QGuiApplication::setApplicationDisplayName(title());
    setWindowTitle(title());
    // The cast gives null when the running application object is not a QApplication, and the style
    // is then skipped.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        WidgetStyle::apply(*application);
    Accessibility::install();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The default reaches QLocale objects constructed from here on without arguments; setLocale
    // below covers this widget and the children that inherit from it.
    QLocale::setDefault(english);
    setLocale(english);

    // Shows the background between screens, e.g. before the first one is laid out.
    WidgetStyle::fillBackground(this, Theme::background);

    m_navigator = new Navigator(this);
    registerRoutes(*m_navigator);
    // Created before the first replaceAll, so it is already connected when screens start to
    // change.
    m_fileOpener = new FileOpener(*m_navigator, this);
    m_navigator->replaceAll(routes::splash);
}

void NodaraApp::openFile(const QString &path)
{
    m_fileOpener->open(path);
}

void NodaraApp::registerRoutes(Navigator &navigator)
{
    navigator.registerRoute(routes::splash, [](const QVariant &) { return new SplashScreen; });
    navigator.registerRoute(routes::onboarding,
                            [](const QVariant &) { return new OnboardingScreen; });
    navigator.registerRoute(routes::dashboard, [](const QVariant &) { return new HomeScreen; });
    navigator.registerRoute(routes::editor, [](const QVariant &argument) -> QWidget * {
        // QVariant::value would turn an argument of another type, or an empty one, into a
        // default-constructed project; the exact type check answers null instead.
        if (argument.metaType() != QMetaType::fromType<ProjectModel>())
            return nullptr;
        return new MainScreen(argument.value<ProjectModel>());
    });
    navigator.registerRoute(routes::recoveredEditor, [](const QVariant &argument) -> QWidget * {
        if (argument.metaType() != QMetaType::fromType<ProjectModel>())
            return nullptr;
        return new MainScreen(argument.value<ProjectModel>(), MainScreen::Opening::recovered);
    });
    navigator.registerRoute(routes::tutorialEditor, [](const QVariant &argument) -> QWidget * {
        if (argument.metaType() != QMetaType::fromType<ProjectModel>())
            return nullptr;
        return new MainScreen(argument.value<ProjectModel>(), MainScreen::Opening::tutorial);
    });
}

} // namespace nodara
