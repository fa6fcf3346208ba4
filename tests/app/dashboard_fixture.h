#pragma once

// A fixture for the dashboard and its project operations: a library put into the store before
// the dashboard opens, file dialogs that answer as scripted and record what they were asked,
// and a record of every banner shown and every warning written.

#include "dashboard/home_screen.h"
#include "dashboard/project_table.h"
#include "model/date_time.h"
#include "model/project_model.h"
#include "platform/services.h"
#include "shell/banner.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/project_store.h"
#include "support/app/fake_file_dialogs.h"

#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <optional>

namespace nodara::test {

class DashboardTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        Services::setFileDialogs(&m_dialogs);
    }

    // A project modified `daysAgo` days ago (fractions allowed) with `nodeCount` saved nodes.
    static ProjectModel project(const QString &name,
                                const QString &status = QStringLiteral("Active"),
                                double daysAgo = 0, int nodeCount = 0)
    {
        ProjectModel result = ProjectModel::create(name);
        result.status = status;
        const qint64 now = DateTime::currentLocal().microsecondsSinceEpoch();
        result.lastModified =
            DateTime::fromMicrosecondsSinceEpoch(now - qint64(daysAgo * 86'400'000'000.0), false);
        result.createdAt = result.lastModified;
        for (int i = 0; i < nodeCount; ++i) {
            NodeModel node;
            node.setId(QString::number(i));
            node.setTitle(QStringLiteral("Node %1").arg(i));
            result.nodes.append(node);
        }
        return result;
    }

    // Puts the library into the store, then opens a dashboard on its own navigator.
    HomeScreen &openDashboard(const QList<ProjectModel> &library = {})
    {
        for (const ProjectModel &entry : library)
            projectStoreProvider().addProject(entry);
        Navigator &nav = bareNavigator();
        m_home = new HomeScreen;
        nav.replaceAll(m_home);
        // Keyboard focus needs an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_root.get()));
        return *m_home;
    }

    QStringList rowNames() const
    {
        QStringList names;
        const ProjectTable *table = m_home->projectTable();
        for (int row = 0; row < table->rowCount(); ++row)
            names << table->cellText(row, ProjectTable::nameColumn);
        return names;
    }

    int rowOf(const QString &name) const { return int(rowNames().indexOf(name)); }

    static QList<ProjectModel> library() { return projectsProvider(); }

    static std::optional<ProjectModel> libraryEntry(const QString &id)
    {
        for (const ProjectModel &entry : projectsProvider()) {
            if (entry.id == id)
                return entry;
        }
        return std::nullopt;
    }

    QString filePath(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    FakeFileDialogs m_dialogs;
    QPointer<HomeScreen> m_home;
};

} // namespace nodara::test
