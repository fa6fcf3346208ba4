#pragma once

#include "model/project_model.h"

#include <QtCore/QList>
#include <QtWidgets/QFrame>

class QMenu;
class QTableWidget;
class QToolButton;

namespace nodara {

class StatusDropDown;

// The dashboard's table of projects on a rounded panel: name, status drop-down, node count,
// creation and modification times, and an actions menu per row. It is as tall as its rows; the
// dashboard scrolls. Rows do not react to clicks; only the drop-down and the menu do.
class ProjectTable : public QFrame {
    Q_OBJECT

public:
    enum Column {
        nameColumn,
        statusColumn,
        nodesColumn,
        createdColumn,
        modifiedColumn,
        actionsColumn,
        columnCount
    };

    static constexpr int radius = 20;
    static constexpr int headerHeight = 56;
    static constexpr int rowHeight = 56;
    static constexpr int headerPixelSize = 15;
    static constexpr qreal headerLetterSpacing = 0.7;
    static constexpr int cellPixelSize = 14;

    static QString openAction() { return QStringLiteral("open"); }
    static QString renameAction() { return QStringLiteral("rename"); }
    static QString exportAction() { return QStringLiteral("export"); }
    static QString deleteAction() { return QStringLiteral("delete"); }

    explicit ProjectTable(QWidget *parent = nullptr);

    // Shows these projects, one row each, in this order.
    void setProjects(const QList<ProjectModel> &projects);

    QTableWidget *table() const { return m_table; }
    int rowCount() const;
    QString cellText(int row, Column column) const;
    StatusDropDown *statusDropDown(int row) const;
    QToolButton *actionsButton(int row) const;
    // Opens the actions menu of a row, as a click on its button does, and returns it.
    QMenu *openActionsMenu(int row);

signals:
    // The user picked a status for a row's project (also the one it has).
    void statusChosen(const nodara::ProjectModel &project, const QString &status);
    // The user picked an entry of a row's actions menu: one of actionValues().
    void actionChosen(const nodara::ProjectModel &project, const QString &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QStringList headerTexts();
    // The value each entry of the actions menu carries, in menu order.
    static QStringList actionValues()
    {
        return {openAction(), renameAction(), exportAction(), deleteAction()};
    }
    const QList<ProjectModel> &projects() const { return m_projects; }

    QWidget *nodesCell(const ProjectModel &project);
    QWidget *actionsCell(int row);
    void updateHeight();

    QTableWidget *m_table = nullptr;
    QList<ProjectModel> m_projects;
    // The Nodes column's width for counts of up to three digits.
    int m_nodesColumnWidth = 0;
};

} // namespace nodara
