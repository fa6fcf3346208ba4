// The dashboard tells once per start that the library's database was found damaged.

#include "dashboard/home_screen.h"
#include "shell/banner.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"

#include "app/dashboard_fixture.h"
#include "support/app/warning_log.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class DamagedLibraryTest : public DashboardTest {
protected:
    // Makes the current context one whose database in a folder of its own was garbage.
    void startWithDamagedLibrary()
    {
        ASSERT_TRUE(m_library.isValid());
        QFile file(QDir(m_library.path()).filePath(QLatin1String(KeyValueStore::fileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'G'));
        file.close();
        const WarningLog quiet;
        m_context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(m_library.path()));
        AppContext::setInstance(m_context.get());
    }

    // Shows a new dashboard on the navigator, as the onboarding and the editor lead to it.
    void showDashboard(Navigator &nav)
    {
        m_home = new HomeScreen;
        nav.replaceAll(m_home);
    }

    // Runs the event loop until no banner is left over the root.
    bool bannersGone()
    {
        return waitFor([this] { return m_root->findChildren<Banner *>().isEmpty(); });
    }

    QTemporaryDir m_library;
};

TEST_F(DamagedLibraryTest, DashboardNamesTheKeptFileOnceAndOffersImport)
{
    startWithDamagedLibrary();
    const QString kept = store().keptDamagedDatabase();
    ASSERT_FALSE(kept.isEmpty());

    HomeScreen &home = openDashboard();
    ASSERT_TRUE(waitFor([this] { return !m_banners.isEmpty(); }));
    ASSERT_EQ(m_banners.size(), 1);
    const ShownBanner &banner = m_banners.first();
    // The kept file on a line of its own.
    EXPECT_TRUE(banner.message.contains(u'\n' + QDir::toNativeSeparators(kept) + u'\n'))
        << banner.message.toStdString();
    EXPECT_TRUE(banner.message.contains(QStringLiteral(".nodx")));
    EXPECT_TRUE(banner.message.contains(QStringLiteral("\"Import Project\"")));
    // It says where the old library went: it stays until dismissed.
    EXPECT_EQ(banner.durationMs, Banner::untilDismissed);
    EXPECT_EQ(banner.glyph, MaterialIcon::error);

    // The fresh library works under the dashboard.
    projectStoreProvider().addProject(project(QStringLiteral("After")));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("After")});
    EXPECT_TRUE(home.projectTable()->isVisible());

    // It stays until dismissed; coming back to the dashboard later in the same run says
    // nothing again.
    QTest::qWait(50);
    const QList<Banner *> shown = m_root->findChildren<Banner *>();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_NE(shown.first()->dismissButton(), nullptr);
    shown.first()->dismissButton()->click();
    ASSERT_TRUE(bannersGone());
    showDashboard(navigator());
    // The notice would come one turn of the event loop after the dashboard.
    QTest::qWait(50);
    EXPECT_EQ(m_banners.size(), 1);
}

TEST_F(DamagedLibraryTest, BannerWaitsForTheOneShownWithTheDashboard)
{
    startWithDamagedLibrary();
    Navigator &nav = bareNavigator();
    QList<int> bannersUpWhenAdded;
    QStringList messages;
    QObject::connect(&nav, &Navigator::overlayAdded, m_root.get(), [&](QWidget *overlay) {
        if (auto *banner = qobject_cast<Banner *>(overlay)) {
            messages.append(banner->message());
            bannersUpWhenAdded.append(int(m_root->findChildren<Banner *>().size()));
        }
    });
    // As the onboarding does when it leaves for the dashboard.
    showDashboard(nav);
    showBanner(m_home, QStringLiteral("Welcome!"));

    ASSERT_TRUE(waitFor([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages.first(), QStringLiteral("Welcome!"));
    EXPECT_EQ(messages.last(), HomeScreen::damagedLibraryMessage(store()));
    EXPECT_EQ(bannersUpWhenAdded, (QList<int>{1, 1})) << "never two banners at once";
}

TEST_F(DamagedLibraryTest, DatabaseLeftInPlaceIsNamedAndChangesAreSaidToBeLost)
{
    KeyValueStore::setRenameFunction([](const QString &, const QString &) { return false; });
    startWithDamagedLibrary();
    KeyValueStore::setRenameFunction(nullptr);
    ASSERT_TRUE(store().damagedInPlace());

    openDashboard();
    ASSERT_TRUE(waitFor([this] { return !m_banners.isEmpty(); }));
    const QString message = m_banners.first().message;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(store().databasePath())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("lost when Nodara closes")));
    EXPECT_TRUE(message.contains(QStringLiteral(".nodx")));
}

TEST_F(DamagedLibraryTest, HealthyLibraryGivesNoBanner)
{
    // The fixture's own store, in a folder with a database of its own making.
    store().setValue(keys::seenOnboarding, true);
    store().flush();
    m_context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(m_dir.path()));
    AppContext::setInstance(m_context.get());
    ASSERT_TRUE(store().isPersistent());
    EXPECT_TRUE(store().keptDamagedDatabase().isEmpty());
    EXPECT_FALSE(store().damagedInPlace());

    openDashboard();
    QTest::qWait(50);
    EXPECT_TRUE(m_banners.isEmpty());
}

} // namespace
