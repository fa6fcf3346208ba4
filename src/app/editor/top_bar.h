#pragma once

#include "model/canvas_tool_mode.h"
#include "render/theme.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace nodara {

class ToolModeButton;

// The strip across the top of the editor: the title, the tool switcher and the editor's
// actions. It keeps no data: it shows the tool mode it is given and hands every click back.
class TopBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 70;
    // At this window width or less the six middle actions are icon-only buttons.
    static constexpr int compactMaxWidth = 1050;
    static constexpr int titlePixelSize = 30;
    static constexpr qreal titleLetterSpacing = 3;
    static constexpr int titleMargin = 8;
    static constexpr int titleGap = 8;
    static constexpr int switcherHeight = 36;
    static constexpr int switcherPadding = 3;
    static constexpr int switcherRadius = 8;
    static constexpr int switcherSpacing = 2;
    static constexpr int actionIconSize = 16;
    static constexpr int actionMargin = 8;
    static constexpr int compactIconSize = 24;

    struct Actions {
        std::function<void(CanvasToolMode)> changeToolMode;
        std::function<void()> createNode;
        std::function<void()> save;
        std::function<void()> tags;
        std::function<void()> canvasColor;
        std::function<void()> canvasSettings;
        std::function<void()> toggleMap;
        std::function<void()> togglePlan;
        std::function<void()> exit;
    };

    // One of the six middle actions, in the order shown.
    struct ResponsiveAction {
        MaterialIcon glyph;
        QString label;   // when the window is wide
        QString tooltip; // when it is narrow
    };
    static QList<ResponsiveAction> responsiveActions();

    explicit TopBar(Actions actions, QWidget *parent = nullptr);

    CanvasToolMode toolMode() const { return m_toolMode; }
    void setToolMode(CanvasToolMode mode);

    // Whether the six middle actions show as icon-only buttons; follows the window's width.
    bool isCompact() const { return m_compact; }
    // Reads the window's width again.
    void updateForm();

    QLabel *titleLabel() const { return m_title; }
    QWidget *toolSwitcher() const { return m_switcher; }
    ToolModeButton *selectToolButton() const { return m_select; }
    ToolModeButton *handToolButton() const { return m_hand; }
    // The six middle actions in their current form, in order.
    QList<QAbstractButton *> actionButtons() const;
    QList<QPushButton *> labelledActionButtons() const { return m_labelled; }
    QList<QToolButton *> iconActionButtons() const { return m_iconOnly; }
    QPushButton *saveButton() const { return m_save; }

    // Binds the Undo and Redo buttons, left of Save, to the history's actions: the buttons run
    // them, are disabled with them and tell in their tooltips what they would do ("Undo
    // Move"). Unbound, they are disabled.
    void setHistoryActions(QAction *undo, QAction *redo);

    // Marks the Save button while the project has changes since its last save: a small dot,
    // and "Unsaved changes" as its tooltip and accessible description.
    void setUnsaved(bool unsaved);
    bool isUnsaved() const { return m_unsaved; }
    // The dot on the Save button's corner.
    QWidget *unsavedDot() const { return m_unsavedDot; }
    QPushButton *exitButton() const { return m_exit; }

    QSize sizeHint() const override;

    // The text that marks unsaved changes.
    static QString unsavedText() { return QStringLiteral("Unsaved changes"); }
    static constexpr int unsavedDotSize = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAppTitle();
    QWidget *buildToolModeSwitcher();
    QPushButton *buildActionButton(MaterialIcon glyph, const QString &label,
                                   const std::function<void()> &action);
    QToolButton *buildIconButton(MaterialIcon glyph, const QString &tooltip,
                                 const std::function<void()> &action);
    static void bindHistoryButton(QToolButton *button, QAction *action);
    void changeToolMode(CanvasToolMode mode);
    void placeUnsavedDot();

    Actions m_actions;
    CanvasToolMode m_toolMode = CanvasToolMode::select;
    bool m_compact = false;

    QLabel *m_title = nullptr;
    QWidget *m_switcher = nullptr;
    ToolModeButton *m_select = nullptr;
    ToolModeButton *m_hand = nullptr;
    QWidget *m_wideActions = nullptr;
    QWidget *m_compactActions = nullptr;
    QList<QPushButton *> m_labelled;
    QList<QToolButton *> m_iconOnly;
    // Named "Undo" and "Redo" whatever their tooltips say, so that a screen reader finds them
    // whatever the history holds.
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
    QWidget *m_unsavedDot = nullptr;
    bool m_unsaved = false;
};

} // namespace nodara
