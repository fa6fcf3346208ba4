#pragma once

#include "dashboard/project_operations.h"
#include "model/project_model.h"
#include "model/sort_style.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace nodara {

class DateTime;
class KeyValueStore;
class ProjectTable;
class StatisticsCard;

// The projects dashboard: the library's statistics, search and order, the table of projects
// with their status and actions, and the start of every operation on whole projects. It
// observes the project store and rebuilds on each new state.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 50;
    static constexpr qreal titleLetterSpacing = 3;
    static constexpr int subtitlePixelSize = 20;
    static constexpr int searchWidth = 250;
    static constexpr int pagePadding = 32;
    static constexpr int blockGap = 28;

    explicit HomeScreen(QWidget *parent = nullptr);

    QString searchQuery() const { return m_searchQuery; }
    SortStyle sortStyle() const { return m_sortStyle; }

    // What the dashboard tells once per start about a library database that was found damaged;
    // empty when it was not.
    static QString damagedLibraryMessage(const KeyValueStore &store);
    // Gives the project the chosen status and modifies it now; nothing without a choice.
    void onStatusChanged(const ProjectModel &project, const std::optional<QString> &status);

    ProjectOperations &operations() { return m_operations; }

    StatisticsCard *totalCard() const { return m_total; }
    StatisticsCard *activeCard() const { return m_active; }
    StatisticsCard *completedCard() const { return m_completed; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *importButton() const { return m_import; }
    QToolButton *sortButton() const { return m_sort; }
    QLineEdit *searchField() const { return m_search; }
    ProjectTable *projectTable() const { return m_table; }
    QWidget *emptyState() const { return m_emptyState; }
    QPushButton *tutorialButton() const { return m_tutorial; }
    QPushButton *emptyStateCreateButton() const { return m_emptyCreate; }

private:
    QList<ProjectModel> filterProjects(const QList<ProjectModel> &projects) const;
    QList<ProjectModel> filterAndSortProjects(const QList<ProjectModel> &projects) const;
    static QString timeAgo(const DateTime &moment);

    QWidget *buildHeader();
    QWidget *buildStatistics();
    QWidget *buildActionBar();
    QWidget *buildEmptyState();
    void rebuild();
    void toggleSortStyle();
    void onActionChosen(const ProjectModel &project, const QString &action);
    void showDamagedLibraryBanner(const QString &message);

    QString m_searchQuery;
    SortStyle m_sortStyle = SortStyle::lastModified;
    ProjectOperations m_operations;

    QScrollArea *m_scroll = nullptr;
    StatisticsCard *m_total = nullptr;
    StatisticsCard *m_active = nullptr;
    StatisticsCard *m_completed = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_learn = nullptr;
    QToolButton *m_sort = nullptr;
    QLineEdit *m_search = nullptr;
    ProjectTable *m_table = nullptr;
    QWidget *m_emptyState = nullptr;
    QPushButton *m_tutorial = nullptr;
    QPushButton *m_emptyCreate = nullptr;
};

} // namespace nodara
