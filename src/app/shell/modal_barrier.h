#pragma once

#include "shell/dialog_options.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace nodara {

// The layer of one modal dialog: a backdrop over the whole window that takes every click and
// key meant for the screen behind, with the dialog's content placed on it.
class ModalBarrier : public QWidget {
    Q_OBJECT

public:
    ModalBarrier(QWidget *content, DialogOptions options, QWidget *parent);
    ~ModalBarrier() override;

    QWidget *content() const { return m_content; }
    const DialogOptions &options() const { return m_options; }
    // The backdrop's share of its colour's alpha, 0 to 1, while it fades in.
    qreal backdropOpacity() const { return m_backdropOpacity; }
    // The widget that had the focus before the dialog opened.
    QWidget *previousFocus() const { return m_previousFocus; }

signals:
    // The user asked to close a dismissible dialog.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeContent();

    QPointer<QWidget> m_content;
    DialogOptions m_options;
    qreal m_backdropOpacity = 0;
    bool m_pressOnBackdrop = false;
    QVariantAnimation *m_fade = nullptr;
    QPointer<QWidget> m_previousFocus;
};

} // namespace nodara
