#include "canvas/comment_box_editor.h"

#include "render/comment_box_view.h"
#include "render/theme.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCursor>

namespace nodara {

CommentBoxEditor::CommentBoxEditor(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("CommentBoxEditor"));
    setAccessibleName(QStringLiteral("Comment"));
    setPlaceholderText(QStringLiteral("Write something..."));
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    // The box's fill is the canvas's: the editor only draws text and caret.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Theme::white);
    colours.setColor(QPalette::PlaceholderText, Theme::white70);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setScale(1);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_formatting)
            emit textEdited(toPlainText());
    });
}

void CommentBoxEditor::setScale(qreal scale)
{
    if (scale <= 0)
        return;
    m_scale = scale;
    QFont font = CommentBoxView::textFont();
    // Pixel sizes are whole numbers; a point size in logical pixels is not.
    font.setPointSizeF(CommentBoxView::kFontSize * scale * 72.0 / logicalDpiY());
    m_formatting = true;
    setFont(font);
    document()->setDefaultFont(font);
    m_formatting = false;
    applyLineHeight();
}

void CommentBoxEditor::applyLineHeight()
{
    m_formatting = true;
    // Not a step of the editor's own undo (Ctrl+Z would undo the look, not the typing).
    document()->setUndoRedoEnabled(false);
    QTextBlockFormat format;
    format.setLineHeight(CommentBoxView::kLineHeight * m_scale, QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(true);
    m_formatting = false;
}

void CommentBoxEditor::replaceText(const QString &text)
{
    if (text == toPlainText())
        return;
    m_formatting = true;
    setPlainText(text);
    m_formatting = false;
    applyLineHeight();
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
}

void CommentBoxEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit finished();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CommentBoxEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Its own context menu, or another window for a while, does not end the editing: the
    // focus comes back.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit finished();
}

} // namespace nodara
