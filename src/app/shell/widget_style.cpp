/*
 * Styles widgets in two ways: helpers that change the palette of one widget, and an
 * application-wide palette and style sheet. The sheet is joined from four parts, the common rules
 * in styleSheet and the control, editor and form roles, and apply installs it in one go. A widget
 * picks its rules through its class and its "role" property, so one role name can mean different
 * things for different classes, as "outlined" does for buttons and text fields.
 */
#include "shell/widget_style.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleFactory>

namespace nodara {

namespace {

// The alpha is written as an integer from 0 to 255 like the other channels, so white at alpha 45
// gives "rgba(255, 255, 255, 45)".
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Replaces the alpha instead of multiplying it, so any transparency the colour already had is
// lost.
QColor withAlpha(const QColor &color, int alpha)
{
    QColor result = color;
    result.setAlpha(alpha);
    return result;
}

} // namespace

// The text is fixed to plain format, because QLabel would otherwise detect markup and render a
// text such as "<b>x</b>" as bold instead of showing it as typed.
QLabel *WidgetStyle::label(const QString &text, const QFont &font, const QColor &color,
                           QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    result->setTextFormat(Qt::PlainText);
    setTextColor(result, color);
    return result;
}

// Changes only WindowText, the role QLabel draws its text with; a widget that draws with Text or
// ButtonText keeps its colour. The role is set for all colour groups, so a disabled label does not
// turn grey. A style sheet rule that sets a text colour for the widget takes precedence over this.
void WidgetStyle::setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Qt fills the widget with its background role, which is Window unless it has been changed, and
// does so only when automatic filling is on. Both steps are therefore needed. Child widgets
// inherit the changed palette role too.
void WidgetStyle::fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// Gives code outside this file the same colour notation as the style sheets built here.
QString WidgetStyle::cssColor(const QColor &color)
{
    return rgba(color);
}

// Window and Base separate the plain background from the panel colour used behind entry fields and
// lists. A role that is not set keeps its value from a default-constructed palette.
QPalette WidgetStyle::darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::background);
    palette.setColor(QPalette::WindowText, Theme::white);
    palette.setColor(QPalette::Base, Theme::panel);
    palette.setColor(QPalette::AlternateBase, Theme::background);
    palette.setColor(QPalette::ToolTipBase, Theme::tooltip);
    palette.setColor(QPalette::ToolTipText, Theme::white);
    palette.setColor(QPalette::PlaceholderText, Theme::greyLight);
    palette.setColor(QPalette::Text, Theme::white);
    palette.setColor(QPalette::Button, Theme::panel);
    palette.setColor(QPalette::ButtonText, Theme::white);
    palette.setColor(QPalette::BrightText, Theme::white);
    palette.setColor(QPalette::Highlight, Theme::blueAccent);
    palette.setColor(QPalette::HighlightedText, Theme::white);
    palette.setColor(QPalette::Link, Theme::blueAccent);
    palette.setColor(QPalette::Light, Theme::greyDark);
    palette.setColor(QPalette::Midlight, Theme::greyDark);
    palette.setColor(QPalette::Mid, Theme::greyDark);
    palette.setColor(QPalette::Dark, Theme::background);
    palette.setColor(QPalette::Shadow, Qt::black);
    // This has to follow the calls above, which set each role for every colour group and would
    // otherwise overwrite the disabled colours. The factor 170 makes the dark grey 1.7 times as
    // bright.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Theme::greyDark.lighter(170));
    return palette;
}

// The placeholders belong to the first literal alone, since its arg call runs before the other
// parts are appended. Those parts come with their own colours already filled in. The role is
// matched when a widget is polished, so set it before the widget is first shown, or polish the
// widget again after changing it.
QString WidgetStyle::styleSheet()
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
               .arg(rgba(Theme::white), rgba(Theme::tooltip), rgba(Theme::blueAccent),
                    rgba(withAlpha(Theme::blueAccent, 20)), rgba(withAlpha(Theme::blueAccent, 50)),
                    rgba(withAlpha(Theme::white, 20)), rgba(withAlpha(Theme::white, 45))) +
           controlRolesStyleSheet() + editorRolesStyleSheet() + formRolesStyleSheet();
}

namespace {

// `top` painted over the opaque `bottom`.
QColor over(const QColor &bottom, const QColor &top)
{
    // The share of `top` in the mix, from 0 to 1. White at alpha 20 has a share of about 0.078, so
    // a channel of 0.2 becomes 0.2 * 0.922 + 0.078, about 0.26. The result is opaque whatever the
    // alpha of `top`.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(bottom.redF() * (1 - a) + top.redF() * a),
                            float(bottom.greenF() * (1 - a) + top.greenF() * a),
                            float(bottom.blueF() * (1 - a) + top.blueF() * a));
}

} // namespace

// Joins three literals, each with an arg call of its own, so the numbering starts again in each:
// %2 is the purple of filled buttons in the first, the panel colour in the second and the divider
// colour in the third. A new colour needs the next free number and a matching argument within the
// same literal.
QString WidgetStyle::controlRolesStyleSheet()
{
    // Roles: "filled" and "outlined" buttons with an icon, "dangerText" for destructive dialog
    // actions; "search", "underline" and "outlined" text fields; "card", "tablePanel" and
    // "dialog" surfaces; a "data" table; "popup" menus and the "status" drop-down's list.
    const QColor hover = withAlpha(Theme::white, 20);
    // Borders and paddings are balanced so that sizes match. An outlined button's 1 pixel border
    // and 9 pixel padding equal the 10 pixels of a filled one. An underlined field has 1 + 7
    // pixels at the bottom and 2 + 6 with focus; an outlined field has 1 + 12 and then 2 + 11.
    // Changing one number alone would make the text shift when focus arrives. The hover colour is
    // used see-through for buttons and menus' opaque equivalent is mixed by over.
    return QStringLiteral(
               "QPushButton[role=\"filled\"] { color: %1; background-color: %2; border: none;"
               " border-radius: 12px; padding: 10px 20px; }\n"
               "QPushButton[role=\"filled\"]:hover { background-color: %3; }\n"
               "QPushButton[role=\"filled\"]:pressed { background-color: %4; }\n"
               "QPushButton[role=\"outlined\"] { color: %1; background: transparent;"
               " border: 1px solid %5; border-radius: 12px; padding: 9px 19px; }\n"
               "QPushButton[role=\"outlined\"]:hover { background-color: %6; }\n"
               "QPushButton[role=\"outlined\"]:pressed { background-color: %7; }\n"
               "QPushButton[role=\"dangerText\"] { color: %8; background: transparent;"
               " border: none; border-radius: 8px; padding: 8px 12px; min-width: 40px; }\n"
               "QPushButton[role=\"dangerText\"]:hover { background-color: %9; }\n")
               .arg(rgba(Theme::white), rgba(Theme::deepPurple),
                    rgba(Theme::deepPurple.lighter(115)), rgba(Theme::deepPurple.darker(115)),
                    rgba(Theme::grey), rgba(hover), rgba(withAlpha(Theme::white, 45)),
                    rgba(Theme::red), rgba(withAlpha(Theme::red, 25))) +
           QStringLiteral(
               "QLineEdit[role=\"search\"] { color: %1; background-color: %2; border: none;"
               " border-radius: 20px; padding: 0px 16px 0px 4px; min-height: 40px;"
               " max-height: 40px; }\n"
               "QLineEdit[role=\"underline\"] { color: %1; background: transparent; border: none;"
               " border-bottom: 1px solid %3; padding: 8px 0px 7px 0px; }\n"
               "QLineEdit[role=\"underline\"]:focus { border-bottom: 2px solid %4;"
               " padding-bottom: 6px; }\n"
               "QLineEdit[role=\"outlined\"] { color: %1; background: transparent;"
               " border: 1px solid %3; border-radius: 4px; padding: 12px; }\n"
               "QLineEdit[role=\"outlined\"]:focus { border: 2px solid %4; padding: 11px; }\n"
               "QFrame[role=\"card\"] { background-color: %2; border: none;"
               " border-radius: 12px; }\n"
               "QFrame[role=\"tablePanel\"] { background-color: %2; border: none;"
               " border-radius: 20px; }\n"
               "QFrame[role=\"dialog\"] { background-color: %2; border: 1px solid %5;"
               " border-radius: 16px; }\n")
               .arg(rgba(Theme::white), rgba(Theme::panel), rgba(Theme::grey),
                    rgba(Theme::blueAccent), rgba(Theme::divider)) +
           QStringLiteral(
               "QTableWidget[role=\"data\"] { color: %1; background: transparent; border: none;"
               " gridline-color: transparent; outline: none; }\n"
               // The style adds 3 pixels before an item's text: items and headers start at 24.
               "QTableWidget[role=\"data\"]::item { border: none; border-bottom: 1px solid %2;"
               " padding-left: 21px; padding-right: 8px; }\n"
               "QTableWidget[role=\"data\"] QHeaderView { background: transparent;"
               " border: none; }\n"
               "QTableWidget[role=\"data\"] QHeaderView::section { color: %1;"
               " background: transparent; border: none; border-bottom: 1px solid %2;"
               " padding-left: 24px; padding-right: 8px; }\n"
               "QMenu[role=\"popup\"] { color: %1; background-color: %3; border: 1px solid %2;"
               " border-radius: 8px; padding: 6px 0px; }\n"
               "QMenu[role=\"popup\"]::item { padding: 8px 32px 8px 20px; }\n"
               "QMenu[role=\"popup\"]::item:selected { background-color: %4; }\n"
               // The highlight covers the whole entry, its coloured dot included. It is opaque:
               // the entry and its text are highlighted one over the other.
               "QComboBox[role=\"status\"] QAbstractItemView { color: %1;"
               " background-color: %3; border: 1px solid %2; outline: none;"
               " show-decoration-selected: 1; selection-background-color: %4;"
               " selection-color: %1; padding: 4px 0px; }\n"
               "QComboBox[role=\"status\"] QAbstractItemView::item { min-height: 36px;"
               " padding: 0px 16px 0px 8px; }\n")
               .arg(rgba(Theme::white), rgba(Theme::divider), rgba(Theme::panel.lighter(120)),
                    rgba(over(Theme::panel.lighter(120), hover)));
}

// The hover, focus and pressed shades are derived from the panel colour, so changing that colour
// moves them along with it. For a panel whose HSV value is 40, the factor 135 gives 54 for hover
// and focus, and 170 gives 68 for pressed.
QString WidgetStyle::editorRolesStyleSheet()
{
    return QStringLiteral(
               "QPushButton[role=\"raised\"] { color: %1; background-color: %2; border: none;"
               " border-radius: 8px; padding: 8px 14px; }\n"
               "QPushButton[role=\"raised\"]:hover { background-color: %3; }\n"
               "QPushButton[role=\"raised\"]:pressed { background-color: %4; }\n"
               "QPushButton[role=\"raised\"]:focus { background-color: %3; }\n")
        .arg(rgba(Theme::white), rgba(Theme::panel), rgba(Theme::panel.lighter(135)),
             rgba(Theme::panel.lighter(170)));
}

// The order of the chip rules matters: hover and checked are equally specific, so the later one
// wins and a checked chip keeps its blue fill under the pointer. For a dateBox the accent changes
// only the border and hover only the background, so both can show at once. After changing "accent"
// on a visible button, polish it again, because Qt does not re-evaluate property selectors by
// itself.
QString WidgetStyle::formRolesStyleSheet()
{
    // A dateBox's "accent" property is true while it shows a complete range.
    return QStringLiteral(
               "QPushButton[role=\"chip\"] { color: %1; background: transparent;"
               " border: 1px solid %2; border-radius: 8px; padding: 4px 10px; }\n"
               "QPushButton[role=\"chip\"]:hover { background-color: %3; }\n"
               "QPushButton[role=\"chip\"]:checked { background-color: %4; border-color: %5; }\n"
               "QPushButton[role=\"dateBox\"] { color: %1; background: transparent;"
               " border: 1px solid %2; border-radius: 8px; padding: 0px; text-align: left; }\n"
               "QPushButton[role=\"dateBox\"][accent=\"true\"] { border-color: %5; }\n"
               "QPushButton[role=\"dateBox\"]:hover { background-color: %3; }\n")
        .arg(rgba(Theme::white), rgba(Theme::grey), rgba(withAlpha(Theme::white, 20)),
             rgba(withAlpha(Theme::blueAccent, 60)), rgba(Theme::blueAccent));
}

// Setting the style sheet replaces the application's previous one, which is why all role rules are
// joined into one string. The palette follows the style, since a style can bring a standard
// palette of its own.
void WidgetStyle::apply(QApplication &application)
{
    // create returns null for a style it does not know, in which case the current style stays.
    // setStyle takes ownership of the new object.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(darkPalette());
    QApplication::setFont(Theme::textFont(14));
    application.setStyleSheet(styleSheet());
}

} // namespace nodara
