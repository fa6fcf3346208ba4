/*
 * Builds the body of a dialog that asks for a project name: a label, a one-line field, Cancel and
 * a confirm button. The constructor wires the clicks to the dialog's own signals, so checking the
 * name and closing are left to the receivers.
 */
#include "dashboard/project_name_dialog.h"

#include "render/theme.h"
#include "shell/widget_style.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace nodara {

namespace {

constexpr int kLabelPixelSize = 13;
constexpr int kFieldPixelSize = 16;

} // namespace

ProjectNameDialog::ProjectNameDialog(const QString &title, const QString &confirmText,
                                     FieldStyle style, const QString &text, const QString &hint,
                                     QWidget *parent)
    : AlertDialog(title, parent)
{
    const QString labelText = QStringLiteral("Project Name");
    auto *label = new QLabel(labelText);
    label->setFont(Theme::textFont(kLabelPixelSize, QFont::Medium));
    WidgetStyle::setTextColor(label, Theme::greyLight);
    addBody(label);

    m_field = new QLineEdit(text);
    m_field->setProperty("role", style == FieldStyle::outlined ? QStringLiteral("outlined")
                                                               : QStringLiteral("underline"));
    m_field->setFont(Theme::textFont(kFieldPixelSize));
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(labelText);
    label->setBuddy(m_field);
    addBody(m_field);

    m_cancel = addAction(QStringLiteral("Cancel"));
    m_confirm = addAction(confirmText);
    setMainAction(m_confirm);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectNameDialog::cancelled);
    // The text is read when the button is clicked, so the receiver gets the latest edit, untrimmed
    // and possibly empty.
    connect(m_confirm, &QPushButton::clicked, this, [this] { emit confirmed(m_field->text()); });
    setFocusProxy(m_field);
}

void ProjectNameDialog::focusField()
{
    // This focus reason does not make a QLineEdit select its text, so selectAll() does it; typing
    // then replaces a prefilled name.
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

} // namespace nodara
