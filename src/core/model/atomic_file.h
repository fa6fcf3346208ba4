#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <string_view>

namespace nodara {

// Replacing a file so that a crash, a kill or a full disk leaves either the old file or the new
// one: the bytes go to a temporary sibling "NAME.XXXXXX", are flushed to the disk (a failed flush
// fails the write and leaves the old file as it was), the sibling is renamed over the file and
// the folder is flushed so that the new name lasts. Temporary siblings of the same file left by
// an earlier crash are removed first. Safe to call from any thread.
class AtomicFile {
public:
    // Returns the error text, or nothing on success.
    static std::optional<QString> write(const QString &path, std::string_view bytes);

    // True when `name` is a temporary sibling of `fileName`: the name, a dot and six letters or
    // digits (the pattern QSaveFile uses too).
    static bool isTemporaryName(QByteArrayView name, QByteArrayView fileName);

private:
    static constexpr qsizetype kSuffixLength = 6;

    // A temporary sibling's suffix: a dot and six random letters.
    static QByteArray randomSuffix();
    // The platform's part (atomic_file_unix.cpp, atomic_file_win.cpp): writes `bytes` to a
    // temporary sibling of the final `path`, flushes it and renames it over the file.
    static std::optional<QString> replace(const QString &path, std::string_view bytes);
};

} // namespace nodara
