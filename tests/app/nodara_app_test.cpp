/*
 * Checks that route names lead to the right screens. The first two tests drive a navigator
 * obtained from the fixture: one opens four routes in turn, the other asks for the editor without
 * a project and expects a refusal. The last mounts the application and looks at its own navigator,
 * first for the starting screen, then for a route it must already know.
 */
#include "nodara_app.h"

#include "dashboard/home_screen.h"
#include "editor/main_screen.h"
#include "model/project_model.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "welcome/onboarding_screen.h"
#include "welcome/splash_screen.h"

#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class AppRoutesTest : public AppTest {};

TEST_F(AppRoutesTest, EachRouteOpensItsScreen)
{
    Navigator &nav = bareNavigator();
    const ProjectModel project = ProjectModel::create(QStringLiteral("Plan"));
    const struct {
        QString route;
        QVariant argument;
        const QMetaObject *screen;
    } cases[] = {
        {routes::splash, {}, &SplashScreen::staticMetaObject},
        {routes::onboarding, {}, &OnboardingScreen::staticMetaObject},
        {routes::dashboard, {}, &HomeScreen::staticMetaObject},
        {routes::editor, QVariant::fromValue(project), &MainScreen::staticMetaObject},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        QWidget *screen = nav.replaceAll(c.route, c.argument);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->metaObject(), c.screen);
        EXPECT_EQ(nav.currentScreen(), screen);
    }
    // The editor is the last case in the table, so its screen is still the current one after the
    // loop.
    EXPECT_EQ(qobject_cast<MainScreen *>(nav.currentScreen())->project(), project)
        << "the editor opens the project it was given";
}

TEST_F(AppRoutesTest, TheEditorOpensOnlyForAProject)
{
    Navigator &nav = bareNavigator();
    // QPointer turns null if the screen is destroyed, so the later comparison never holds a
    // dangling address.
    QPointer<QWidget> dashboard = nav.replaceAll(routes::dashboard);
    // Must exist before the pushes below, as each refusal is expected to log one warning.
    WarningLog warnings;
    EXPECT_EQ(nav.push(routes::editor), nullptr);
    EXPECT_EQ(nav.push(routes::editor, QStringLiteral("Plan")), nullptr);
    EXPECT_EQ(nav.currentScreen(), dashboard);
    EXPECT_EQ(warnings.lines().size(), 2);
}

TEST_F(AppRoutesTest, TheApplicationStartsOnTheSplashRoute)
{
    NodaraApp &app = mountApp();
    EXPECT_NE(qobject_cast<SplashScreen *>(app.navigator().currentScreen()), nullptr);
    EXPECT_NE(app.navigator().push(routes::dashboard), nullptr)
        << "the application's navigator has the routes";
}

} // namespace
