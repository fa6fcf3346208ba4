#pragma once

#include "render/theme.h"

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

namespace nodara {

// One row of the detail view's link lists: an icon and a name, underlined in the link colour
// and elided to the row's width. Pressing it opens the entry.
class LinkRowButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int iconPixelSize = 20;
    static constexpr int iconGap = 8;
    static constexpr int textPixelSize = 14;
    static constexpr int verticalPadding = 4;

    // `entry` is the link as stored; `name` the text shown (empty for a path ending in a
    // backslash, whose accessible name is then the entry).
    LinkRowButton(const QString &entry, const QString &name, MaterialIcon icon,
                  const QColor &iconColor, QWidget *parent = nullptr);

    QString entry() const { return m_entry; }
    MaterialIcon icon() const { return m_icon; }
    QColor iconColor() const { return m_iconColor; }
    // The name as it fits the current width.
    QString elidedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
    QFont textFont() const;

    QString m_entry;
    MaterialIcon m_icon;
    QColor m_iconColor;
};

} // namespace nodara
