#pragma once

#include "editor/frosted_panel.h"
#include "render/theme.h"

#include <functional>

class QToolButton;

namespace nodara {

// The zoom buttons floating over the canvas area's bottom right, above the minimap: zoom out,
// zoom in and fit everything in view. The screen does the zooming.
class ZoomControls : public FrostedPanel {
    Q_OBJECT

public:
    static constexpr int kRight = 20;
    static constexpr int kBottom = 170;
    static constexpr int kButtonSize = 48;
    static constexpr int kIconSize = 24;
    static inline const QString zoomOutText = QStringLiteral("Zoom out");
    static inline const QString zoomInText = QStringLiteral("Zoom in");
    static inline const QString fitText = QStringLiteral("Fit");

    struct Actions {
        std::function<void()> zoomOut;
        std::function<void()> zoomIn;
        std::function<void()> fit;
    };

    ZoomControls(CanvasArea *canvas, Actions actions);

    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QToolButton *fitButton() const { return m_fit; }

private:
    QToolButton *addButton(MaterialIcon glyph, const QString &tooltip, std::function<void()> action);

    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_fit = nullptr;
};

} // namespace nodara
