#pragma once

#include "render/theme.h"
#include "support/app/fake_window_manager.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace nodara {
class AppContext;
class KeyValueStore;
class Navigator;
class NodaraApp;
} // namespace nodara

class QPushButton;

namespace nodara::test {

// Processes events until `condition` holds or `timeoutMs` passed; returns whether it held.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

// Gives `navigator` the application's routes, as NodaraApp does, so that the screens on a
// navigator of a test's own can lead to one another.
void registerAppRoutes(Navigator &navigator);

// A banner as it was shown.
struct ShownBanner {
    QString message;
    int durationMs = 0;
    std::optional<MaterialIcon> glyph;
};

// A fixture for screens and flows: a key-value store in a temporary folder made the current
// context, pauses and animations at time scale 0, and a fake window manager.
class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    void SetUp() override;
    void TearDown() override;

    KeyValueStore &store();
    // Mounts the application root as a shown top-level widget of the given size.
    NodaraApp &mountApp(QSize size = {1280, 720});
    Navigator &navigator();
    // A shown top-level widget holding its own navigator with the application's routes, for
    // screens tested on their own. Its banners are recorded in m_banners.
    Navigator &bareNavigator(QSize size = {1280, 720});

    template <typename Screen> Screen *current();
    QStringList bannerMessages() const;

    QTemporaryDir m_dir;
    std::unique_ptr<AppContext> m_context;
    FakeWindowManager m_windowManager;
    std::unique_ptr<QWidget> m_root;
    QList<ShownBanner> m_banners;
};

QWidget *currentScreenOf(Navigator &navigator);

// The action with the text of the topmost dialog when that is an AlertDialog, or nullptr.
QPushButton *topDialogAction(Navigator &navigator, const QString &text);

template <typename Screen> Screen *AppTest::current()
{
    return qobject_cast<Screen *>(currentScreenOf(navigator()));
}

} // namespace nodara::test
