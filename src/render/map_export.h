#pragma once

#include "model/project_model.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace nodara {

// A map written in one of the formats other tools read: pictures drawn by the canvas's own
// painters (PNG, SVG, PDF) and the text formats of core's export (Markdown, OPML, JSON Canvas).
// The one entry point the dashboard, the editor and nodara-file share.
class MapExport {
public:
    enum class Format { png, svg, pdf, markdown, opml, jsonCanvas };

    struct FormatInfo {
        Format format;
        // Without the dot, lower case: "png".
        QString suffix;
        // A file dialog's type entry: "PNG Image (*.png)".
        QString filter;
    };
    // The six formats, in the order a file dialog offers them.
    static const QList<FormatInfo> &formats();
    // The format a path's extension names (any case), or nothing.
    static std::optional<Format> formatForPath(const QString &path);
    static const FormatInfo &info(Format format);

    struct PictureOptions {
        // Device pixels per canvas unit; unset: 1, or less where the long side would pass
        // kMaxPictureSide.
        std::optional<qreal> scale;
        // The long side in pixels (the scale follows); used when `scale` is unset.
        std::optional<int> longSide;
        // The canvas's grid, off unless asked for.
        bool grid = false;
        // The canvas's colour; unset (invalid), the default canvas colour.
        QColor background;
    };
    // Canvas units around the bounding box of the nodes and comment boxes.
    static constexpr qreal kMargin = 40;
    static constexpr int kMaxPictureSide = 8192;
    // PDF pages are scaled down to fit this many points on the long side.
    static constexpr qreal kMaxPdfSidePoints = 14400;

    // Writes the project to `path` in `format`, replacing the file atomically.
    // Returns the error text, or nothing on success.
    static std::optional<QString> write(const ProjectModel &project, Format format,
                                        const QString &path, const PictureOptions &options);
    // The same with the default picture options. (An overload, not a default argument: GCC
    // cannot take `= {}` of a nested struct with member initializers inside its own class.)
    static std::optional<QString> write(const ProjectModel &project, Format format,
                                        const QString &path);
};

} // namespace nodara
