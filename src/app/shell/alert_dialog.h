#pragma once

#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace nodara {

// The card of a modal dialog: a title, a body and a row of actions at the bottom right. It is
// the content that Navigator::showDialog places on its barrier; it closes nothing itself.
class AlertDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int width = 420;
    static constexpr int padding = 24;
    static constexpr int titlePixelSize = 22;
    static constexpr int bodyPixelSize = 16;

    explicit AlertDialog(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }

    // Adds a widget under the title (and under earlier body widgets).
    void addBody(QWidget *widget);
    // Adds `content` under the title in a scroll area of its own (no frame, no horizontal
    // scroll bar), for a body that may not fit the window; returns the scroll area.
    QScrollArea *addScrollingBody(QWidget *content);
    // Adds a body text in the dialog's text style and returns its label.
    QLabel *addBodyText(const QString &text);
    // Adds an action button at the right end of the action row. `role` is a button role of the
    // style sheet: "text" (the default), "filled" or "dangerText". The first "filled" action is
    // the dialog's main action unless setMainAction names another.
    QPushButton *addAction(const QString &text, const QString &role = QStringLiteral("text"));
    QList<QPushButton *> actions() const { return m_actions; }
    // The action Enter in a single-line field presses, when it is enabled.
    void setMainAction(QPushButton *button) { m_mainAction = button; }

    QSize sizeHint() const override;

    // Asks a yes-or-no question in a dismissible dialog with "Cancel" and a destructive
    // `action`; runs `confirmed` after the dialog closed with yes (a click outside counts as
    // no). Returns the dialog, or nullptr without a navigator.
    static AlertDialog *confirm(const QString &title, const QString &text, const QString &action,
                                std::function<void()> confirmed);

protected:
    // The size for a dialog `preferredWidth` wide, widened when the actions need more.
    QSize sizeHintFor(int preferredWidth) const;
    // Enter presses the focused button, as Space does; in a single-line field it presses the
    // main action.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_actionRow = nullptr;
    QList<QPushButton *> m_actions;
    QPushButton *m_mainAction = nullptr;
};

} // namespace nodara
