#pragma once

#include "model/project_model.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <variant>

namespace nodara {

// Reads a JSON Canvas 1.0 document into a new project: text nodes become nodes (their text read
// by NodeTextFields::readCardText), file and link nodes become nodes whose links hold the path
// or URL, groups become comment boxes labelled with their text, edges become dependencies of
// the edge's toNode on its fromNode. A map reaching into negative coordinates is shifted, all of
// it by the same amount, just far enough that its least coordinate lies on the canvas's edge;
// the canvas grows to hold the map.
class CanvasImporter {
public:
    // Room left beyond the map's right and bottom where the canvas must grow.
    static constexpr double kMargin = 40;

    struct Result {
        ProjectModel project;
        // Unknown node types, unknown or unusable fields, edges to missing nodes, duplicates.
        int skipped = 0;
        // How far the whole map was moved to lie inside the canvas (never negative).
        QPointF shift;
    };
    // What the import's banner adds when the map was moved, such as "Moved the map 21 units
    // down to fit the canvas."; empty when it was not.
    static QString shiftText(QPointF shift);
    // The project, or why the text is not a JSON Canvas that can be read.
    using ImportResult = std::variant<Result, QString>;

    static ImportResult import(QByteArrayView json, const QString &projectName);
    // Reads a .canvas file with the checks and limits of opening a project file (a regular
    // file, at most ProjectFile::kMaxFileSize) and imports it, named after the file's base name.
    static ImportResult importFile(const QString &path);
    // The same for a path in the file system's own bytes (QFile::encodeName), which need not be
    // valid UTF-8.
    static ImportResult importEncoded(const QByteArray &encodedPath);
};

} // namespace nodara
