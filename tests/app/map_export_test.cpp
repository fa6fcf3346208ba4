/*
 * Exports maps through MapExport::write and inspects the files that land on disk. A typical test
 * builds a project, lets the fixture's written() store it in a temporary folder, and reads the
 * file back as an image, as XML or JSON, or through the command line tools xmllint and pdfinfo.
 * Expected geometry comes from drawnArea(), which unites the cards' own footprints, so a canvas
 * point becomes a pixel by subtracting that area's top-left corner. The last tests make writes
 * fail and check the error text and what is left on disk.
 */
#include "render/map_export.h"

#include "formats/canvas_importer.h"
#include "formats/markdown_exporter.h"
#include "formats/opml_exporter.h"
#include "render/comment_box_view.h"
#include "render/map_picture.h"
#include "render/node_card.h"
#include "render/theme.h"
#include "support/export_fixture.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtSvg/QSvgRenderer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <unistd.h>

using namespace nodara;

namespace {

using Format = MapExport::Format;

// A file that cannot be opened reads as empty, so comparing the result with non-empty content also
// catches a missing file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default exit code of -1 stands for a run without a usable result: the tool did not start,
// took too long or crashed.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Error output is merged in, so the tool's complaints show up in the failure message of the
    // test that ran it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait of 30 seconds also returns false when the program could not be started, so a tool
    // that is not installed gives -1 and no output.
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The drawn cards' footprints (the card box and 8 units around it) and the comment boxes, with
// the 40 units of margin: what a picture of the map covers when its cards are drawn in detail.
QRectF drawnArea(const ProjectModel &project)
{
    // The bounds start as a null rectangle, which united() ignores, so the canvas origin is not
    // pulled into the area of a map lying away from it. A map with neither cards nor boxes ends as
    // the bare margins, 80 x 80, which is not the size of an empty map's picture.
    const NodeIndex index(project.nodes);
    QRectF bounds;
    for (const NodeModel &node : project.nodes) {
        NodeCard card(node, node.position());
        // The footprint is read only after update(), which gets the whole node list and its index
        // because a card also shows chips for its dependencies.
        card.update(node, project.nodes, index, node.position(), false, false);
        bounds = bounds.united(card.footprint());
    }
    for (const CommentBoxModel &box : project.commentBoxes)
        bounds = bounds.united(QRectF(box.position, box.size));
    return bounds.adjusted(-40, -40, 40, 40);
}

NodeModel plainNode(const QString &id, QPointF position)
{
    NodeModel node;
    node.setId(id);
    node.setTitle(QStringLiteral("Card ") + id);
    node.setPosition(position);
    node.setColor(0xFF2196F3);
    return node;
}

// Two cards far apart: a map wider than any picture side.
ProjectModel wideMap(qreal width)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Wide"));
    // The canvas is 1,000 units wider than the second card's x, so that card still starts inside
    // it.
    project.canvasWidth = width + 1000;
    project.nodes = {plainNode(QStringLiteral("a"), {0, 100}),
                     plainNode(QStringLiteral("b"), {width, 300})};
    return project;
}

ProjectModel emptyMap()
{
    return ProjectModel::create(QStringLiteral("Empty"));
}

// GoogleTest makes a new fixture object for each test, so each test has its own temporary folder,
// deleted with its contents when the object goes. Tests can therefore reuse file names such as
// map.png without meeting each other's output.
class MapExportTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns the file's path even when the export failed, because EXPECT does not stop the test.
    // Callers must check what they load, as with ASSERT_FALSE(image.isNull()). The message after
    // EXPECT_FALSE is evaluated only on failure, which is when the optional holds an error to
    // dereference.
    QString written(const ProjectModel &project, Format format, const QString &name,
                    const MapExport::PictureOptions &options = {})
    {
        const QString file = path(name);
        const std::optional<QString> error = MapExport::write(project, format, file, options);
        EXPECT_FALSE(error) << error->toStdString();
        return file;
    }

    QTemporaryDir m_dir;
};

} // namespace

// --- formats ----------------------------------------------------------------------------------

TEST(MapExportFormats, OffersTheSixFormatsInDialogOrder)
{
    QStringList filters;
    QStringList suffixes;
    for (const MapExport::FormatInfo &format : MapExport::formats()) {
        filters.append(format.filter);
        suffixes.append(format.suffix);
        // Looking the format up again through info() must lead back to the same entry, so the list
        // and the lookup cannot drift apart.
        EXPECT_EQ(MapExport::info(format.format).filter, format.filter);
    }
    EXPECT_EQ(filters.join(QLatin1Char(';')),
              QStringLiteral("PNG Image (*.png);SVG Image (*.svg);PDF Document (*.pdf);"
                             "Markdown (*.md);OPML Outline (*.opml);JSON Canvas (*.canvas)"));
    EXPECT_EQ(suffixes.join(QLatin1Char(' ')), QStringLiteral("png svg pdf md opml canvas"));
}

TEST(MapExportFormats, TakesTheFormatFromTheExtensionInAnyCase)
{
    // Only the text after the last dot of the file name counts: notes.v2.md is Markdown, while
    // /tmp/png has no dot and the dot of /tmp/folder.png/map belongs to the folder. The long form
    // .markdown is not recognised, as the format's suffix is md.
    const struct {
        const char *path;
        std::optional<Format> format;
    } cases[] = {
        {"/tmp/map.png", Format::png},
        {"/tmp/MAP.PNG", Format::png},
        {"map.Svg", Format::svg},
        {"/a.b/map.pdf", Format::pdf},
        {"notes.v2.md", Format::markdown},
        {"outline.OPML", Format::opml},
        {"board.canvas", Format::jsonCanvas},
        {"map.nodx", std::nullopt},
        {"map.markdown", std::nullopt},
        {"/tmp/png", std::nullopt},
        {"/tmp/folder.png/map", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(MapExport::formatForPath(QString::fromUtf8(row.path)), row.format) << row.path;
}

// --- PNG --------------------------------------------------------------------------------------

TEST_F(MapExportTest, APngFollowsTheAreaTheScaleAndTheCap)
{
    const ProjectModel fixture = test::exportFixture();
    const ProjectModel wide = wideMap(20000);
    MapExport::PictureOptions scaleHalf;
    scaleHalf.scale = 0.5;
    MapExport::PictureOptions scaleEight;
    scaleEight.scale = 8;
    MapExport::PictureOptions side900;
    side900.longSide = 900;
    MapExport::PictureOptions side20000;
    side20000.longSide = 20000;
    MapExport::PictureOptions bothAsked;
    bothAsked.scale = 2;
    bothAsked.longSide = 900;
    // The fixture's area is 1256 - 10.5 = 1245.5 units wide and a fraction of a pixel is rounded
    // up: 1246 at scale 1, 622.75 to 623 at one half, exactly 2491 at 2. Scale 8 would need 9964
    // pixels and is held at 8192. The maps are held by reference and must outlive the table.
    const struct {
        const char *name;
        const ProjectModel &project;
        MapExport::PictureOptions options;
        // The long side (here always the width) in pixels, and the scale it implies.
        int width;
    } cases[] = {
        // From x 10.5 (the comment box less the margin) to 1256 (the review card's footprint).
        {"scale 1", fixture, {}, 1246},
        {"scale asked", fixture, scaleHalf, 623},
        {"scale asked past the cap", fixture, scaleEight, 8192},
        {"long side asked", fixture, side900, 900},
        {"long side asked past the cap", fixture, side20000, 8192},
        {"the scale wins over the long side", fixture, bothAsked, 2491},
        {"a wide map at the cap", wide, {}, 8192},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QImage image(
            written(row.project, Format::png, QStringLiteral("map.png"), row.options));
        ASSERT_FALSE(image.isNull());
        const QRectF area = drawnArea(row.project);
        // The table gives widths as the long side, which holds only while the area is wider than
        // it is high.
        ASSERT_GT(area.width(), area.height());
        EXPECT_EQ(image.width(), row.width);
        // The scale is worked back from the expected width, so capped cases are checked too: the
        // height must shrink by the same factor, give or take the one pixel that rounding may
        // cost.
        const qreal scale = row.width / area.width();
        EXPECT_NEAR(image.height(), area.height() * scale, 1.0);
    }
}

TEST_F(MapExportTest, APngShowsTheCardsOnTheCanvasColourWithoutAGrid)
{
    const ProjectModel fixture = test::exportFixture();
    const QImage image(written(fixture, Format::png, QStringLiteral("map.png")));
    ASSERT_FALSE(image.isNull());
    const QRectF area = drawnArea(fixture);
    const QRgb background = Theme::defaultCanvas.rgb();
    // Works only at the default scale, where one canvas unit is one pixel. The mask drops the
    // alpha byte, so the background must be masked as well before comparing.
    auto at = [&](QPointF canvasPoint) {
        const QPoint pixel = (canvasPoint - area.topLeft()).toPoint();
        return image.pixel(pixel) & 0xFFFFFF;
    };
    // The middle of the "test" card's left border (opaque blue grey), and of the margin.
    const NodeModel &test = fixture.nodes.at(2);
    // The card box starts 8 units inside the footprint; 1.5 further in is the middle of its
    // border, and 30 further down is away from the corner.
    EXPECT_NE(at(test.position() + QPointF(8 + 1.5, 8 + 30)), background & 0xFFFFFF);
    EXPECT_EQ(image.pixel(2, 2), background);
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), background);
    // The comment box, beside the card over it.
    EXPECT_NE(at(fixture.commentBoxes.first().position + QPointF(20, 20)), background & 0xFFFFFF);
    // The connection from "plan" to "build", somewhere down the gap between the two cards.
    int connection = 0;
    // The column at x 358 is scanned from y 200 to 399 because the height at which the line
    // crosses it depends on the card layout. Each pixel that differs from the canvas adds one, and
    // two are enough to prove a line.
    for (qreal y = 200; y < 400; ++y)
        connection += at(QPointF(358, y)) != (background & 0xFFFFFF);
    EXPECT_GE(connection, 2);

    // The margin above the cards is plain canvas; the grid, when asked for, crosses it.
    auto marked = [&](const QImage &picture) {
        int count = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixel(x, y) != background;
        }
        return count;
    };
    EXPECT_EQ(marked(image), 0);
    MapExport::PictureOptions grid;
    grid.grid = true;
    EXPECT_GT(marked(QImage(written(fixture, Format::png, QStringLiteral("grid.png"), grid))), 100);
}

TEST_F(MapExportTest, APictureHasTheAskedCanvasColourAndNoControlsToClick)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Boxes"));
    CommentBoxModel box;
    box.id = QStringLiteral("box");
    box.position = QPointF(100, 100);
    box.size = QSizeF(300, 200);
    project.commentBoxes = {box};
    MapExport::PictureOptions options;
    options.background = QColor(0x20, 0x40, 0x10);
    const QImage image(written(project, Format::png, QStringLiteral("box.png"), options));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0x204010u);

    // The close and resize marks are for the editor: in a picture their places are plain
    // footer, and an empty box shows no "Write something..." placeholder either.
    const QPointF origin = box.position - QPointF(MapPicture::kMargin, MapPicture::kMargin);
    // Tells whether a canvas rectangle is painted in one colour, by comparing each pixel with the
    // first one. The footer and text colours therefore need not be known here.
    auto plain = [&](const QRectF &canvasRect) {
        // toAlignedRect() rounds outwards and may take in neighbouring pixels, so one pixel is cut
        // from each side again. QRect's bottom() and right() are the last pixels inside, hence the
        // <= in the loops.
        const QRect pixels = canvasRect.translated(-origin).toAlignedRect().adjusted(1, 1, -1, -1);
        const QRgb first = image.pixel(pixels.topLeft());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (image.pixel(x, y) != first)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(plain(CommentBoxView::closeRect(box)));
    EXPECT_TRUE(plain(CommentBoxView::handleRect(box)));
    EXPECT_TRUE(plain(CommentBoxView::textRect(box)));
}

TEST_F(MapExportTest, AMapReachingPastTheCanvasOriginIsDrawnWhole)
{
    // The canvas clips at its origin; the picture must not.
    ProjectModel project = ProjectModel::create(QStringLiteral("Negative"));
    // The half unit in x puts the card off the pixel grid, and both of its coordinates are below
    // zero. The box below reaches further left, to -400, so with the margin the picture starts at
    // x -440.
    project.nodes = {plainNode(QStringLiteral("a"), {-150.5, -90}),
                     plainNode(QStringLiteral("b"), {300, 200})};
    CommentBoxModel box;
    box.id = QStringLiteral("box");
    box.text = QStringLiteral("Left of the origin");
    box.position = QPointF(-400, 300);
    box.size = QSizeF(200, 120);
    project.commentBoxes = {box};
    const QImage image(written(project, Format::png, QStringLiteral("negative.png")));
    ASSERT_FALSE(image.isNull());
    const QRectF area = drawnArea(project);
    // A fractional width is rounded up, so the last part of a unit still gets its pixel. lround()
    // only turns the whole double into an integer.
    EXPECT_EQ(image.width(), std::lround(std::ceil(area.width())));
    const QRgb background = Theme::defaultCanvas.rgb() & 0xFFFFFF;
    auto at = [&](QPointF canvasPoint) {
        return image.pixel((canvasPoint - area.topLeft()).toPoint()) & 0xFFFFFF;
    };
    // The left border of card "a", and the box's middle, both left of and above the origin.
    EXPECT_NE(at(QPointF(-150.5 + 8 + 1.5, -90 + 8 + 30)), background);
    EXPECT_NE(at(QPointF(-300, 320)), background);
}

TEST_F(MapExportTest, AnEmptyMapGivesASmallPictureOfTheEmptyCanvas)
{
    const QImage image(written(emptyMap(), Format::png, QStringLiteral("empty.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 300));
    // The blank image takes the picture's own size and format, since images in different formats
    // may compare unequal even with the same colours. Equality then means that nothing but canvas
    // was painted.
    QImage blank(image.size(), image.format());
    blank.fill(Theme::defaultCanvas);
    EXPECT_EQ(image, blank);

    const QSvgRenderer svg(written(emptyMap(), Format::svg, QStringLiteral("empty.svg")));
    EXPECT_TRUE(svg.isValid());
    // The SVG has the same fixed size as the PNG, and its view box starts at zero because there is
    // no content to place it by.
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));
}

TEST_F(MapExportTest, AScaleThatIsNoScaleIsAnError)
{
    // NaN needs its own case: each ordered comparison with it is false, so a plain "scale <= 0"
    // test would let it through.
    for (const qreal scale : {0.0, -1.0, std::nan("")}) {
        MapExport::PictureOptions options;
        options.scale = scale;
        const QString file = path(QStringLiteral("bad.png"));
        const std::optional<QString> error =
            MapExport::write(test::exportFixture(), Format::png, file, options);
        ASSERT_TRUE(error) << scale;
        EXPECT_TRUE(error->contains(QStringLiteral("scale"))) << error->toStdString();
        // The scale has to be refused before a file is created. The three rounds share one name,
        // so a file left by any of them would be noticed.
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(MapExportTest, ABigPicturePaintedInBandsMatchesOnePaintedWhole)
{
    // 24 x 24 cards over 6,000 units: at 2,048 pixels the cards show without detail, which is
    // when the picture is painted in bands.
    ProjectModel project = ProjectModel::create(QStringLiteral("Grid"));
    project.canvasWidth = project.canvasHeight = 7000;
    for (int i = 0; i < 24 * 24; ++i) {
        // The remainder gives the column and the quotient the row: card 30 stands in column 6 of
        // row 1, at (1500, 250). The last card is at (5750, 5750).
        NodeModel node = plainNode(QString::number(i), QPointF(i % 24 * 250, i / 24 * 250));
        if (i > 0)
            node.setDependencies({QString::number((i * 7) % i)});
        project.nodes.append(node);
    }
    MapExport::PictureOptions options;
    // Asking for the long side fixes the scale at 2048 divided by the area's width, the same
    // factor that is handed to paint() below.
    options.longSide = 2048;
    const QImage banded(written(project, Format::png, QStringLiteral("bands.png"), options));
    ASSERT_EQ(banded.width(), 2048);
    ASSERT_GE(banded.height(), 2000);

    const MapPicture picture(project, false);
    // A new QImage has undefined pixels, so the comparison at the end also requires paint() to
    // cover the whole picture, background included.
    QImage whole(banded.size(), QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is read; an image should not be used
        // while a painter is still active on it.
        QPainter painter(&whole);
        picture.paint(painter, 2048 / picture.area().width());
    }
    // The image loaded from the PNG may have another pixel format than the one painted here, so it
    // is converted before the two are compared pixel by pixel. A seam or a shifted line between
    // two bands would make them differ.
    EXPECT_EQ(banded.convertToFormat(QImage::Format_RGB32), whole);
}

// --- SVG --------------------------------------------------------------------------------------

TEST_F(MapExportTest, AnSvgIsWellFormedAndKeepsItsTextAsText)
{
    const ProjectModel fixture = test::exportFixture();
    const QString file = written(fixture, Format::svg, QStringLiteral("map.svg"));

    // With --noout xmllint parses the file and prints only its complaints; exit code 0 means the
    // XML is well formed.
    const ToolRun lint = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox().width(), 1246);
    EXPECT_NEAR(renderer.viewBox().height(), drawnArea(fixture).height(), 1.0);
    // Rendered, it shows the canvas colour in the margin and a card where the "test" card is.
    QImage rendered(renderer.viewBox().size(), QImage::Format_RGB32);
    // The new image has undefined pixels, so it gets a known fill before the SVG is drawn over it.
    rendered.fill(Qt::white);
    {
        QPainter painter(&rendered);
        renderer.render(&painter);
    }
    const QPointF origin = drawnArea(fixture).topLeft();
    EXPECT_EQ(rendered.pixel(2, 2), Theme::defaultCanvas.rgb());
    // The offset (9.5, 38) is the same spot on the card's left border as in the PNG test: 8 + 1.5
    // across and 8 + 30 down.
    EXPECT_NE(
        rendered.pixel((fixture.nodes.at(2).position() + QPointF(9.5, 38) - origin).toPoint()),
        Theme::defaultCanvas.rgb());

    QStringList texts;
    // Collects the content of the text elements. Letters exported as outlines would be paths and
    // leave this list without the titles.
    QXmlStreamReader xml(readAll(file));
    while (!xml.atEnd()) {
        // IncludeChildElements joins text that is split over nested elements; the default
        // behaviour would raise an error at the first child.
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QStringLiteral("text"))
            texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // atEnd() is also true after a parse error, so without this check a broken file would look
    // like one that simply ended early.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The line break between elements means that a title such as "Phase one" has to sit within a
    // single text element to be found.
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char *title : {"Build", "Review", "Phase one"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(title))) << title << "\n" << all.toStdString();
}

// --- PDF --------------------------------------------------------------------------------------

TEST_F(MapExportTest, APdfIsOnePageSizedToTheMapAndCappedForViewers)
{
    const ProjectModel fixture = test::exportFixture();
    const ProjectModel huge = wideMap(100000);
    // One point per unit holds until the long side would pass 14400 points; the map of over
    // 100,000 units is then scaled to about 0.14. The temporary from emptyMap() lives as long as
    // the table because it is bound to a reference member in braces; a constructor taking the
    // project would leave that reference dangling.
    const struct {
        const char *name;
        const ProjectModel &project;
        // The page's long side (the width) in points.
        int width;
    } cases[] = {
        {"a small map at one point per unit", fixture, 1246},
        {"a huge map scaled down to the viewers' limit", huge, 14400},
        {"an empty map", emptyMap(), 400},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The case name with underscores for spaces serves as the file name, so each case has its
        // own PDF.
        const QString file =
            written(row.project, Format::pdf,
                    QString::fromUtf8(row.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                        QStringLiteral(".pdf"));
        const ToolRun info = runTool(QStringLiteral("pdfinfo"), {file});
        ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
        // The line break in the pattern ends the number, so a count such as 12 does not pass as 1.
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.output.toStdString();
        // pdfinfo prints the size as "width x height pts"; the two groups catch the numbers.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                .match(info.output);
        ASSERT_TRUE(size.hasMatch()) << info.output.toStdString();
        const double width = size.captured(1).toDouble();
        const double height = size.captured(2).toDouble();
        // The tolerance of half a point accepts both the exact width, 1245.5, and the rounded one,
        // 1246.
        EXPECT_NEAR(width, row.width, 0.5);
        // For an empty map drawnArea() would give only the margins, so the fixed size of 400 x 300
        // is used instead.
        const QRectF area =
            row.project.nodes.isEmpty() ? QRectF(0, 0, 400, 300) : drawnArea(row.project);
        // Width and height must share one scale: the expected height is the area's height times
        // the page width over the area's width.
        EXPECT_NEAR(height, area.height() * row.width / area.width(), 1.0);
    }
}

// --- text formats -----------------------------------------------------------------------------

TEST_F(MapExportTest, TheTextFormatsAreWrittenAsTheCoreMakesThem)
{
    const ProjectModel fixture = test::exportFixture();
    // The exporters are called again on the same project and must give the same bytes, so the file
    // holds nothing added or lost by the writing. Markdown comes as a string and is compared as
    // UTF-8.
    const QByteArray markdown = readAll(written(fixture, Format::markdown, QStringLiteral("m.md")));
    EXPECT_EQ(markdown, MarkdownExporter::toMarkdown(fixture).toUtf8());

    const QString opml = written(fixture, Format::opml, QStringLiteral("m.opml"));
    EXPECT_EQ(readAll(opml), OpmlExporter::toOpml(fixture));
    const ToolRun lint = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), opml});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

TEST_F(MapExportTest, JsonCanvasCardsHaveTheSizeTheCanvasDrawsThemAt)
{
    const ProjectModel fixture = test::exportFixture();
    const QByteArray json =
        readAll(written(fixture, Format::jsonCanvas, QStringLiteral("m.canvas")));
    const QJsonArray nodes =
        QJsonDocument::fromJson(json).object().value(QLatin1String("nodes")).toArray();
    const NodeIndex index(fixture.nodes);
    int checked = 0;
    for (const QJsonValue &value : nodes) {
        const QJsonObject node = value.toObject();
        const NodeModel *source =
            index.find(fixture.nodes, node.value(QLatin1String("id")).toString());
        // Entries whose id is not a card's, such as a comment box, have no card to measure and are
        // passed over.
        if (!source)
            continue;
        // The card as the canvas draws it, its dependency chips included.
        NodeCard card(*source, source->position());
        card.update(*source, fixture.nodes, index, source->position(), false, false);
        // toInt() gives 0 for a number that is not whole, so this also demands that sizes are
        // written as rounded integers.
        EXPECT_EQ(node.value(QLatin1String("width")).toInt(), std::lround(card.cardBox().width()));
        EXPECT_EQ(node.value(QLatin1String("height")).toInt(),
                  std::lround(card.cardBox().height()));
        ++checked;
    }
    // Without this count the loop would pass even if no id matched and each entry was skipped.
    EXPECT_EQ(checked, fixture.nodes.size());

    // A map large enough to be measured on several threads, with texts of every length.
    ProjectModel many = ProjectModel::create(QStringLiteral("Many"));
    // Titles run from 1 to 9 words and bodies from 0 to 39, in cycles of different length, so the
    // pairs vary: card 100 has 2 title words and 20 body words. Cards with a number divisible by
    // three also get a dependency chip.
    for (int i = 0; i < 700; ++i) {
        NodeModel node = plainNode(QString::number(i), QPointF(i * 10, i * 5));
        node.setTitle(QStringLiteral("Title ").repeated(i % 9 + 1));
        node.setBody(QStringLiteral("word ").repeated(i % 40));
        if (i % 3 == 0)
            node.setDependencies({QString::number(i / 2)});
        many.nodes.append(node);
    }
    const NodeIndex manyIndex(many.nodes);
    const QJsonArray manyNodes =
        QJsonDocument::fromJson(
            readAll(written(many, Format::jsonCanvas, QStringLiteral("n.canvas"))))
            .object()
            .value(QLatin1String("nodes"))
            .toArray();
    // This map has no comment boxes, so each entry must be a card. The loop below relies on that
    // when it dereferences the result of find() without a check.
    ASSERT_EQ(manyNodes.size(), many.nodes.size());
    for (const QJsonValue &value : manyNodes) {
        const NodeModel &source =
            *manyIndex.find(many.nodes, value.toObject().value(QLatin1String("id")).toString());
        NodeCard card(source, source.position());
        card.update(source, many.nodes, manyIndex, source.position(), false, false);
        // ASSERT stops at the first wrong height, and the id in the message tells which mix of
        // texts caused it.
        ASSERT_EQ(value.toObject().value(QLatin1String("height")).toInt(),
                  std::lround(card.cardBox().height()))
            << source.id().toStdString();
    }

    // And it reads back as the same map.
    const CanvasImporter::ImportResult back = CanvasImporter::import(json, QStringLiteral("Back"));
    // std::get throws when the variant holds the other type, so the import has to be known to have
    // succeeded before the project is taken out.
    ASSERT_TRUE(std::holds_alternative<CanvasImporter::Result>(back));
    const ProjectModel &project = std::get<CanvasImporter::Result>(back).project;
    // The loop reads both lists by the same index, so the sizes must agree first; the titles then
    // also show that the order was kept.
    ASSERT_EQ(project.nodes.size(), fixture.nodes.size());
    for (int i = 0; i < fixture.nodes.size(); ++i)
        EXPECT_EQ(project.nodes.at(i).title(), fixture.nodes.at(i).title());
    ASSERT_EQ(project.commentBoxes.size(), 1);
}

// --- failures ---------------------------------------------------------------------------------

TEST_F(MapExportTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // A write that fails halfway, for root too: files may grow to 16 bytes only.
    const QByteArray old("old");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. While it
    // is ignored, the write call fails with an error that the exporter can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const MapExport::FormatInfo &format : MapExport::formats()) {
        SCOPED_TRACE(format.suffix.toStdString());
        const QString file = path(QStringLiteral("kept.") + format.suffix);
        {
            // The inner scope closes the file, and so flushes it, before the limit is lowered. The
            // three old bytes would fit under it in any case.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(old);
        }
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not undo a lowered hard limit.
        struct rlimit limit = saved;
        limit.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const std::optional<QString> error =
            MapExport::write(test::exportFixture(), format.format, file);
        // The limit applies to the whole process, so it is restored before any check: an ASSERT
        // returns at once and would leave later tests, and the log if it goes to a file, unable to
        // write.
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->startsWith(QStringLiteral("Could not write ") + file))
            << error->toStdString();
        EXPECT_EQ(readAll(file), old);
        // Looks for leftovers named after the target, such as kept.png. followed by more
        // characters. The dot at the end of the filter keeps kept.png itself out of the list.
        EXPECT_EQ(QDir(m_dir.path())
                      .entryList(QDir::Files)
                      .filter(QStringLiteral("kept.") + format.suffix + QLatin1Char('.')),
                  QStringList());
    }
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(MapExportTest, AMissingFolderGivesAnErrorNamingTheFile)
{
    // path() only builds a name, so the folder "none" does not exist when the export starts.
    const QString file = path(QStringLiteral("none/map.md"));
    const std::optional<QString> error =
        MapExport::write(test::exportFixture(), Format::markdown, file);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("Could not write ") + file))
        << error->toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(MapExportTest, AFolderThatCannotBeWrittenGivesAnError)
{
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/map.png");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("old");
    }
    // Without write permission on the folder no file can be created, renamed or deleted in it,
    // though map.png itself remains writable. Listing and entering the folder still work.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Permission bits do not hold back a user such as root, and access() reports that. The export
    // is then not run, since it could succeed and replace the old file.
    const bool bypassed = ::access(folder.toLocal8Bit().constData(), W_OK) == 0;
    const std::optional<QString> error =
        bypassed ? std::nullopt : MapExport::write(test::exportFixture(), Format::png, file);
    // Permissions come back before the skip and the checks, as each of these can leave the test
    // early and the temporary folder can be emptied only when "locked" is writable again.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (bypassed)
        GTEST_SKIP() << "this user writes into any folder; AFailedWriteKeepsTheOldFileAndSaysWhy "
                        "fails a write another way";
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("Could not write "))) << error->toStdString();
    EXPECT_EQ(readAll(file), QByteArray("old"));
}
