/*
 * Opens and reads a file through the Win32 calls. Missing paths and folders are sorted out by
 * attributes before opening; the type and size are then taken from the open handle, which the
 * object keeps only if both are acceptable. Reads add to a running total that enforces the size
 * limit, and the destructor closes the handle.
 */
#include "regular_file.h"

#include "read_error.h"

#include <QtCore/QFile>

#include <algorithm>
#include <string>

#include <windows.h>

namespace nodara {

namespace {

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

QString cannotRead(DWORD error)
{
    return QStringLiteral("cannot be read: %1").arg(qt_error_string(int(error)));
}

// Why an open file of this type is not read, or nothing for a file on a disk.
std::optional<QString> notAFile(HANDLE file)
{
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return std::nullopt;
    case FILE_TYPE_PIPE:
        return QStringLiteral("is a pipe (FIFO), not a file");
    case FILE_TYPE_CHAR:
        return QStringLiteral("is a device, not a file");
    default:
        return QStringLiteral("is not a regular file");
    }
}

} // namespace

RegularFile::~RegularFile()
{
    if (handleOf(m_handle) != INVALID_HANDLE_VALUE)
        CloseHandle(handleOf(m_handle));
}

std::optional<QString> RegularFile::open(const QByteArray &encodedPath)
{
    const std::wstring path = QFile::decodeName(encodedPath).toStdWString();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Taken at once, since a later system call may replace the thread's last error.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return QStringLiteral("file not found");
        return cannotRead(error);
    }
    // CreateFileW without backup semantics fails on a folder with an access error, so the clearer
    // reason has to be given here.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("is a folder, not a file");

    // Others may go on writing, renaming or deleting the file while it is read, as on Unix.
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return cannotRead(GetLastError());
    std::optional<QString> reason = notAFile(file);
    LARGE_INTEGER size{};
    // The first reason found is kept: the size is asked only of a disk file, and compared only if
    // it could be read.
    if (!reason && !GetFileSizeEx(file, &size))
        reason = cannotRead(GetLastError());
    if (!reason && size.QuadPart > kMaxSize)
        reason = tooLarge(size.QuadPart);
    if (reason) {
        CloseHandle(file);
        return reason;
    }
    m_handle = reinterpret_cast<qintptr>(file);
    m_size = size.QuadPart;
    return std::nullopt;
}

qint64 RegularFile::read(char *buffer, qint64 size, QString *error)
{
    DWORD got = 0;
    // ReadFile counts in 32 bits. A larger request is cut to MAXDWORD and gives a short read, so
    // callers must go on until they get 0.
    const DWORD wanted = DWORD(std::min<qint64>(size, MAXDWORD));
    if (!ReadFile(handleOf(m_handle), buffer, wanted, &got, nullptr)) {
        *error = qt_error_string(int(GetLastError()));
        return -1;
    }
    if ((m_total += got) > kMaxSize)
        throw ReadError(tooLarge(m_total));
    return qint64(got);
}

} // namespace nodara
