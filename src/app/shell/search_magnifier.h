#pragma once

#include <QtGui/QColor>

class QLineEdit;

namespace nodara {

// Puts a search magnifier in front of a text field's text. Qt makes it a button, so it is named
// "Search" for assistive technology and, pressed, gives the field the keyboard.
void addSearchMagnifier(QLineEdit &field, int pixelSize, const QColor &color);

} // namespace nodara
