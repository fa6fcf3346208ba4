#pragma once

#include "render/theme.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>

namespace nodara {

// An icon drawn from a Material glyph, for controls that take a QIcon (buttons, text fields,
// menus). Sizes are logical pixels; the pixmaps are sharp up to a device pixel ratio of 2.
QIcon glyphIcon(MaterialIcon glyph, int pixelSize, const QColor &color);

// A filled circle of `diameter` logical pixels, centred in a square of `size`.
QIcon dotIcon(const QColor &color, int diameter, int size);

} // namespace nodara
