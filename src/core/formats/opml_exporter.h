#pragma once

#include "model/project_model.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace nodara {

// A project as an OPML 2.0 outline, UTF-8: the project's name as the title, the nodes in
// ExportOrder, each nested under its first prerequisite (a node listed before that prerequisite
// to break a cycle stays at the top level). The outline's "text" is the title; "_note" holds the
// body, the labelled lines of NodeTextFields and the node's status ("Status: blocked — waiting
// for A"); "_status" the status word (ready, blocked or done); "category" the tags. Last comes
// the critical path: an outline "Critical path (N days)" with one child per node in order.
class OpmlExporter {
public:
    static QByteArray toOpml(const ProjectModel &project);

    // The text without the characters XML 1.0 does not allow.
    static QString xmlSafe(QStringView text);
};

} // namespace nodara
