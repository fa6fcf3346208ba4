#include "atomic_file.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <string>

#include <windows.h>

namespace nodara {

namespace {

QString errorText(DWORD error)
{
    return qt_error_string(int(error));
}

// Writes everything, through short writes.
bool writeAll(HANDLE file, std::string_view bytes)
{
    const char *data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

// The temporary sibling is written, flushed (FlushFileBuffers) and moved over the file with
// write-through, so that the rename reaches the disk before it returns. Unlike on Unix, an
// earlier crash's temporary siblings are left where they are.
std::optional<QString> AtomicFile::replace(const QString &path, std::string_view bytes)
{
    const std::wstring target = QFileInfo(path).absoluteFilePath().toStdWString();
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target + QString::fromLatin1(randomSuffix()).toStdWString();
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return errorText(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return errorText(ERROR_FILE_EXISTS);

    auto fail = [&](const QString &reason) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return std::optional<QString>(reason);
    };
    if (!writeAll(file, bytes))
        return fail(errorText(GetLastError()));
    // The rename may only make the new content visible once it is on the disk.
    if (!FlushFileBuffers(file)) {
        return fail(
            QStringLiteral("could not be written to the disk: %1").arg(errorText(GetLastError())));
    }
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return fail(errorText(GetLastError()));
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail(errorText(GetLastError()));
    }
    return std::nullopt;
}

} // namespace nodara
