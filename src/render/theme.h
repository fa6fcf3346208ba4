#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

namespace nodara {

// Glyphs of the Material Icons font, by code point.
enum class MaterialIcon : char16_t {
    checkCircle = 0xe86c,
    error = 0xe000,
    sentimentSatisfied = 0xe813,
    linkOff = 0xe16f,
    warning = 0xe002,
    arrowBack = 0xe5c4,
    add = 0xe145,
    upload = 0xf09b,
    accessTime = 0xe192,
    sortByAlpha = 0xe053,
    search = 0xe8b6,
    layers = 0xe53b,
    moreVert = 0xe5d4,
    folderOpen = 0xe2c8,
    check = 0xe5ca,
    arrowDropDown = 0xe5c5,
    // The editor's top bar
    save = 0xe161,
    exitToApp = 0xe879,
    nearMe = 0xe569,
    panTool = 0xe925,
    editNote = 0xe745,
    formatPaint = 0xe243,
    map = 0xe55b,
    palette = 0xe40a,
    accountTree = 0xe97a,
    // The node card: link rows and the timeline badge (the font has no outlined timer).
    link = 0xe157,
    insertDriveFile = 0xe24d,
    folder = 0xe2c7,
    timer = 0xe425,
    // The node editor: the date range box, its clear button and a link row's remove button.
    dateRange = 0xe916,
    close = 0xe5cd,
    // The node detail view
    edit = 0xe3c9,
    deleteBin = 0xe872,
    calendarToday = 0xe935,
    task = 0xf075,
    // Comment boxes: resize.
    dragHandle = 0xe25d,
    // The side bar's sort toggle while the list keeps the store's order.
    list = 0xe896,
    // The zoom controls.
    zoomOut = 0xe900,
    zoomIn = 0xe8ff,
    fitScreen = 0xea10,
};

// The application's look in one place: its colours, font roles and icon glyphs. Nothing else
// names a colour or a font family. Painting needs only this (Qt Gui); how widgets wear it, the
// palette and the style sheets, is the shell's WidgetStyle.
class Theme {
public:
    // Surfaces
    static inline const QColor background = QColor::fromRgba(0xFF0F1013);
    static inline const QColor panel = QColor::fromRgba(0xFF1C1F26);
    // Accents: selection and timeline, and controls
    static inline const QColor cyanAccent = QColor::fromRgba(0xFF00E5FF);
    static inline const QColor blueAccent = QColor::fromRgba(0xFF1F8FFF);
    static inline const QColor indigo = QColor::fromRgba(0xFF3F51B5);
    static inline const QColor indigoAccent = QColor::fromRgba(0xFF536DFE);
    // Greys
    static inline const QColor greyDark = QColor::fromRgba(0xFF424242);
    static inline const QColor greyLight = QColor::fromRgba(0xFFBDBDBD);
    static inline const QColor white = QColor::fromRgba(0xFFFFFFFF);
    static inline const QColor grey = QColor::fromRgba(0xFF9E9E9E);
    // White at 70 % and 10 %: a card's body text; the canvas grid's lines and a card's tag chips.
    static inline const QColor white70 = QColor::fromRgba(0xB3FFFFFF);
    static inline const QColor white10 = QColor::fromRgba(0x1AFFFFFF);
    // White at 24 %: a comment box's controls.
    static inline const QColor white24 = QColor::fromRgba(0x3DFFFFFF);
    // A comment box's footer border.
    static inline const QColor greyPale = QColor::fromRgba(0xFFE0E0E0);
    // The node card's done mark, web addresses and folders.
    static inline const QColor green = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor lightBlue = QColor::fromRgba(0xFF40C4FF);
    static inline const QColor orange = QColor::fromRgba(0xFFFFAB40);
    // The "create" buttons and the destructive actions.
    static inline const QColor deepPurple = QColor::fromRgba(0xFF673AB7);
    static inline const QColor red = QColor::fromRgba(0xFFF44336);
    // The node colours the node editor offers besides indigo and red (Material's primaries;
    // `orange` above is the lighter accent shade).
    static inline const QColor deepPurpleAccent = QColor::fromRgba(0xFF7C4DFF);
    static inline const QColor teal = QColor::fromRgba(0xFF009688);
    static inline const QColor blueGrey = QColor::fromRgba(0xFF607D8B);
    static inline const QColor orangePrimary = QColor::fromRgba(0xFFFF9800);
    static inline const QColor pink = QColor::fromRgba(0xFFE91E63);
    static inline const QColor brown = QColor::fromRgba(0xFF795548);
    // Hairlines between rows and around outlined controls.
    static inline const QColor divider = QColor::fromRgba(0x1FFFFFFF);
    // The banner's fill and the modal backdrop: black at 87 % and 54 %.
    static inline const QColor black87 = QColor::fromRgba(0xDE000000);
    static inline const QColor black54 = QColor::fromRgba(0x8A000000);
    // The floating panels over the canvas (zoom controls, minimap): their box and its border.
    static inline const QColor black30 = QColor::fromRgba(0x4D000000);
    static inline const QColor white30 = QColor::fromRgba(0x4DFFFFFF);
    // Dark text on a banner, for the one message that asks for it.
    static inline const QColor bannerDarkText = QColor::fromRgba(0xDD000000);
    // The detail view's timeline box: the timeline cyan, faint.
    static inline const QColor cyanTint = QColor::fromRgba(0x1A00E5FF);
    static inline const QColor tooltip = QColor::fromRgba(0xE6616161);
    // The context menu's box, and an entry while hovered (white at 8 %) and pressed (16 %).
    static inline const QColor menuFill = QColor::fromRgba(0xFF2D2D2D);
    static inline const QColor menuHover = QColor::fromRgba(0x14FFFFFF);
    static inline const QColor menuPressed = QColor::fromRgba(0x29FFFFFF);
    // The canvas's colour until the user picks another.
    static inline const QColor defaultCanvas = background;
    // A done card's fill, laid over the canvas by multiplying.
    static inline const QColor doneCardFill = QColor::fromRgba(0x32000000);
    // The editor's side bar: its cards' fill (white at 3 %), the unchosen status options' text
    // (60 %), the status strip's and the neutral duration box's fill (alpha 12), the chosen
    // status option (blue at alpha 200), the duration box while it filters (cyan at alpha 25
    // and 100) and the resize handle (white at alpha 50, cyan at 150 while hovered).
    static inline const QColor white3 = QColor::fromRgba(0x08FFFFFF);
    static inline const QColor white60 = QColor::fromRgba(0x99FFFFFF);
    static inline const QColor whiteAlpha12 = QColor::fromRgba(0x0CFFFFFF);
    static inline const QColor chosenOption = QColor::fromRgba(0xC81F8FFF);
    static inline const QColor filterActiveFill = QColor::fromRgba(0x1900E5FF);
    static inline const QColor filterActiveBorder = QColor::fromRgba(0x6400E5FF);
    static inline const QColor handle = QColor::fromRgba(0x32FFFFFF);
    static inline const QColor handleHovered = QColor::fromRgba(0x9600E5FF);

    // A colour as the user sees it offered: with its name.
    struct NamedColor {
        QString name;
        QColor color;
    };
    // The canvas backgrounds the user can choose from, in the order offered.
    static const QList<NamedColor> &canvasPalette();

    // Font families. "Black Future" is the product word's font; it resolves to the bundled
    // Orbitron through a font substitution set up by registerFonts().
    static inline const QString textFamily = QStringLiteral("Plus Jakarta Sans");
    static inline const QString productFamily = QStringLiteral("Black Future");
    static inline const QString productFallbackFamily = QStringLiteral("Orbitron");
    static inline const QString iconFamily = QStringLiteral("Material Icons");

    // Text in Plus Jakarta Sans; sizes are logical pixels.
    static QFont textFont(int pixelSize, QFont::Weight weight = QFont::Normal);
    // The product word.
    static QFont productFont(int pixelSize, QFont::Weight weight = QFont::Bold);
    static QFont iconFont(int pixelSize);
    // The text that draws `icon` in iconFont().
    static QString glyph(MaterialIcon icon);

    // Registers every .ttf in `fontsFolder` and the system's Material Icons font, and maps
    // "Black Future" to Orbitron. Missing files are skipped: text then falls back to the
    // system's fonts.
    static void registerFonts(const QString &fontsFolder);
};

} // namespace nodara
