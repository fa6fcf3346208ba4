/*
 * Builds the complete line first, then writes it by length and flushes it at once.
 */
#include "host_messages.h"

#include <cstdio>

namespace nodara {

void printHostMessage(const QString &text)
{
    const QByteArray line = QStringLiteral("Nodara: %1\n").arg(text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace nodara
