#pragma once

#include "json_source.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

namespace nodara {

// Checks JSON text as strictly as the simdjson parser does (the grammar, escapes and surrogate
// pairs, no control characters in strings, integers within 64 bits, finite numbers, at most 1024
// levels of nesting) while it moves through a JsonSource, so that a document of any size is
// checked with only its window in memory. Errors are those Qt's JSON parser reports, in its
// words and at its byte; a fault that parser lets through is reported at its own byte when
// nothing later in the text is one Qt's parser sees.
// The text is known to be UTF-8 already (JsonSource checks it).
//
// Objects and arrays can be walked one member or element at a time (nextMember, nextElement),
// so that the caller can take each value's text (textFrom) while the scanner checks it.
class JsonScanner {
public:
    // Thrown on the first syntax error.
    struct SyntaxError {
        const char *reason;
        qint64 offset;
        QString message() const;
    };

    explicit JsonScanner(JsonSource &source);

    // Moves to the document's value and returns its first byte. Throws "the text is empty".
    char beginDocument();
    // After the document's value: only spaces may follow.
    void endDocument();

    // Checks the value at the position (which must be its first byte) and moves past it.
    void skipValue() { value(true); }
    // The same for the document's value, up to the end of the text.
    void skipDocument();
    // A fault only a strict parser sees has been passed over: the document fails at its end,
    // unless a fault Qt's parser sees too comes first (that one is reported, as Qt would).
    bool hasFault() const { return m_fault.has_value(); }
    // The first byte of the value at the position.
    char peek() const { return *m_cur; }

    // Enters the object or array at the position.
    void openContainer();
    // Moves to the next member of the entered object; false after its closing brace.
    bool nextMember(bool first);
    // The member's key as written (escapes kept), and moves to its value. The view is valid
    // until the scanner moves on.
    QByteArrayView key();
    // Moves to the next element of the entered array; false after its closing bracket.
    bool nextElement(bool first);

    // The offset of the position, in the text after a byte-order mark.
    qint64 offset() const { return m_source.offsetOf(m_cur); }
    // The text from `start` to the position; valid until the scanner moves on.
    QByteArrayView textFrom(qint64 start) const
    {
        return QByteArrayView(m_source.at(start), m_cur - m_source.at(start));
    }
    // Readable bytes from `start` on, counting the padding after the window.
    qsizetype roomFrom(qint64 start) const { return m_source.roomAfter(m_source.at(start)); }

    // While one lives, the text from the position it was made at stays in the window.
    class Keep {
    public:
        explicit Keep(JsonScanner &scanner);
        ~Keep() { m_scanner.m_keep = m_previous; }
        Keep(const Keep &) = delete;
        Keep &operator=(const Keep &) = delete;

    private:
        JsonScanner &m_scanner;
        qint64 m_previous;
    };

private:
    [[noreturn]] void fail(const char *reason, qint64 offset);
    void strictFault(const char *reason, qint64 offset);

    // Moves more text in; false at the end. Pointers into the window become invalid.
    bool more();
    // At least `count` bytes from the position are in the window; false if the text ends first.
    bool ensure(qsizetype count);
    // Skips spaces; false at the end of the text.
    bool skipSpace();
    // The next token byte after spaces, consumed; 0 at the end of the text.
    char nextToken();

    void value(bool inContainer);
    void string(bool inContainer);
    void escape(bool afterEscape);
    void literal(const char *word, qsizetype length, bool inContainer);
    void number(bool inContainer);
    void closeContainer() { --m_depth; }

    JsonSource &m_source;
    const char *m_cur;
    const char *m_end;
    qint64 m_keep = -1;
    int m_depth = 0;
    // The first fault only a strict parser sees, and the first only Qt's parser sees.
    std::optional<SyntaxError> m_fault;
    std::optional<SyntaxError> m_laxFault;
};

} // namespace nodara
