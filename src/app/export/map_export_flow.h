#pragma once

#include "model/project_model.h"
#include "render/map_export.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

namespace nodara {

// What the dashboard's "Export…" and the editor's Ctrl+E share: a save dialog offering the six
// formats, the map written in the format of the chosen type, and a banner saying where it went
// or why it did not.
class MapExportFlow {
public:
    static constexpr int exportedBannerMs = 3000;
    static constexpr int failedBannerMs = 4000;
    static inline const QString dialogTitle = QStringLiteral("Export Project");

    struct Target {
        MapExport::Format format;
        QString path;
    };
    // The chosen type decides the format, and its extension is added to a name that lacks it.
    // Without a known type, the path's extension decides; without either, the first format.
    static Target target(const QString &path, int typeIndex);

    // Asks where to write `project` and writes it in the background, a picture with `options`;
    // the banners go over `bannerHost` while it exists. Returns false when no file dialog is
    // available.
    static bool start(const ProjectModel &project, QPointer<QWidget> bannerHost,
                      const MapExport::PictureOptions &options = MapExport::PictureOptions());

private:
    // The banner and the log line for a finished export.
    static void report(const Target &written, const std::optional<QString> &error,
                       QPointer<QWidget> bannerHost);
};

} // namespace nodara
