#pragma once

#include <QtCore/QString>

namespace nodara {

// Writes "Nodara: <text>" as one line to standard error, bypassing Qt's message handler, which
// the application module may have replaced.
void printHostMessage(const QString &text);

} // namespace nodara
