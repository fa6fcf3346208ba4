#pragma once

#include <QtWidgets/QTextEdit>

namespace nodara {

// The text editor laid over a comment box while its text is edited: plain text in the box's
// font and line height at the view's scale, on a transparent ground (the canvas paints the box
// under it). Reports what the user types, and the end of the editing (focus out or Escape).
class CommentBoxEditor : public QTextEdit {
    Q_OBJECT

public:
    explicit CommentBoxEditor(QWidget *parent = nullptr);

    // The view's scale: the font and the line height follow it.
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    // Replaces the text from outside (an undo, another record) with the caret after its last
    // character; reports nothing.
    void replaceText(const QString &text);

signals:
    void textEdited(const QString &text);
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyLineHeight();

    qreal m_scale = 1;
    // The editor itself is changing the text or its format: not the user's typing.
    bool m_formatting = false;
};

} // namespace nodara
