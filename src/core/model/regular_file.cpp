/*
 * Reads a whole file into memory on top of the platform's open and read. The loop fills the buffer
 * until a read returns 0, then trims it to what arrived; failures come back as a reason, thrown
 * ones included.
 */
#include "regular_file.h"

#include "json_parser.h"
#include "read_error.h"

#include <algorithm>
#include <new>

namespace nodara {

RegularFile::RegularFile(QString kind) : m_kind(std::move(kind)) {}

QString RegularFile::tooLarge(qint64 size) const
{
    return QStringLiteral("is too large to open (%1 bytes; %2 holds at most 1 GiB)")
        .arg(size)
        .arg(m_kind);
}

std::variant<QByteArray, QString> RegularFile::readAll(const QByteArray &encodedPath,
                                                       const QString &kind)
{
    RegularFile file(kind);
    if (std::optional<QString> reason = file.open(encodedPath))
        return *reason;
    try {
        QByteArray bytes;
        // The size at opening is a guess: the file may still change while it is read.
        qsizetype length = 0;
        // The extra byte lets a file of the expected size end without growing the buffer: for
        // 10000 bytes the second read asks for 1 and gets 0.
        bytes.resize(qsizetype(std::max<qint64>(file.size(), 4096)) + 1);
        for (;;) {
            // The length cannot reach the kMaxSize + 1 cap, because read throws first, so a
            // zero-byte read is never mistaken for the end.
            if (length == bytes.size())
                bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, kMaxSize + 1)));
            QString error;
            const qint64 got = file.read(bytes.data() + length, bytes.size() - length, &error);
            if (got < 0)
                return QStringLiteral("cannot be read: %1").arg(error);
            if (got == 0)
                break;
            length += qsizetype(got);
        }
        bytes.truncate(length);
        return bytes;
    } catch (const ReadError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QString::fromLatin1(JsonParser::kOutOfMemory);
    }
}

} // namespace nodara
