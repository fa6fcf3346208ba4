#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QKeyEvent;
class QPushButton;
class QVariantAnimation;

namespace nodara {

// The canvas's context menu: a small menu at the pointer over a transparent layer that covers
// the whole window. There is at most one in the application; a click outside it closes it.
class ContextMenuOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 180;
    static constexpr int kRadius = 8;

    // Called with the chosen entry's label.
    using Chosen = std::function<void(const QString &label)>;
    // The editor's keys while the menu shows: they keep working.
    using Keys = std::function<bool(QKeyEvent *event)>;

    // Hides any menu that shows, then shows one with `labels` whose top-left corner is at
    // `windowPosition`, over the window of `over`. The menu is not moved to stay inside the
    // window.
    static ContextMenuOverlay *show(QWidget *over, const QList<QString> &labels, Chosen chosen,
                                    QPoint windowPosition, Keys keys = {});
    // Removes the menu that shows, if any.
    static void hide();
    // The menu that shows, or nullptr.
    static ContextMenuOverlay *current();

    // The menu box, in the layer's coordinates, and its entries in order.
    QWidget *menu() const { return m_menu; }
    const QList<QPushButton *> &entries() const { return m_entries; }
    // The fade's progress through its ease-in curve, 0 to 1.
    qreal opacity() const { return m_opacity; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ContextMenuOverlay(QWidget *window, const QList<QString> &labels, Chosen chosen,
                       QPoint position, Keys keys);
    void choose(const QString &label);
    bool offerKey(QKeyEvent *event);

    static QPointer<ContextMenuOverlay> s_current;

    Chosen m_chosen;
    Keys m_keys;
    QWidget *m_menu = nullptr;
    QList<QPushButton *> m_entries;
    qreal m_opacity = 0;
    QVariantAnimation *m_fade = nullptr;
};

} // namespace nodara
