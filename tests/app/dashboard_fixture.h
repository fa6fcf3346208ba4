#pragma once

// A fixture for the dashboard and its project operations: a library put into the store before
// the dashboard opens, file dialogs that answer as scripted and record what they were asked,
// and a record of every banner shown and every warning written.

#include "dashboard/home_screen.h"
#include "dashboard/project_table.h"
#include "model/date_time.h"
#include "model/project_model.h"
#include "platform/file_dialogs.h"
#include "platform/services.h"
#include "shell/banner.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/project_store.h"

#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <optional>

namespace nodara::test {

// File dialogs that answer with `answer` and record each request.
class RecordingFileDialogs final : public FileDialogs {
public:
    struct Request {
        QString kind; // "save" or "open"
        QString title;
        QList<FileType> types;
        QString suggestedName;
        QString startFolder;
    };

    std::optional<QString> answer;
    // The type a save dialog answers as picked; unset: the one the answer's extension names.
    std::optional<int> answerType;
    QList<Request> requests;

    void chooseSaveLocation(const QString &title, const QString &startFolder,
                            const QList<FileType> &types, const QString &suggestedName,
                            PathCallback done) override
    {
        requests.append({QStringLiteral("save"), title, types, suggestedName, startFolder});
        done(answer);
    }
    void chooseSaveLocationAndType(const QString &title, const QString &startFolder,
                                   const QList<FileType> &types, const QString &suggestedName,
                                   TypedPathCallback done) override
    {
        requests.append({QStringLiteral("save"), title, types, suggestedName, startFolder});
        done(answer, answer ? answerType.value_or(typeIndexOf(types, *answer)) : -1);
    }
    void chooseFileToOpen(const QString &title, const QString &startFolder,
                          const QList<FileType> &types, PathCallback done) override
    {
        requests.append({QStringLiteral("open"), title, types, QString(), startFolder});
        done(answer);
    }
    void chooseAnyFile(const QString &title, const QString &startFolder, PathCallback done) override
    {
        requests.append({QStringLiteral("any"), title, {}, QString(), startFolder});
        done(answer);
    }
    void chooseFolder(const QString &title, const QString &startFolder, PathCallback done) override
    {
        requests.append({QStringLiteral("folder"), title, {}, QString(), startFolder});
        done(answer);
    }
};

struct ShownBanner {
    QString message;
    int durationMs = 0;
    std::optional<MaterialIcon> glyph;
};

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
        QObject::connect(&nav, &Navigator::overlayAdded, m_root.get(), [this](QWidget *overlay) {
            if (auto *banner = qobject_cast<Banner *>(overlay)) {
                m_banners.append(
                    {banner->message(), banner->durationMs(),
                     banner->icon() ? std::optional(banner->icon()->glyph) : std::nullopt});
            }
        });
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
    RecordingFileDialogs m_dialogs;
    QPointer<HomeScreen> m_home;
    QList<ShownBanner> m_banners;
};

} // namespace nodara::test
