/*
 * Adds a clickable icon at the leading edge of a line edit and connects it to the field's focus.
 */
#include "shell/search_magnifier.h"

#include "shell/glyph_icon.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>

namespace nodara {

void addSearchMagnifier(QLineEdit &field, int pixelSize, const QColor &color)
{
    QAction *magnifier = field.addAction(glyphIcon(MaterialIcon::search, pixelSize, color),
                                         QLineEdit::LeadingPosition);
    magnifier->setText(QStringLiteral("Search"));
    // The field is also the connection's context object, so the captured pointer is not used after
    // the field is destroyed.
    QObject::connect(magnifier, &QAction::triggered, &field,
                     [field = &field] { field->setFocus(Qt::OtherFocusReason); });
}

} // namespace nodara
