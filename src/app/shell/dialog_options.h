#pragma once

#include "render/theme.h"

#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <functional>

namespace nodara {

// How the navigator shows a modal dialog over the current screen.
struct DialogOptions {
    // Whether a click on the backdrop or the Escape key closes the dialog.
    bool dismissible = true;
    QColor barrierColor = Theme::black54;
    // How long the backdrop takes to fade in.
    int fadeInMs = 150;
    // Where the content sits on the backdrop.
    Qt::Alignment alignment = Qt::AlignCenter;
    // Runs once when the dialog closes, with the result given to closeTopDialog (an invalid
    // QVariant when the backdrop dismissed it).
    std::function<void(const QVariant &result)> onClosed;
};

} // namespace nodara
