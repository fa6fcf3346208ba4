#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

namespace nodara {

// One colour the node editor offers: a filled circle of 24 logical pixels that carries a white
// ring 2 pixels wide while checked. Its tooltip, the colour's name, is its accessible name.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int diameter = 24;
    static constexpr int ringWidth = 2;

    ColorSwatch(const QColor &color, const QString &name, QWidget *parent = nullptr);

    QColor color() const { return m_color; }

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace nodara
