#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

namespace nodara {

// One colour offered for picking: a filled circle. The node editor's swatch is 24 logical
// pixels and carries a white ring 2 pixels wide while checked; its tooltip, the colour's name,
// is its accessible name. A named swatch is larger, always ringed, with its name written below.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int diameter = 24;
    static constexpr int ringWidth = 2;
    // A named swatch: the gap between the circle and the name, and the name's size.
    static constexpr int nameGap = 5;
    static constexpr int namePixelSize = 10;

    ColorSwatch(const QColor &color, const QString &name, QWidget *parent = nullptr);
    // A swatch of `circleDiameter` with a ring at all times and `name` below the circle.
    static ColorSwatch *named(const QColor &color, const QString &name, int circleDiameter,
                              QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    int circleDiameter() const { return m_diameter; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF circleRect() const;

    QColor m_color;
    int m_diameter = diameter;
    bool m_showsName = false;
};

} // namespace nodara
