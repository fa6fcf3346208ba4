#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <variant>

namespace nodara {

// A file opened for reading with the checks every file Nodara opens gets: only a regular file
// (a folder, FIFO, device or socket is refused at once, never waited for), at most kMaxSize
// bytes, and a short reason for anything that cannot be read ("file not found", ...). The
// reasons name the kind of file being opened where that matters ("a project file").
class RegularFile {
public:
    // The largest file read: anything above is refused before reading, and a file that grows
    // past it while it is read is refused too.
    static constexpr qint64 kMaxSize = qint64(1) << 30;

    // `kind` names the file in the reason for refusing a file too large, e.g. "a project file".
    explicit RegularFile(QString kind);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    // Opens a path in the file system's own bytes (QFile::encodeName). Returns the reason it
    // cannot be read, or nothing.
    std::optional<QString> open(const QByteArray &encodedPath);
    // The size the open file had when it was opened.
    qint64 size() const { return m_size; }
    // Reads up to `size` bytes: the count, 0 at the end, or -1 with the reason in `error`.
    // Throws ReadError when the file has grown past kMaxSize.
    qint64 read(char *buffer, qint64 size, QString *error);

    // The whole file, or the reason it cannot be read.
    static std::variant<QByteArray, QString> readAll(const QByteArray &encodedPath,
                                                     const QString &kind);

    // The reason a file of `size` bytes is refused.
    QString tooLarge(qint64 size) const;

private:
    QString m_kind;
    qint64 m_size = 0;
    qint64 m_total = 0;
    // The open file: a descriptor on Unix, a HANDLE on Windows; -1 (INVALID_HANDLE_VALUE
    // there) while none is open. The platform's calls are in regular_file_unix.cpp and
    // regular_file_win.cpp.
    qintptr m_handle = -1;
};

} // namespace nodara
