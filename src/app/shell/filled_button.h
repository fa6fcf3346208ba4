#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

namespace nodara {

// A filled, rounded button with a soft coloured shadow, painted at an opacity so that it can
// fade in and out. While fully transparent it takes no clicks and no focus.
class FilledButton : public QAbstractButton {
    Q_OBJECT

public:
    // Room around the face, inside the widget, for the shadow to spread into.
    static constexpr int shadowMargin = 6;

    FilledButton(const QString &text, const QColor &fill, const QColor &shadow, int radius,
                 QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_fill;
    QColor m_shadow;
    int m_radius;
    qreal m_opacity = 1.0;
    bool m_hovered = false;
};

} // namespace nodara
