#pragma once

#include "shell/dialog_options.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace nodara {

class BottomSheet;

// The layer of one modal dialog or sheet: a backdrop over the whole window that takes every
// click and key meant for the screen behind, with the dialog's content placed on it, or the
// sheet holding the content risen from the bottom edge.
class ModalBarrier : public QWidget {
    Q_OBJECT

public:
    enum class Presentation { dialog, sheet };

    static constexpr int sheetRiseMs = 250;

    ModalBarrier(QWidget *content, DialogOptions options, QWidget *parent,
                 Presentation presentation = Presentation::dialog);
    ~ModalBarrier() override;

    QWidget *content() const { return m_content; }
    // The sheet around the content; nullptr for a dialog.
    BottomSheet *sheet() const { return m_sheet; }
    // How far a sheet has risen, 0 to 1; 1 for a dialog.
    qreal riseProgress() const { return m_riseProgress; }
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
    // The widget placed on the backdrop: the sheet, or the dialog's content.
    QWidget *placed() const;
    void endSheetDrag(int offset, qreal velocity);

    QPointer<QWidget> m_content;
    BottomSheet *m_sheet = nullptr;
    qreal m_riseProgress = 1.0;
    int m_dragOffset = 0;
    QVariantAnimation *m_rise = nullptr;
    DialogOptions m_options;
    qreal m_backdropOpacity = 0;
    bool m_pressOnBackdrop = false;
    QVariantAnimation *m_fade = nullptr;
    QPointer<QWidget> m_previousFocus;
};

} // namespace nodara
