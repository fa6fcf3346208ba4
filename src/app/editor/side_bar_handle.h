#pragma once

#include <QtWidgets/QWidget>

#include <optional>

namespace nodara {

// The strip on the side bar's right edge that changes its width: faint white, cyan while the
// pointer is over it, with a line down its middle, under the column-resize cursor. Reports every
// step of a horizontal drag.
class SideBarHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 5;

    explicit SideBarHandle(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

signals:
    // The pointer moved by dx logical pixels since the last step of the drag.
    void dragged(qreal dx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    // The pointer's global x at the last step of a drag.
    std::optional<qreal> m_lastX;
};

} // namespace nodara
