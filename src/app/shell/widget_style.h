#pragma once

#include "render/theme.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>

class QApplication;
class QLabel;
class QWidget;

namespace nodara {

// How the widgets wear the Theme: the dark palette, the application style sheet and the small
// helpers that colour a widget. Kept apart from Theme so that painting needs no Qt Widgets.
class WidgetStyle {
public:
    // A label of plain text in `font` and `color`.
    static QLabel *label(const QString &text, const QFont &font, const QColor &color,
                         QWidget *parent = nullptr);
    // The colour of a widget's text: its palette's WindowText.
    static void setTextColor(QWidget *widget, const QColor &color);
    // Fills the widget's background with `color` (its palette's Window) before it paints.
    static void fillBackground(QWidget *widget, const QColor &color);

    // `color` as a style sheet writes it, alpha included.
    static QString cssColor(const QColor &color);

    static QPalette darkPalette();
    static QString styleSheet();
    // The looks that controls opt into through their "role" property (part of styleSheet()).
    static QString controlRolesStyleSheet();
    // The editor's looks: "raised" buttons with an icon and a label (part of styleSheet()).
    static QString editorRolesStyleSheet();
    // The node editor's looks: tag "chip" buttons and the "dateBox" (part of styleSheet()).
    static QString formRolesStyleSheet();
    // The dark theme as the only theme: style, palette, default font and style sheet.
    static void apply(QApplication &application);
};

} // namespace nodara
