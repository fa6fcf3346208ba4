#pragma once

#include "model/project_model.h"

#include <QtCore/QString>

namespace nodara {

// A project as a Markdown outline: the project's name as the top heading, then a second-level
// heading per node in ExportOrder with its body, goal, dates and duration, tags, links,
// prerequisites and its status in the plan (ready, blocked and by what, or done); last, the
// critical path as a numbered list. Where a cycle had to be broken, one plain line says at which
// node.
class MarkdownExporter {
public:
    static QString toMarkdown(const ProjectModel &project);

    // The text with every character Markdown could read as markup escaped, on one line.
    static QString escaped(QStringView text);
};

} // namespace nodara
