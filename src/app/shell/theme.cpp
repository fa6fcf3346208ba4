/*
 * Supplies the application's look: fonts, icon glyphs, a dark palette and a style sheet. The
 * palette colours what the style draws itself, while the style sheet covers tooltips and the
 * buttons that carry a role property. apply installs both together with the default font, but it
 * does not register font files; that is the job of registerFonts.
 */
#include "shell/theme.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

namespace nodara {

namespace {

const QString kMaterialIconsFile = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Writes a colour in style sheet syntax with all four channels as integers from 0 to 255, so white
// at alpha 20 becomes "rgba(255, 255, 255, 20)".
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

QFont Theme::textFont(int pixelSize, QFont::Weight weight)
{
    QFont font(textFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// If the product family is not available, Qt uses the substitute that registerFonts sets up.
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

// The result is a single UTF-16 unit, so an icon's code point must not exceed 0xFFFF. It needs
// iconFont to show as an icon.
QString Theme::glyph(MaterialIcon icon)
{
    return QString(QChar(char16_t(icon)));
}

void Theme::registerFonts(const QString &fontsFolder)
{
    // Registering a file twice would add a second copy of its family to the database.
    static QSet<QString> registered;
    // The canonical path resolves symbolic links, so two routes to one file count as the same
    // file. It is empty for a file that does not exist, which is then skipped. Only a successful
    // load is remembered, so a later call tries a failed file again.
    auto add = [](const QString &path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || registered.contains(canonical))
            return;
        if (QFontDatabase::addApplicationFont(canonical) >= 0)
            registered.insert(canonical);
    };
    const QDir dir(fontsFolder);
    // Only the folder itself is searched, not its subfolders, and sorting by name keeps the order
    // of registration stable.
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files)
        add(dir.filePath(file));
    add(kMaterialIconsFile);
    QFont::insertSubstitution(productFamily, productFallbackFamily);
}

// Roles not set here keep the value they have in a default-constructed palette.
QPalette Theme::darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, white);
    palette.setColor(QPalette::Base, panel);
    palette.setColor(QPalette::AlternateBase, background);
    // The value is read as alpha, red, green, blue: grey 97 at alpha 230, slightly see-through.
    // The tooltip rule in styleSheet uses the same value, so change both together.
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgba(0xE6616161));
    palette.setColor(QPalette::ToolTipText, white);
    palette.setColor(QPalette::PlaceholderText, greyLight);
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::ButtonText, white);
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::Highlight, blueAccent);
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, blueAccent);
    palette.setColor(QPalette::Light, greyDark);
    palette.setColor(QPalette::Midlight, greyDark);
    palette.setColor(QPalette::Mid, greyDark);
    palette.setColor(QPalette::Dark, background);
    palette.setColor(QPalette::Shadow, Qt::black);
    // The calls above set a role for all colour groups, disabled included. This loop must
    // therefore come after them to give disabled text its dimmer grey.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyDark.lighter(170));
    return palette;
}

QString Theme::styleSheet()
{
    // Buttons opt into a look through the "role" property: "text" for text buttons, "icon" for
    // icon-only buttons.
    return QStringLiteral(
               "QToolTip { color: %1; background-color: %2; border: none; border-radius: 4px;"
               " padding: 4px 8px; }\n"
               "QPushButton[role=\"text\"] { color: %3; background: transparent; border: none;"
               " border-radius: 8px; padding: 8px 12px; min-width: 40px; }\n"
               "QPushButton[role=\"text\"]:hover { background-color: %4; }\n"
               "QPushButton[role=\"text\"]:pressed { background-color: %5; }\n"
               "QPushButton[role=\"text\"]:focus { background-color: %4; }\n"
               "QToolButton[role=\"icon\"] { color: %1; background: transparent; border: none;"
               " border-radius: 24px; padding: 8px; }\n"
               "QToolButton[role=\"icon\"]:hover { background-color: %6; }\n"
               "QToolButton[role=\"icon\"]:pressed { background-color: %7; }\n"
               "QToolButton[role=\"icon\"]:focus { background-color: %6; }\n")
        .arg(rgba(white), rgba(QColor::fromRgba(0xE6616161)), rgba(blueAccent),
             rgba(QColor(31, 143, 255, 20)), rgba(QColor(31, 143, 255, 50)),
             rgba(QColor(255, 255, 255, 20)), rgba(QColor(255, 255, 255, 45)));
}

// The palette is set after the style because a style can bring a standard palette of its own. If
// Fusion cannot be created, the current style stays and the rest is still applied.
void Theme::apply(QApplication &application)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(darkPalette());
    QApplication::setFont(textFont(14));
    application.setStyleSheet(styleSheet());
}

} // namespace nodara
