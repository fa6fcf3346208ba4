/*
 * Resolves asset names against one process-wide root folder, so `setRoot` has to come before the
 * first `path`; an empty root means the working directory.
 */
#include "render/assets.h"

#include <QtCore/QDir>

namespace nodara {

namespace {

QString g_root;

} // namespace

void Assets::setRoot(const QString &folder)
{
    g_root = folder;
}

QString Assets::root()
{
    return g_root;
}

QString Assets::path(const QString &name)
{
    const QString prefix = QStringLiteral("assets/");
    const QString relative = name.startsWith(prefix) ? name.mid(prefix.size()) : name;
    return QDir(g_root.isEmpty() ? QStringLiteral(".") : g_root).filePath(relative);
}

} // namespace nodara
