#pragma once

#include "render/theme.h"

#include <QtWidgets/QAbstractButton>

namespace nodara {

// One button of the top bar's tool switcher: an icon in a small rounded box, marked in the
// accent colour while its tool is the active one. Checked means active, so assistive
// technology reads the state too.
class ToolModeButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 16;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 4;
    static constexpr int radius = 6;

    // `title` is the tooltip's first line and the accessible name; `hint` its second line.
    ToolModeButton(MaterialIcon glyph, const QString &title, const QString &hint,
                   QWidget *parent = nullptr);

    MaterialIcon glyph() const { return m_glyph; }
    // Draws the glyph flipped left to right (an arrow that points the other way).
    void setMirrored(bool mirrored)
    {
        m_mirrored = mirrored;
        update();
    }
    bool isActive() const { return isChecked(); }
    void setActive(bool active) { setChecked(active); }

    // The looks of the two states.
    QColor backgroundColor() const;
    QColor borderColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    MaterialIcon m_glyph;
    bool m_mirrored = false;
};

} // namespace nodara
