#pragma once

#include "shell/alert_dialog.h"

class QLineEdit;

namespace nodara {

// The dialog that asks for a project's name: "New Project" with an empty field and a hint, or
// "Rename Project" with the current name in an outlined field. It reports the buttons; the
// flow that opened it decides whether and how it closes. Enter in the field does nothing.
class ProjectNameDialog : public AlertDialog {
    Q_OBJECT

public:
    enum class FieldStyle { underline, outlined };

    ProjectNameDialog(const QString &title, const QString &confirmText, FieldStyle style,
                      const QString &text, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    // Gives the field the keyboard focus, with its text selected.
    void focusField();

signals:
    void cancelled();
    // The confirm button was pressed, with the field's text as typed.
    void confirmed(const QString &text);

private:
    QLineEdit *m_field = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace nodara
