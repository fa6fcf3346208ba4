#pragma once

#include "model/node_model.h"
#include "rules/node_form.h"
#include "shell/alert_dialog.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nodara {

class ColorSwatch;
class DependencyListModel;
class ToggleSwitch;

// The node editor: the one form that creates a node ("Create Node") or edits one ("Edit
// Node"), the widgets over NodeForm's rules. A passing submit emits saved() with the whole node
// and closes; the opener makes it one undoable change, the dialog never writes the project. The
// opener gives it the project's nodes, and new ones while it is open, so the dependency
// candidates stay current.
class NodeEditorDialog : public AlertDialog {
    Q_OBJECT

public:
    // `availableTags` are the project's tags, offered as chips in their order.
    NodeEditorDialog(NodeForm form, const QList<QString> &availableTags,
                     const QList<NodeModel> &nodes, QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside cancels); nullptr without one.
    static NodeEditorDialog *open(NodeForm form, const QList<QString> &availableTags,
                                  const QList<NodeModel> &nodes);
    // The project's nodes changed while the dialog is open: the candidates follow.
    void setNodes(const QList<NodeModel> &nodes);
    // Which dependency candidates would close a loop (see DependencyListModel::setLoopCheck).
    void setLoopCheck(std::function<std::optional<QString>(const NodeModel &candidate)> check);

    QSize sizeHint() const override;

signals:
    // The node of a passing submit: new in create mode, the edited node's new record otherwise.
    void saved(const NodeModel &node);

private:
    bool isEditMode() const { return m_form.isEditMode(); }

    QWidget *section(const QString &label, QWidget *field, QLabel **error = nullptr);
    QWidget *buildDateBox();
    QWidget *buildTags(const QList<QString> &availableTags);
    QWidget *buildColors();
    QWidget *buildFileLinks();
    QWidget *buildConnectionRow();
    QWidget *buildDependenciesSection();

    void loadDependencies();
    void refreshCandidates();
    void refreshDateBox();
    void refreshSwatches();
    void refreshFileLinks();
    void refreshDependenciesVisibility();
    void pickDateRange();
    void setDateRange(QDate start, QDate end);
    void clearDates();
    void addFileLink();
    // The fields as the controls hold them now.
    NodeFormFields currentFields() const;
    void showErrors(const NodeFormErrors &errors);
    void submit();
    void closeDialog();

    NodeForm m_form;
    QList<NodeModel> m_nodes;
    // What the controls other than the text fields hold.
    NodeFormFields m_fields;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_formBox = nullptr;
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
    QList<ColorSwatch *> m_swatches;
    QVBoxLayout *m_fileLinkRows = nullptr;
    ToggleSwitch *m_connectionSwitch = nullptr;
    QWidget *m_dependenciesSection = nullptr;
    DependencyListModel *m_dependencies = nullptr;
};

} // namespace nodara
