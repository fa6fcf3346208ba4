/*
 * Builds the application's fonts and icon text, registers the font files behind them and holds the
 * canvas colours on offer. registerFonts() belongs before any drawing: the font getters only name
 * a family, and Qt picks another font while no installed or registered file provides it. The files
 * already added are remembered in a set that outlives the call.
 */
#include "render/theme.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtGui/QFontDatabase>

namespace nodara {

namespace {

const QString kMaterialIconsFile = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

} // namespace

const QList<Theme::NamedColor> &Theme::canvasPalette()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Values are alpha, red, green, blue: 0xFF000D18 is opaque with red 0, green 13 and
    // blue 24.
    static const QList<NamedColor> colors{
        {QStringLiteral("Blue"), QColor::fromRgba(0xFF000D18)},
        {QStringLiteral("Green"), QColor::fromRgba(0xFF0D140D)},
        {QStringLiteral("Red"), QColor::fromRgba(0xFF110202)},
        {QStringLiteral("Purple"), QColor::fromRgba(0xFF0F0511)},
        {QStringLiteral("Orange"), QColor::fromRgba(0xFF130C01)},
        {QStringLiteral("Pink"), QColor::fromRgba(0xFF130107)},
        {QStringLiteral("Gray"), QColor::fromRgba(0xFF141414)},
        {QStringLiteral("Black"), QColor::fromRgba(0xFF000000)},
        {QStringLiteral("Amber"), QColor::fromRgba(0xFF130E01)},
        {QStringLiteral("Teal"), QColor::fromRgba(0xFF01110F)},
        {QStringLiteral("Indigo"), QColor::fromRgba(0xFF070813)},
        {QStringLiteral("Bro What?"), QColor::fromRgba(0xFFFFFFFF)},
    };
    return colors;
}

QFont Theme::textFont(int pixelSize, QFont::Weight weight)
{
    QFont font(textFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Theme::productFont(int pixelSize, QFont::Weight weight)
{
    QFont font(productFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Theme::iconFont(int pixelSize)
{
    QFont font(iconFamily);
    font.setPixelSize(pixelSize);
    // Icon glyphs are addressed by code point; ligature shaping must not turn them into text.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString Theme::glyph(MaterialIcon icon)
{
    // The enum's base type is char16_t, so one QChar holds any glyph.
    return QString(QChar(char16_t(icon)));
}

void Theme::registerFonts(const QString &fontsFolder)
{
    // Registering a file twice would add a second copy of its family to the database.
    static QSet<QString> registered;
    auto add = [](const QString &path) {
        // Links are resolved, so one file reached by two paths counts once; a file that doesn't
        // exist gives an empty path.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || registered.contains(canonical))
            return;
        // A file that Qt refuses (-1) stays out of the set and is tried again at the next call.
        if (QFontDatabase::addApplicationFont(canonical) >= 0)
            registered.insert(canonical);
    };
    const QDir dir(fontsFolder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files)
        add(dir.filePath(file));
    add(kMaterialIconsFile);
    QFont::insertSubstitution(productFamily, productFallbackFamily);
}

} // namespace nodara
