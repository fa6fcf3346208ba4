/*
 * Builds the card of a dialog and decides what Enter does in it. The constructor lays out a column
 * of title, empty body and action row, and the add methods fill the last two in the order of the
 * calls. The card only presses buttons; what a press does is up to the handlers connected to them.
 * confirm() shows the whole path: it builds a card, lets each button close it with a result, and
 * reads that result in onClosed.
 */
#include "shell/alert_dialog.h"

#include "render/theme.h"
#include "shell/navigator.h"
#include "shell/widget_style.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace nodara {

namespace {

constexpr int kTitleGap = 16;
constexpr int kActionsGap = 24;
constexpr int kActionSpacing = 8;
constexpr int kActionPixelSize = 15;

} // namespace

AlertDialog::AlertDialog(const QString &title, QWidget *parent) : QFrame(parent)
{
    setProperty("role", QStringLiteral("dialog"));
    setAccessibleName(title);
    // The card takes the focus when nothing inside asks for it, so keys stay in the dialog.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding - 8);
    layout->setSpacing(0);

    m_title = new QLabel(title, this);
    m_title->setFont(Theme::textFont(titlePixelSize, QFont::DemiBold));
    m_title->setWordWrap(true);
    WidgetStyle::setTextColor(m_title, Theme::white);
    layout->addWidget(m_title);
    layout->addSpacing(kTitleGap);

    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    layout->addLayout(m_body);
    layout->addSpacing(kActionsGap);

    m_actionRow = new QHBoxLayout;
    m_actionRow->setSpacing(kActionSpacing);
    m_actionRow->setContentsMargins(0, 0, -8, 0);
    // The stretch comes first and takes the spare width, so buttons added later line up at the
    // right, in call order.
    m_actionRow->addStretch(1);
    layout->addLayout(m_actionRow);
}

void AlertDialog::addBody(QWidget *widget)
{
    // The dialog becomes the widget's parent and so deletes it along with itself.
    widget->setParent(this);
    m_body->addWidget(widget);
}

QScrollArea *AlertDialog::addScrollingBody(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which matters because there is no horizontal bar
    // to reach what sticks out.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    addBody(scroll);
    return scroll;
}

QLabel *AlertDialog::addBodyText(const QString &text)
{
    QLabel *label =
        WidgetStyle::label(text, Theme::textFont(bodyPixelSize), Theme::greyLight, this);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}

QPushButton *AlertDialog::addAction(const QString &text, const QString &role)
{
    auto *button = new QPushButton(text, this);
    button->setProperty("role", role);
    button->setFont(Theme::textFont(kActionPixelSize, QFont::DemiBold));
    button->setCursor(Qt::PointingHandCursor);
    // A mouse click does not move the focus to the button, so a field being edited keeps it.
    button->setFocusPolicy(Qt::TabFocus);
    m_actionRow->addWidget(button);
    m_actions.append(button);
    // Later "filled" buttons do not replace the first, nor one already named through
    // setMainAction().
    if (!m_mainAction && role == QLatin1String("filled"))
        m_mainAction = button;
    return button;
}

void AlertDialog::keyPressEvent(QKeyEvent *event)
{
    // Fields and buttons that do not take Enter themselves leave it to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = QApplication::focusWidget();
        // False when the card itself has the focus, since a widget is not its own ancestor; the
        // key then goes to QFrame.
        if (focus && isAncestorOf(focus)) {
            if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
                if (button->isEnabled())
                    button->click();
                // Enter ends here even on a disabled button, so it is not passed on to the widgets
                // behind.
                return;
            }
            if (qobject_cast<QLineEdit *>(focus)) {
                if (m_mainAction && m_mainAction->isEnabled() && m_mainAction->isVisible())
                    m_mainAction->click();
                return;
            }
        }
    }
    QFrame::keyPressEvent(event);
}

QSize AlertDialog::sizeHint() const
{
    // This is the class constant 420, which hides QWidget::width().
    return sizeHintFor(width);
}

QSize AlertDialog::sizeHintFor(int preferredWidth) const
{
    // Wider when the actions need it, so that no label is cut.
    const QMargins margins = layout()->contentsMargins();
    // With a row of 400 pixels and no frame this gives 400 + 24 + 24 = 448, which wins over a
    // preferred 420.
    const int actionsWidth =
        m_actionRow->sizeHint().width() + margins.left() + margins.right() + 2 * frameWidth();
    const int preferred = qMax(preferredWidth, actionsWidth);
    const int height = heightForWidth(preferred);
    // heightForWidth() gives -1 when the layout's height does not depend on its width; the plain
    // size hint then supplies the height.
    return {preferred, height > 0 ? height : QFrame::sizeHint().height()};
}

AlertDialog *AlertDialog::confirm(const QString &title, const QString &text, const QString &action,
                                  std::function<void()> confirmed)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new AlertDialog(title);
    dialog->addBodyText(text);
    QPushButton *cancel = dialog->addAction(QStringLiteral("Cancel"));
    // Neither button is "filled", so this dialog has no main action.
    QPushButton *yes = dialog->addAction(action, QStringLiteral("dangerText"));
    connect(cancel, &QPushButton::clicked, dialog,
            [dialog] { Navigator::closeDialog(dialog, false); });
    connect(yes, &QPushButton::clicked, dialog, [dialog] { Navigator::closeDialog(dialog, true); });
    DialogOptions options;
    options.dismissible = true;
    options.onClosed = [confirmed = std::move(confirmed)](const QVariant &result) {
        // The type is checked first because toBool() also converts other types, such as a
        // non-empty string. A result that is not a bool counts as no.
        if (result.typeId() == QMetaType::Bool && result.toBool() && confirmed)
            confirmed();
    };
    navigator->showDialog(dialog, std::move(options));
    return dialog;
}

} // namespace nodara
