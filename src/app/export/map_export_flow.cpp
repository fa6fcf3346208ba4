#include "export/map_export_flow.h"

#include "canvas/paint_thread.h"
#include "model/project_file.h"
#include "platform/file_chooser.h"
#include "rules/project_naming.h"
#include "shell/banner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

namespace nodara {

namespace {

QList<FileDialogs::FileType> formatTypes()
{
    QList<FileDialogs::FileType> types;
    for (const MapExport::FormatInfo &info : MapExport::formats()) {
        // "PNG Image (*.png)": the dialog puts the pattern back after the label.
        const qsizetype pattern = info.filter.indexOf(QLatin1String(" ("));
        types.append({pattern < 0 ? info.filter : info.filter.left(pattern), {info.suffix}});
    }
    return types;
}

// The project's file name with the first format's extension instead of the project's.
QString suggestedName(const QString &projectName)
{
    QString name = suggestedFileName(projectName);
    name.chop(qsizetype(qstrlen(ProjectFile::extension)) + 1);
    return name + u'.' + MapExport::formats().first().suffix;
}

} // namespace

MapExportFlow::Target MapExportFlow::target(const QString &path, int typeIndex)
{
    const QList<MapExport::FormatInfo> &formats = MapExport::formats();
    const MapExport::FormatInfo *info = nullptr;
    if (typeIndex >= 0 && typeIndex < formats.size())
        info = &formats.at(typeIndex);
    else if (const std::optional<MapExport::Format> byPath = MapExport::formatForPath(path))
        info = &MapExport::info(*byPath);
    else
        info = &formats.first();
    Target result{info->format, path};
    if (QFileInfo(path).suffix().compare(info->suffix, Qt::CaseInsensitive) != 0)
        result.path += u'.' + info->suffix;
    return result;
}

void MapExportFlow::report(const Target &written, const std::optional<QString> &error,
                           QPointer<QWidget> bannerHost)
{
    if (error)
        qWarning().noquote() << QStringLiteral("Failed to export %1: %2").arg(written.path, *error);
    if (!bannerHost)
        return;
    if (error) {
        showBanner(bannerHost, QStringLiteral("Failed to export: ") + *error, failedBannerMs,
                   BannerIcon{MaterialIcon::error});
    } else {
        showBanner(bannerHost, QStringLiteral("Exported to ") + QFileInfo(written.path).fileName(),
                   exportedBannerMs, BannerIcon{MaterialIcon::checkCircle});
    }
}

bool MapExportFlow::start(const ProjectModel &project, QPointer<QWidget> bannerHost,
                          const MapExport::PictureOptions &options)
{
    return FileChooser::chooseSaveLocationAndType(
        dialogTitle, formatTypes(), suggestedName(project.name),
        [project, bannerHost, options](std::optional<QString> path, int typeIndex) {
            if (!path || path->isEmpty())
                return;
            const Target chosen = target(*path, typeIndex);
            // Written on a worker, the window free meanwhile: the picture of a large map takes
            // seconds (a 10k-node SVG most of a minute). The project is a copy, so edits made
            // meanwhile do not reach it; on quit, the application waits for the file.
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            PaintThread::start([project, chosen, options, bannerHost] {
                const std::optional<QString> error =
                    MapExport::write(project, chosen.format, chosen.path, options);
                if (QCoreApplication *application = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(
                        application,
                        [chosen, error, bannerHost] {
                            QGuiApplication::restoreOverrideCursor();
                            report(chosen, error, bannerHost);
                        },
                        Qt::QueuedConnection);
                }
            });
        });
}

} // namespace nodara
