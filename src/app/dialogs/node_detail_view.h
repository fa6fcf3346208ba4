#pragma once

#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nodara {

class LinkRowButton;
class ToggleSwitch;

// The sheet that shows everything one node holds: completion, dates, body, goal, tags, the
// nodes it depends on and those depending on it, its files, folders and web addresses. It
// changes no data itself: edits, deletes and completion changes go to the opener's callbacks.
class NodeDetailView : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        // With the shown node, when the edit button is pressed; the view stays open.
        std::function<void(const NodeModel &)> edit;
        // With the shown node, after a confirmed delete closed the confirmation and the sheet.
        std::function<void(const NodeModel &)> remove;
        // With the shown node carrying the switch's new completion mark.
        std::function<void(const NodeModel &)> completionChanged;
        // With a node the shown one depends on or is needed by, after a click on its chip
        // closed the sheet: bring that node into view.
        std::function<void(const NodeModel &)> locate;
    };

    static constexpr int padding = 16;
    static constexpr int titlePixelSize = 20;
    static constexpr int headingPixelSize = 16;
    static constexpr int bodyPixelSize = 16;
    static constexpr int textPixelSize = 14;
    static constexpr int iconPixelSize = 24;
    static constexpr int goalBorderAlpha = 70;
    static constexpr int dependencyChipAlpha = 50;
    static constexpr int maxHeight = 640;

    NodeDetailView(const NodeModel &node, const QList<NodeModel> &allNodes, Callbacks callbacks,
                   QWidget *parent = nullptr);

    // Shows a view of `node` in a sheet through the navigator; nullptr without one.
    static NodeDetailView *open(const NodeModel &node, const QList<NodeModel> &allNodes,
                                Callbacks callbacks);

    // New inputs from the opener. The shown node changes only when `node` differs from the
    // node given before, so a completion change waiting to come back is not undone.
    void setInputs(const NodeModel &node, const QList<NodeModel> &allNodes);

    const NodeModel &currentNode() const { return m_currentNode; }
    // The lists the sections show, derived from the shown node and all nodes.
    QList<NodeModel> dependencies() const;
    QList<NodeModel> dependents() const;
    QList<QString> urls() const;
    QList<QString> filesAndFolders() const;

    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    ToggleSwitch *completionSwitch() const { return m_completion; }
    QLabel *titleLabel() const { return m_title; }
    // The sections below the completion row, by object name, top to bottom.
    QList<QWidget *> sections() const { return m_sections; }
    QList<LinkRowButton *> fileRows() const;
    QList<LinkRowButton *> urlRows() const;

    QSize sizeHint() const override;

private:
    void rebuild();
    void addSection(QWidget *section);
    QWidget *buildTimeline() const;
    QWidget *buildGoal() const;
    struct Chip {
        QString text;
        QColor fill;
        // The node a chip stands for; tags stand for none.
        std::optional<NodeModel> node;
    };
    QWidget *buildChips(const QString &objectName, const QString &heading,
                        const QList<Chip> &chips);
    void locate(const NodeModel &node);
    QWidget *buildLinks(const QString &objectName, const QString &heading,
                        const QList<QString> &entries, bool web);
    void setCompleted(bool completed);
    void showDeleteConfirmDialog();
    void launchFile(const QString &entry, const QString &name);
    void launchUrl(const QString &entry);

    NodeModel m_givenNode;
    NodeModel m_currentNode;
    QList<NodeModel> m_allNodes;
    Callbacks m_callbacks;

    QLabel *m_title = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
    ToggleSwitch *m_completion = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_sections;
};

} // namespace nodara
