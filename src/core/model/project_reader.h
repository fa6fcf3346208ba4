#pragma once

#include "json_source.h"
#include "project_model.h"

#include <QtCore/QString>

#include <variant>

namespace nodara {

// Reads a project from JSON text a piece at a time: the text is checked as it goes by, and only
// the top-level fields and one element of "nodes", "commentBoxes" or "tags" at a time are parsed,
// so that reading needs the project, a window of the text and one element's parse, never a
// parse of the whole document. The result and every error text are those of parsing the whole
// document and reading it with ProjectModel::fromJson: bad UTF-8 anywhere first, then a syntax
// error, then the records' errors in the order fromJson reads the fields.
class ProjectReader {
public:
    using Result = std::variant<ProjectModel, QString>;

    static Result read(JsonSource &source);
};

} // namespace nodara
