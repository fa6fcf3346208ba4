#pragma once

#include <QtCore/QString>

#include <optional>

// The rules for the names users give projects and for the file names suggested from them.
namespace nodara {

// The name a new project gets from the name field: the text trimmed of surrounding white space,
// or nothing when that leaves it empty.
std::optional<QString> validateProjectName(const QString &text);

// The new name for a rename: the trimmed text, or nothing when it is empty or equals the current
// name (the rename then changes nothing).
std::optional<QString> renamedProjectName(const QString &text, const QString &currentName);

// The file name offered by the save dialog: every space becomes "_" ("My Neural Network" gives
// "My_Neural_Network.nodx"). Characters no file system accepts ('/', '\\', ':', '*', '?', '"',
// '<', '>', '|' and control characters) become "_" as well, so the suggestion is always usable.
QString suggestedFileName(const QString &projectName);

} // namespace nodara
