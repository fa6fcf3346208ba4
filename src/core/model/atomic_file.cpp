/*
 * Does the checks common to both platforms before a file is replaced, then leaves the writing to
 * replace(). The path goes through finalPath() first, so a symbolic link stays in place and the
 * file it names is replaced. randomSuffix() and isTemporaryName() belong together: each suffix
 * made by the first must be recognised by the second.
 */
#include "atomic_file.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

namespace nodara {

namespace {

bool isSuffixByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The path the bytes are meant for: a symbolic link is followed to the file it names.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // Still a link after 128 steps, as in a loop: the path is kept as given.
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

bool AtomicFile::isTemporaryName(QByteArrayView name, QByteArrayView fileName)
{
    if (name.size() != fileName.size() + 1 + kSuffixLength || !name.startsWith(fileName) ||
        name[fileName.size()] != '.') {
        return false;
    }
    for (qsizetype i = name.size() - kSuffixLength; i < name.size(); ++i) {
        if (!isSuffixByte(name[i]))
            return false;
    }
    return true;
}

QByteArray AtomicFile::randomSuffix()
{
    QByteArray suffix(1, '.');
    for (qsizetype i = 0; i < kSuffixLength; ++i) {
        // 0 to 25 give 'A' to 'Z', 26 to 51 'a' to 'z'.
        const quint32 pick = QRandomGenerator::global()->bounded(52u);
        suffix += char(pick < 26 ? 'A' + pick : 'a' + (pick - 26));
    }
    return suffix;
}

std::optional<QString> AtomicFile::write(const QString &path, std::string_view bytes)
{
    const QString target = finalPath(path);
    const QFileInfo existing(target);
    if (existing.isDir())
        return QStringLiteral("Filename refers to a directory");
    if (existing.exists() && !existing.isWritable())
        return QStringLiteral("Existing file %1 is not writable").arg(path);
    return replace(target, bytes);
}

} // namespace nodara
