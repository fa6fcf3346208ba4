/*
 * Keeps a stretch of JSON text in memory and moves it forward on request, dropping bytes at the
 * front and reading more at the back. Text handed over whole is checked in the constructor and
 * counts as ended, so fill() has nothing to add; with a read function nothing is loaded until the
 * first fill(). m_base is the offset of the window's first byte, and m_checked marks how far
 * checkUtf8() has got.
 */
#include "json_source.h"

#include "json_parser.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nodara {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Room kept after the text, because simdjson may read this many bytes past its end.
constexpr qsizetype kPadding = qsizetype(simdjson::SIMDJSON_PADDING);

bool startsWithBom(const char *data, qsizetype size)
{
    return size >= qsizetype(kUtf8Bom.size()) &&
           std::memcmp(data, kUtf8Bom.data(), kUtf8Bom.size()) == 0;
}

} // namespace

JsonSource::JsonSource(QByteArrayView text, qsizetype capacity)
    : m_data(text.data()), m_size(text.size()), m_capacity(capacity), m_started(true),
      m_ended(true)
{
    // Editors on Windows like to add a byte-order mark; it is not part of the JSON text.
    if (startsWithBom(m_data, m_size)) {
        m_data += kUtf8Bom.size();
        m_size -= qsizetype(kUtf8Bom.size());
        m_capacity -= qsizetype(kUtf8Bom.size());
    }
    checkUtf8(true);
}

// The floor of 64 keeps half a chunk above zero: at 1, fill() would see no need to grow a full
// window, ask for zero bytes and take the answer as the end.
JsonSource::JsonSource(ReadFunction read, qsizetype chunkSize)
    : m_read(std::move(read)), m_chunkSize(std::max<qsizetype>(chunkSize, 64))
{
}

JsonSource::~JsonSource()
{
    std::free(m_buffer);
}

bool JsonSource::fill(qint64 keepFrom)
{
    if (m_ended)
        return false;

    // Bytes not yet checked as UTF-8 (the start of a cut character) stay too.
    const qsizetype drop = qsizetype(std::clamp<qint64>(keepFrom - m_base, 0, m_checked));
    if (drop > 0) {
        std::memmove(m_buffer, m_buffer + drop, size_t(m_size - drop));
        m_size -= drop;
        m_checked -= drop;
        m_base += drop;
    }
    const qsizetype oldSize = m_size;
    for (;;) {
        // A value longer than the window makes it grow (realloc moves large blocks by remapping).
        if (m_capacity - kPadding - m_size < m_chunkSize / 2) {
            const qsizetype capacity =
                m_size + std::max(m_size / 2, m_chunkSize) + kPadding;
            char *grown = static_cast<char *>(std::realloc(m_buffer, size_t(capacity)));
            if (!grown)
                throw std::bad_alloc();
            // Taken over only after the null test, so the destructor still frees the old block
            // when realloc fails.
            m_buffer = grown;
            m_data = grown;
            m_capacity = capacity;
        }
        QString error;
        const qint64 got = m_read(m_buffer + m_size, m_capacity - kPadding - m_size, &error);
        if (got < 0)
            throw ReadError(QStringLiteral("cannot be read: %1").arg(error));
        if (got == 0) {
            m_ended = true;
            m_started = true;
            checkUtf8(true);
            // Bytes held back on earlier turns of this loop, such as a two-byte text too short to
            // test for the mark, still count as new.
            return m_size > oldSize;
        }
        m_size += qsizetype(got);
        if (!m_started) {
            if (m_size < qsizetype(kUtf8Bom.size()))
                continue;
            m_started = true;
            if (startsWithBom(m_buffer, m_size)) {
                m_size -= qsizetype(kUtf8Bom.size());
                std::memmove(m_buffer, m_buffer + kUtf8Bom.size(), size_t(m_size));
                if (m_size == 0)
                    continue;
            }
        }
        checkUtf8(false);
        return true;
    }
}

void JsonSource::checkUtf8(bool atEnd)
{
    const auto *data = reinterpret_cast<const unsigned char *>(m_data);
    qsizetype to = m_size;
    if (!atEnd) {
        // A character cut by the end of the chunk is checked once the rest of it has come.
        for (qsizetype back = 1; back <= 3 && to - back >= m_checked; ++back) {
            const unsigned char c = data[to - back];
            if ((c & 0xC0) == 0x80)
                continue;
            // With a chunk ending in E2 82, the lead byte is found at back 2 and announces 3
            // bytes, so both wait for the next fill().
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back)
                to -= back;
            break;
        }
    }
    const char *from = m_data + m_checked;
    if (!simdjson::validate_utf8(from, size_t(to - m_checked))) {
        const qsizetype bad = JsonParser::firstInvalidUtf8(QByteArrayView(from, to - m_checked));
        throw ReadError(QStringLiteral("not valid UTF-8 (at byte %1)")
                            .arg(m_base + m_checked + std::max<qsizetype>(bad, 0)));
    }
    m_checked = to;
}

} // namespace nodara
