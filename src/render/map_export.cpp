#include "render/map_export.h"

#include "formats/canvas_exporter.h"
#include "formats/markdown_exporter.h"
#include "formats/opml_exporter.h"
#include "model/atomic_file.h"
#include "render/card_sizes.h"
#include "render/map_picture.h"
#include "render/picture_memory.h"
#include "render/png_encoder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtSvg/QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

namespace nodara {

namespace {

// Canvas units to device units: the asked scale, or the one that gives the asked long side, or
// 1; never so large that the long side passes `maxSide`.
std::optional<qreal> chosenScale(QSizeF area, const MapExport::PictureOptions &options,
                                 qreal maxSide)
{
    const qreal longUnits = std::max(area.width(), area.height());
    qreal scale = 1;
    if (options.scale) {
        if (!(*options.scale > 0) || !std::isfinite(*options.scale))
            return std::nullopt;
        scale = *options.scale;
    } else if (options.longSide) {
        if (*options.longSide <= 0)
            return std::nullopt;
        scale = *options.longSide / longUnits;
    }
    return std::min(scale, maxSide / longUnits);
}

// Whole device units covering `area` at `scale`, at most `maxSide` on either side.
QSize deviceSize(QSizeF area, qreal scale, int maxSide)
{
    // A hair of slack: the largest scale that fits gives the cap itself, not one more.
    auto side = [&](qreal units) {
        return std::clamp(int(std::ceil(units * scale - 1e-6)), 1, maxSide);
    };
    return {side(area.width()), side(area.height())};
}

// A picture with its scale and its size in whole device units.
struct ScaledPicture {
    MapPicture picture;
    qreal scale = 1;
    QSize size;
};

// The map's picture at the scale the options ask for, at most `maxSide` device units on either
// side; none when the asked scale is not a number above 0.
std::optional<ScaledPicture> pictureAt(const ProjectModel &project,
                                       const MapExport::PictureOptions &options, qreal maxSide,
                                       qreal detailFactor)
{
    ScaledPicture result{MapPicture(project, options.grid, options.background), 1, QSize()};
    const std::optional<qreal> first = chosenScale(result.picture.area().size(), options, maxSide);
    if (!first)
        return std::nullopt;
    result.scale = *first;
    // Cards drawn in detail are measured, and may be taller than the nominal card: the area
    // and so the scale follow them.
    if (result.scale * detailFactor >= NodeCard::kDetailScale) {
        result.picture.measureCards();
        result.scale = *chosenScale(result.picture.area().size(), options, maxSide);
    }
    result.size = deviceSize(result.picture.area().size(), result.scale, int(maxSide));
    return result;
}

// SVG is XML: a character XML 1.0 does not allow in a title or a text would make the whole
// file unreadable, so the picture leaves it out (the canvas draws nothing for it either).
ProjectModel xmlSafe(ProjectModel project)
{
    auto safeList = [](const QList<QString> &texts) {
        QList<QString> result;
        result.reserve(texts.size());
        for (const QString &text : texts)
            result.append(OpmlExporter::xmlSafe(text));
        return result;
    };
    project.name = OpmlExporter::xmlSafe(project.name);
    for (NodeModel &node : project.nodes) {
        const NodeModel original = node;
        NodeModel safe = original;
        safe.setTitle(OpmlExporter::xmlSafe(original.title()));
        safe.setBody(OpmlExporter::xmlSafe(original.body()));
        if (original.goal())
            safe.setGoal(OpmlExporter::xmlSafe(*original.goal()));
        safe.setTags(safeList(original.tags()));
        safe.setLinks(safeList(original.links()));
        // Unchanged records stay shared.
        if (!(safe == original))
            node = safe;
    }
    for (CommentBoxModel &box : project.commentBoxes)
        box.text = OpmlExporter::xmlSafe(box.text);
    return project;
}

// Pictures at least this tall are painted in bands on several threads.
constexpr int kBandsFromHeight = 512;

const QString kBadScale = QStringLiteral("The picture's scale must be a number greater than 0.");

std::optional<QString> writePng(const ProjectModel &project, const QString &path,
                                const MapExport::PictureOptions &options, QByteArray &bytes)
{
    const std::optional<ScaledPicture> scaled =
        pictureAt(project, options, MapExport::kMaxPictureSide, 1);
    if (!scaled)
        return kBadScale;
    const auto &[picture, scale, size] = *scaled;
    // RGB32, the format the canvas's frames and its fast rasterizer draw into.
    QImage image = PictureMemory::rgb32Image(size);
    if (image.isNull())
        return QStringLiteral("There is not enough memory for a picture of this size.");
    // A large map without detail is painted in bands, one per core: its cards and boxes are
    // plain shapes, which the painters draw without shared caches.
    const int bands = scale < NodeCard::kDetailScale && image.height() >= kBandsFromHeight
                          ? int(std::max(1u, std::thread::hardware_concurrency()))
                          : 1;
    uchar *const bits = image.bits();
    auto paintBand = [&](int band) {
        const int top = image.height() * band / bands;
        const int bottom = image.height() * (band + 1) / bands;
        QImage part(bits + qsizetype(top) * image.bytesPerLine(), image.width(), bottom - top,
                    image.bytesPerLine(), QImage::Format_RGB32);
        QPainter painter(&part);
        picture.paint(painter, scale, QPointF(0, top));
    };
    std::vector<std::thread> workers;
    for (int band = 1; band < bands; ++band)
        workers.emplace_back(paintBand, band);
    paintBand(0);
    for (std::thread &worker : workers)
        worker.join();

    bytes = PngEncoder::encode(image);
    if (bytes.isEmpty())
        return QStringLiteral("The PNG image of %1 could not be made.").arg(path);
    return std::nullopt;
}

std::optional<QString> writeSvg(const ProjectModel &original,
                                const MapExport::PictureOptions &options, QByteArray &bytes)
{
    const ProjectModel project = xmlSafe(original);
    // Vector: no side is too long for it.
    constexpr int kNoCap = std::numeric_limits<int>::max() / 2;
    const std::optional<ScaledPicture> scaled = pictureAt(project, options, kNoCap, 1);
    if (!scaled)
        return kBadScale;
    const auto &[picture, scale, size] = *scaled;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Written into the XML as it is given (Qt 6.4 does not escape the title).
    generator.setTitle(project.name.toHtmlEscaped());
    QPainter painter(&generator);
    picture.paint(painter, scale);
    painter.end();
    return std::nullopt;
}

std::optional<QString> writePdf(const ProjectModel &project,
                                const MapExport::PictureOptions &options, QByteArray &bytes)
{
    // The page is measured in points; the writer draws at its own resolution, so cards show in
    // detail (text as text) down to a small page scale.
    constexpr int kResolution = 1200;
    constexpr qreal kDevicePerPoint = kResolution / 72.0;
    const std::optional<ScaledPicture> scaled =
        pictureAt(project, options, MapExport::kMaxPdfSidePoints, kDevicePerPoint);
    if (!scaled)
        return kBadScale;
    const auto &[picture, scale, points] = *scaled;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(project.name);
    writer.setCreator(QStringLiteral("Nodara"));
    writer.setPageSize(
        QPageSize(QSizeF(points), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("The PDF document could not be made.");
    picture.paint(painter, scale * kDevicePerPoint);
    painter.end();
    return std::nullopt;
}

} // namespace

const QList<MapExport::FormatInfo> &MapExport::formats()
{
    static const QList<FormatInfo> all = {
        {Format::png, QStringLiteral("png"), QStringLiteral("PNG Image (*.png)")},
        {Format::svg, QStringLiteral("svg"), QStringLiteral("SVG Image (*.svg)")},
        {Format::pdf, QStringLiteral("pdf"), QStringLiteral("PDF Document (*.pdf)")},
        {Format::markdown, QStringLiteral("md"), QStringLiteral("Markdown (*.md)")},
        {Format::opml, QStringLiteral("opml"), QStringLiteral("OPML Outline (*.opml)")},
        {Format::jsonCanvas, QStringLiteral("canvas"), QStringLiteral("JSON Canvas (*.canvas)")},
    };
    return all;
}

std::optional<MapExport::Format> MapExport::formatForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const FormatInfo &format : formats()) {
        if (format.suffix == suffix)
            return format.format;
    }
    return std::nullopt;
}

const MapExport::FormatInfo &MapExport::info(Format format)
{
    const QList<FormatInfo> &all = formats();
    return *std::find_if(all.cbegin(), all.cend(),
                         [format](const FormatInfo &entry) { return entry.format == format; });
}

std::optional<QString> MapExport::write(const ProjectModel &project, Format format,
                                        const QString &path, const PictureOptions &options)
{
    QByteArray bytes;
    std::string canvas;
    std::optional<QString> error;
    switch (format) {
    case Format::png:
        error = writePng(project, path, options, bytes);
        break;
    case Format::svg:
        error = writeSvg(project, options, bytes);
        break;
    case Format::pdf:
        error = writePdf(project, options, bytes);
        break;
    case Format::markdown:
        bytes = MarkdownExporter::toMarkdown(project).toUtf8();
        break;
    case Format::opml:
        bytes = OpmlExporter::toOpml(project);
        break;
    case Format::jsonCanvas: {
        // Measured while the document is written.
        const CardSizes sizes(project.nodes);
        canvas = CanvasExporter::toCanvas(project,
                                          [&sizes](const NodeModel &node) { return sizes(node); });
    } break;
    }
    if (error)
        return error;
    const std::string_view content =
        format == Format::jsonCanvas ? std::string_view(canvas)
                                     : std::string_view(bytes.constData(), size_t(bytes.size()));
    if (const std::optional<QString> failed = AtomicFile::write(path, content))
        return QStringLiteral("Could not write %1: %2")
            .arg(QDir::toNativeSeparators(path), *failed);
    return std::nullopt;
}

std::optional<QString> MapExport::write(const ProjectModel &project, Format format,
                                        const QString &path)
{
    return write(project, format, path, PictureOptions());
}

} // namespace nodara
