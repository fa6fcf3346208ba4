#pragma once

#include "rules/node_list_rules.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace nodara {

class DurationDropDown;
class EditorDocument;
class NodeModel;
struct NodeListChange;
class NodeSelection;
class SideBarCardDelegate;
class SideBarHandle;
class SideBarListModel;
class ViewportHolder;

// The editor's left panel: the node list with its search, status and duration filters and the
// sort toggle, the project's name and status at its foot, and the handle that resizes it. The
// list and the count follow the document's node changes; the highlighted cards follow the
// editor's selection, and a click on a card selects its node and brings it into view at 100 %.
class SideBar : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kMinWidth = 180;
    static constexpr qreal kMaxWidth = 500;
    // Where a clicked card's node lands in the canvas area (its top-left corner), at scale 1.
    static constexpr qreal kNavigateX = 600;
    static constexpr qreal kNavigateY = 200;
    static inline const QString sortAlphabeticallyTip = QStringLiteral("Sort alphabetically");
    static inline const QString sortByCreationTip = QStringLiteral("Sort by creation order");

    // The panel starts at the stored "sidebar_width" as stored, or the default width.
    SideBar(const EditorDocument &document, ViewportHolder *viewport, NodeSelection *selection,
            QWidget *parent = nullptr);

    // The project block's name and status.
    void setProject(const QString &name, const QString &status);

    // The panel's width, which the handle's drags change within [kMinWidth, kMaxWidth] and store.
    qreal panelWidth() const { return m_width; }
    void resizeBy(qreal dx);
    // Moves the view so that the node's top-left corner lies at the navigation point, at 100 %.
    void navigateTo(const NodeModel &node);

    QWidget *panel() const { return m_panel; }
    SideBarHandle *handle() const { return m_handle; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *sortButton() const { return m_sort; }
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *statusOption(StatusFilter status) const;
    DurationDropDown *durationDropDown() const { return m_duration; }
    QListView *nodeList() const { return m_list; }
    SideBarListModel *listModel() const { return m_model; }
    QLabel *projectNameLabel() const { return m_projectName; }
    QLabel *projectStatusLabel() const { return m_projectStatus; }
    QLabel *statusDot() const { return m_statusDot; }

private:
    QWidget *buildHeader();
    QWidget *buildSearchField();
    QWidget *buildFilterControls();
    QWidget *buildProjectBlock();
    void followNodes(const NodeListChange &change);
    void setFilter(const NodeListFilter &filter);
    void toggleSortMode();
    void showSortMode();
    void showStatusFilter();
    void showProjectName();
    void activateRow(int row);

    const EditorDocument &m_document;
    ViewportHolder *m_viewport;
    NodeSelection *m_selection;
    qreal m_width;
    QString m_projectNameText;

    QWidget *m_panel = nullptr;
    SideBarHandle *m_handle = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_sort = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QAbstractButton *> m_statusOptions;
    DurationDropDown *m_duration = nullptr;
    QListView *m_list = nullptr;
    SideBarListModel *m_model = nullptr;
    SideBarCardDelegate *m_delegate = nullptr;
    QLabel *m_projectName = nullptr;
    QLabel *m_statusDot = nullptr;
    QLabel *m_projectStatus = nullptr;
};

} // namespace nodara
