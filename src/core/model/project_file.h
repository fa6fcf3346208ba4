#pragma once

#include "project_model.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <variant>

namespace nodara {

// The ".nodx" project file: one project as compact UTF-8 JSON, replaced atomically on save.
class ProjectFile {
public:
    static constexpr const char *extension = "nodx";
    static constexpr const char *typeLabel = "Nodara Project";

    // A project, or the reason its text cannot be read.
    using ReadResult = std::variant<ProjectModel, QString>;

    // Reads project file text: UTF-8, one JSON object, the reading rules of the records.
    static ReadResult parse(QByteArrayView bytes);
    // The same, parsing in place when the array has room for the parser's padding.
    static ReadResult parse(const QByteArray &bytes);
    // Reads a file; a missing or unreadable file gives its reason too.
    static ReadResult read(const QString &path);

    // The exact bytes of the file: compact, canonical key order, nothing before or after.
    static std::string serialize(const ProjectModel &project);

    // Replaces the file atomically (a crash or full disk leaves the old file or the new one).
    // Returns the error text, or nothing on success.
    static std::optional<QString> write(const QString &path, const ProjectModel &project);

private:
    // write() once the project is serialized.
    static std::optional<QString> writeBytes(const QString &path, std::string_view bytes);
};

} // namespace nodara
