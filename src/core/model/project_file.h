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
    // The largest file read: anything above is refused before reading.
    static constexpr qint64 kMaxFileSize = qint64(1) << 30;

    // Reads a file; a missing or unreadable file gives its reason too, as does anything but a
    // regular file (a FIFO, a device, a socket: at once, never waiting) and a file above
    // kMaxFileSize. The file is read a chunk at a time, never held whole.
    static ReadResult read(const QString &path);
    // The same for a path in the file system's own bytes (QFile::encodeName), which need not be
    // valid UTF-8.
    static ReadResult readEncoded(const QByteArray &encodedPath);

    // The exact bytes of the file: compact, canonical key order, nothing before or after.
    static std::string serialize(const ProjectModel &project);

    // Replaces the file atomically (a crash or full disk leaves the old file or the new one),
    // with the data on the disk before the rename (see AtomicFile).
    // Returns the error text, or nothing on success.
    static std::optional<QString> write(const QString &path, const ProjectModel &project);
};

} // namespace nodara
