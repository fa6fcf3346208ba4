#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

namespace nodara {

// Breaks `text` into lines of at most `width` (at word boundaries, or anywhere in a word longer
// than a line); with `maxLines` > 0, the last kept line ends in an ellipsis when text was cut.
// Always at least one line, empty for an empty text.
QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines = 0);
// The number of lines wrapText gives, without making them: for measuring.
int wrappedLineCount(const QString &text, const QFont &font, qreal width, int maxLines = 0);

} // namespace nodara
