#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <cstdlib>
#include <functional>

namespace nodara {

// The text of a JSON document as a window that moves forward: either the whole text in memory,
// or a file read a chunk at a time so that only the part still needed stays in memory. A leading
// UTF-8 byte-order mark is dropped (offsets count from after it), and every byte is checked as
// UTF-8 as soon as it arrives: ReadError "not valid UTF-8 (at byte N)".
class JsonSource {
public:
    // Reads up to `size` bytes into `buffer`: the count, 0 at the end, or -1 with the reason.
    using ReadFunction = std::function<qint64(char *buffer, qint64 size, QString *error)>;

    // The whole text; `capacity` counts the readable bytes from its start, padding included.
    JsonSource(QByteArrayView text, qsizetype capacity);
    // Text read through `read` in chunks of about `chunkSize` bytes.
    JsonSource(ReadFunction read, qsizetype chunkSize);
    ~JsonSource();
    JsonSource(const JsonSource &) = delete;
    JsonSource &operator=(const JsonSource &) = delete;

    // The window: bytes from offset base() up to end().
    const char *begin() const { return m_data; }
    const char *end() const { return m_data + m_size; }
    qint64 base() const { return m_base; }
    qint64 offsetOf(const char *position) const { return m_base + (position - m_data); }
    const char *at(qint64 offset) const { return m_data + (offset - m_base); }
    // Readable bytes after `position`, beyond the end of the window included.
    qsizetype roomAfter(const char *position) const { return m_capacity - (position - m_data); }

    // Moves more text into the window, keeping the bytes from offset `keepFrom` on (pointers
    // into the window become invalid). False at the end of the text. Throws ReadError.
    bool fill(qint64 keepFrom);

private:
    void checkUtf8(bool atEnd);

    ReadFunction m_read;
    qsizetype m_chunkSize = 0;
    char *m_buffer = nullptr; // owned when reading in chunks
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    qint64 m_base = 0;
    // Bytes of the window checked as UTF-8 (whole characters only).
    qsizetype m_checked = 0;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace nodara
