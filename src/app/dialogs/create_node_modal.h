#pragma once

#include "model/node_model.h"
#include "shell/alert_dialog.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nodara {

class ColorSwatch;
class DependencyListModel;
class FileLinkRow;
class ToggleSwitch;

// The node editor: the one form that creates a node ("Create Node") or edits one ("Edit
// Node"). It validates its fields on submit, builds the whole node and hands it to the save
// callback, through which the opener makes it one undoable change. The opener gives it the
// project's nodes, and new ones while it is open, so the dependency candidates stay current.
class CreateNodeModal : public AlertDialog {
    Q_OBJECT

public:
    using SaveCallback = std::function<void(const NodeModel &node)>;

    struct PaletteColor {
        QColor color;
        QString name;
    };
    // The colours offered, in order. A new node's colour until one is picked, deep purple, is
    // not among them.
    static const QList<PaletteColor> &palette();
    static constexpr int formWidth = 250;

    // Create mode without `node`, edit mode for it. `position` is where a new node goes, in
    // canvas units; `availableTags` are the project's tags, offered as chips in their order.
    CreateNodeModal(QPointF position, const QList<QString> &availableTags,
                    const std::optional<NodeModel> &node, const QList<NodeModel> &nodes,
                    SaveCallback save, QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside cancels); nullptr without one.
    static CreateNodeModal *open(QPointF position, const QList<QString> &availableTags,
                                 const std::optional<NodeModel> &node,
                                 const QList<NodeModel> &nodes, SaveCallback save);
    // The project's nodes changed while the dialog is open: the candidates follow.
    void setNodes(const QList<NodeModel> &nodes);

    // Validates; when every field passes, saves and closes the dialog. Returns whether it saved.
    bool submit();

    // The URL rule: an http or https address (scheme in any case) with a host.
    static bool isValidUrl(const QString &text);

    bool isEditMode() const { return m_node.has_value(); }

    QLineEdit *titleField() const { return m_titleField; }
    QLineEdit *goalField() const { return m_goalField; }
    QPlainTextEdit *contentField() const { return m_contentField; }
    QLineEdit *urlField() const { return m_urlField; }
    // The message under each validated field; hidden while it passes.
    QLabel *titleError() const { return m_titleError; }
    QLabel *contentError() const { return m_contentError; }
    QLabel *urlError() const { return m_urlError; }
    QPushButton *dateRangeButton() const { return m_dateButton; }
    QLabel *dateRangeLabel() const { return m_dateLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    QToolButton *clearDatesButton() const { return m_clearDates; }
    const QList<QPushButton *> &tagChips() const { return m_tagChips; }
    const QList<ColorSwatch *> &swatches() const { return m_swatches; }
    QList<FileLinkRow *> fileLinkRows() const;
    QPushButton *addFileButton() const { return m_addFile; }
    // Create mode only; nullptr in edit mode.
    ToggleSwitch *connectionSwitch() const { return m_connectionSwitch; }
    QWidget *dependenciesSection() const { return m_dependenciesSection; }
    QLineEdit *dependencySearchField() const { return m_searchField; }
    QListView *dependencyList() const { return m_dependencyList; }
    DependencyListModel *dependencyModel() const { return m_dependencies; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }

    quint32 selectedColor() const { return m_color; }
    const QList<QString> &selectedTags() const { return m_tags; }
    const QList<QString> &fileLinks() const { return m_fileLinks; }
    const std::optional<DateTime> &startDate() const { return m_startDate; }
    const std::optional<DateTime> &endDate() const { return m_endDate; }
    // "Duration: " follows it in the date box; absent unless both dates are set.
    std::optional<QString> durationText() const;

    // Opens the date-range picker (the date box's tap).
    void pickDateRange();
    // Opens "Link a File / Folder" (the "Add File or Folder" button).
    void addFileLink();

    QSize sizeHint() const override;

private:
    QWidget *section(const QString &label, QWidget *field, QLabel **error = nullptr);
    QWidget *buildDateBox();
    QWidget *buildTags(const QList<QString> &availableTags);
    QWidget *buildColors();
    QWidget *buildFileLinks();
    QWidget *buildConnectionRow();
    QWidget *buildDependenciesSection();

    void initializeFormFields();
    void initializeUrlField();
    void loadDependencies();
    void refreshDateBox();
    void refreshSwatches();
    void refreshFileLinks();
    void refreshDependenciesVisibility();
    void setDateRange(QDate start, QDate end);
    void clearDates();
    bool validate();
    QList<QString> prepareDependencies() const;
    QList<QString> prepareLinks() const;
    NodeModel buildNode() const;
    void closeDialog();

    QPointF m_position;
    std::optional<NodeModel> m_node;
    QList<NodeModel> m_nodes;
    SaveCallback m_save;

    quint32 m_color = 0;
    QList<QString> m_tags;
    QList<QString> m_fileLinks;
    std::optional<DateTime> m_startDate;
    std::optional<DateTime> m_endDate;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_titleField = nullptr;
    QLineEdit *m_goalField = nullptr;
    QPlainTextEdit *m_contentField = nullptr;
    QLineEdit *m_urlField = nullptr;
    QLabel *m_titleError = nullptr;
    QLabel *m_contentError = nullptr;
    QLabel *m_urlError = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLabel *m_dateIcon = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QToolButton *m_clearDates = nullptr;
    QList<QPushButton *> m_tagChips;
    QList<ColorSwatch *> m_swatches;
    QVBoxLayout *m_fileLinkRows = nullptr;
    QPushButton *m_addFile = nullptr;
    ToggleSwitch *m_connectionSwitch = nullptr;
    QWidget *m_dependenciesSection = nullptr;
    QLineEdit *m_searchField = nullptr;
    QListView *m_dependencyList = nullptr;
    DependencyListModel *m_dependencies = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace nodara
