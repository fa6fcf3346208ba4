#pragma once

#include "model/project_model.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <variant>

namespace nodara {

// Reads a JSON Canvas 1.0 document into a new project: text nodes become nodes (their text read
// by NodeTextFields::readCardText), file and link nodes become nodes whose links hold the path
// or URL, groups become comment boxes labelled with their text, edges become dependencies of
// the edge's toNode on its fromNode. A map reaching into negative coordinates is shifted so it
// starts at (40, 40); the canvas grows to hold the map.
class CanvasImporter {
public:
    // Room left around the map where the canvas must grow or the map is shifted.
    static constexpr double kMargin = 40;

    struct Result {
        ProjectModel project;
        // Unknown node types, unknown or unusable fields, edges to missing nodes, duplicates.
        int skipped = 0;
    };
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
