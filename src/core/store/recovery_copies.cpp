#include "store/recovery_copies.h"

#include "model/project_file.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <variant>

namespace nodara {

RecoveryCopies::RecoveryCopies(const QString &storeFolder)
    : m_folder(QDir(storeFolder).filePath(QLatin1String(folderName)))
{
}

QString RecoveryCopies::copyPath(const QString &projectId, const QString &filePath) const
{
    // The same file reached through "a/../b" or a relative path is the same copy.
    const QString file = filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(projectId.toUtf8());
    // A separator no id contains keeps ("ab", "c") and ("a", "bc") apart.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(file.toUtf8());
    const QString name = QString::fromLatin1(hash.result().toHex().left(32)) + QLatin1Char('.') +
                         QLatin1String(ProjectFile::extension);
    return QDir(m_folder).filePath(name);
}

RecoveryCopies::Found RecoveryCopies::check(const QString &projectId,
                                            const QString &filePath) const
{
    Found found;
    const QString path = copyPath(projectId, filePath);
    const QFileInfo copy(path);
    if (!copy.exists())
        return found;
    const QFileInfo file(filePath);
    // A copy written before the last save holds nothing the file lacks. A missing file
    // leaves the copy as the only record of the work.
    if (file.exists() && copy.lastModified() <= file.lastModified()) {
        QFile::remove(path);
        return found;
    }

    ProjectFile::ReadResult read = ProjectFile::read(path);
    if (const QString *error = std::get_if<QString>(&read)) {
        found.error = *error;
    } else if (std::get<ProjectModel>(read).id != projectId) {
        found.error = QStringLiteral("it belongs to another project");
    } else {
        found.kind = Found::Kind::newer;
        found.project = std::get<ProjectModel>(std::move(read));
        found.writtenAt = copy.lastModified();
        return found;
    }
    found.kind = Found::Kind::unreadable;
    found.setAsidePath = setAside(path);
    return found;
}

bool RecoveryCopies::remove(const QString &projectId, const QString &filePath) const
{
    const QString path = copyPath(projectId, filePath);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

std::optional<QString> RecoveryCopies::writeFile(const QString &path, const ProjectModel &project)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create the folder ") + info.absolutePath();
    // A kill while writing leaves the old copy or the new one, never half of one.
    return ProjectFile::write(path, project);
}

QString RecoveryCopies::setAside(const QString &path)
{
    const QString base = path + QLatin1String(unreadableSuffix);
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('.') + QString::number(n);
    if (!QFile::rename(path, target))
        return QString();
    return target;
}

} // namespace nodara
