/*
 * Checks JSON text piece by piece, without building values, against both simdjson's strict rules
 * and those of Qt's parser. The bytes from m_cur to m_end are a window that more() refills from
 * the source; positions that must outlast a refill are absolute offsets, and a Keep holds the
 * bytes they refer to. A fault both parsers refuse throws through fail(), while one that only the
 * strict or only Qt's parser sees is stored in m_fault or m_laxFault and the scan goes on.
 * beginDocument() comes first, then the value, and endDocument() raises what was stored.
 */
#include "json_scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace nodara {

namespace {

// Qt's words for the faults its parser finds too; the rest are faults only a strict parser sees.
constexpr const char *kUnterminatedObject = "unterminated object";
constexpr const char *kMissingNameSeparator = "missing name separator";
constexpr const char *kUnterminatedArray = "unterminated array";
constexpr const char *kMissingValueSeparator = "missing value separator";
constexpr const char *kIllegalValue = "illegal value";
constexpr const char *kTerminationByNumber = "invalid termination by number";
constexpr const char *kIllegalNumber = "illegal number";
constexpr const char *kIllegalEscape = "invalid escape sequence";
constexpr const char *kUnterminatedString = "unterminated string";
constexpr const char *kIllegalUtf8 = "invalid UTF8 string";
constexpr const char *kMissingObject = "object is missing after a comma";
constexpr const char *kDeepNesting = "too deeply nested document";
constexpr const char *kGarbageAtEnd = "garbage at the end of the document";
constexpr const char *kControlCharacter = "unescaped control character in a string";
constexpr const char *kEmpty = "the text is empty";

// The nesting simdjson and Qt both accept.
constexpr int kMaxDepth = 1024;

// Bytes a string runs over without a second look: not a quote, backslash or control character.
constexpr std::array<bool, 256> kPlainStringBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True for a number token in the grammar whose value simdjson accepts: an integer must fit in
// 64 bits (signed when negative), any other number must not overflow to infinity.
bool numberInRange(std::string_view token, qsizetype integerDigits, bool isInteger)
{
    if (isInteger) {
        // Eighteen digits reach at most 999999999999999999, which is below 2^63 and so fits with
        // either sign.
        if (integerDigits <= 18)
            return true;
        const bool negative = token.front() == '-';
        const std::string_view digits = token.substr(negative ? 1 : 0);
        const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
        // Numbers of equal length compare correctly as text because number() lets no leading zero
        // through. 18446744073709551616 has the limit's 20 digits but a larger last one, so it is
        // refused.
        return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
    }
    const bool hasExponent = token.find_first_of("eE") != std::string_view::npos;
    // Without an exponent, 300 integer digits stay below 10^300, within a double's range of about
    // 1.8 * 10^308.
    if (!hasExponent && integerDigits <= 300)
        return true;
    double value = 0;
    // from_chars reports overflow and underflow with the same code, so the steps below work out
    // which one it was.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc::result_out_of_range)
        return error == std::errc();
    // Out of range either way: an overflow is refused, an underflow reads as zero.
    const size_t exponentAt = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, exponentAt);
    const size_t firstNonZero = mantissa.find_first_of("123456789");
    const size_t point = mantissa.find('.');
    long long magnitude = 0;
    if (firstNonZero != std::string_view::npos) {
        const size_t pointAt = point == std::string_view::npos ? mantissa.size() : point;
        // Reads the mantissa as 0.d... times a power of ten, with d the first nonzero digit: 123.4
        // gives 3, and 0.001 gives -2.
        magnitude = firstNonZero < pointAt ? (long long)(pointAt - firstNonZero)
                                           : -(long long)(firstNonZero - pointAt - 1);
    }
    if (exponentAt != std::string_view::npos) {
        std::string_view exponent = token.substr(exponentAt + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
            exponent.remove_prefix(1);
        long long e = 0;
        // The cap keeps a very long exponent from overflowing the sum while leaving it far outside
        // a double's range.
        for (const char c : exponent)
            e = std::min(e * 10 + (c - '0'), 1'000'000'000LL);
        magnitude += negative ? -e : e;
    }
    // The value is already known to be out of range, so the sign decides: 1e400 gives 1 + 400 =
    // 401 and is refused, 1e-400 gives 1 - 400 = -399 and is accepted as zero.
    return magnitude <= 0;
}

} // namespace

QString JsonScanner::SyntaxError::message() const
{
    return QStringLiteral("not JSON: %1 (at byte %2)").arg(QLatin1String(reason)).arg(offset);
}

JsonScanner::Keep::Keep(JsonScanner &scanner) : m_scanner(scanner), m_previous(scanner.m_keep)
{
    const qint64 here = scanner.offset();
    // A negative mark means nothing is held. Nested guards keep the earliest offset: with 40 held
    // outside, a guard made at 90 leaves 40 in place.
    scanner.m_keep = m_previous >= 0 ? std::min(m_previous, here) : here;
}

JsonScanner::JsonScanner(JsonSource &source)
    : m_source(source), m_cur(source.begin()), m_end(source.end())
{
}

// Throws on every path, and callers rely on that: beginDocument() ends in this call without
// returning a value, and cases in value() would otherwise fall through.
void JsonScanner::fail(const char *reason, qint64 offset)
{
    // Qt's parser stops at the first fault it sees, one a strict parser lets through included.
    throw m_laxFault ? *m_laxFault : SyntaxError{reason, offset};
}

// Brings in more text, false when there is none. The cursor is saved as an offset and both
// pointers are taken anew from the source, so a raw pointer into the window must not be used after
// this call.
bool JsonScanner::more()
{
    const qint64 position = offset();
    const bool got = m_source.fill(m_keep >= 0 ? std::min(m_keep, position) : position);
    m_cur = m_source.at(position);
    m_end = m_source.end();
    return got;
}

bool JsonScanner::ensure(qsizetype count)
{
    // One refill may bring fewer bytes than asked for, hence the loop. On failure the cursor still
    // stands at the same offset.
    while (m_end - m_cur < count) {
        if (!more())
            return false;
    }
    return true;
}

bool JsonScanner::skipSpace()
{
    // Files written by the app have no spaces at all.
    if (m_cur < m_end && static_cast<unsigned char>(*m_cur) > ' ')
        return true;
    for (;;) {
        while (m_cur < m_end) {
            const char c = *m_cur;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return true;
            ++m_cur;
        }
        if (!more())
            return false;
    }
}

// Consumes the token, so an offset taken afterwards is one past it. The end of the text and a NUL
// byte both give 0, which matches no token the callers wait for.
char JsonScanner::nextToken()
{
    if (!skipSpace())
        return 0;
    return *m_cur++;
}

// Returns the first byte of the value without consuming it, leaving the cursor where value() and
// skipDocument() expect it.
char JsonScanner::beginDocument()
{
    if (!skipSpace())
        fail(kEmpty, 0);
    const char c = *m_cur;
    // strchr() also finds the terminating NUL of its list, so a zero byte has to be ruled out
    // separately.
    if (std::strchr("\"[{ntf-0123456789", c) && c != 0)
        return c;
    // A text of nothing but spaces of any kind counts as empty, not as a wrong first byte.
    const qint64 at = offset();
    for (;;) {
        while (m_cur < m_end && std::strchr(" \t\n\r\v\f", *m_cur) && *m_cur != 0)
            ++m_cur;
        if (m_cur < m_end || !more())
            break;
    }
    if (m_cur == m_end)
        fail(kEmpty, 0);
    fail(kIllegalValue, at + 1);
}

void JsonScanner::endDocument()
{
    if (skipSpace())
        fail(kGarbageAtEnd, offset());
    // A fault only Qt sees does not refuse the text by itself. Once a strict fault is there too,
    // both parsers refuse it and Qt's fault is the one reported.
    if (m_fault)
        throw m_laxFault ? *m_laxFault : *m_fault;
}

void JsonScanner::openContainer()
{
    // The limit also bounds the recursion of value(): 1024 open containers pass, and the next
    // bracket fails before it is consumed.
    if (++m_depth > kMaxDepth)
        fail(kDeepNesting, offset() + 1);
    ++m_cur;
}

// True leaves the cursor just after the opening quote of a key, so key() has to come next. False
// means the closing brace was consumed.
bool JsonScanner::nextMember(bool first)
{
    char token = nextToken();
    if (!first) {
        if (token == '}') {
            closeContainer();
            return false;
        }
        if (token != ',')
            fail(kUnterminatedObject, offset());
        token = nextToken();
        // A closing brace is fine in an empty object but not after a comma.
        if (token == '}')
            fail(kMissingObject, offset());
    } else if (token == '}') {
        closeContainer();
        return false;
    }
    if (token != '"')
        fail(kUnterminatedObject, offset());
    return true;
}

// Gives the raw bytes between the quotes, escapes not decoded, and leaves the cursor on the first
// byte of the value. The view is good only until the scanner moves on, since a later refill may
// replace the window.
QByteArrayView JsonScanner::key()
{
    const qint64 start = offset();
    const Keep keep(*this);
    string(true);
    // string() stops after the closing quote, hence the minus one. For a key id whose opening
    // quote is at 10, start is 11 and the offset afterwards 14, so end is 13 and the view has 2
    // bytes.
    const qint64 end = offset() - 1;
    if (nextToken() != ':')
        fail(kMissingNameSeparator, offset());
    if (!skipSpace())
        fail(kUnterminatedObject, offset());
    // Looked up last because the calls above may have refilled the window; the Keep has held the
    // key's bytes meanwhile.
    return QByteArrayView(m_source.at(start), end - start);
}

// True leaves the cursor on the first byte of the element, for value() to read.
bool JsonScanner::nextElement(bool first)
{
    if (first) {
        if (!skipSpace())
            fail(kUnterminatedArray, offset());
        if (*m_cur == ']') {
            ++m_cur;
            closeContainer();
            return false;
        }
        return true;
    }
    const char token = nextToken();
    if (token == ']') {
        closeContainer();
        return false;
    }
    if (token != ',') {
        // The wrong token is already consumed, so what follows it picks the message: "[1 2" ends
        // there and is an unterminated array, while "[1 2]" lacks a separator.
        if (!skipSpace())
            fail(kUnterminatedArray, offset());
        fail(kMissingValueSeparator, offset());
    }
    if (!skipSpace())
        fail(kUnterminatedArray, offset());
    // A bracket right after the comma is let through here and refused by value(), which finds no
    // value starting with it.
    return true;
}

// Needs a readable byte at the cursor, as skipSpace() leaves it. inContainer makes strings, words
// and numbers insist that some text follows them, since a closing bracket is still due.
void JsonScanner::value(bool inContainer)
{
    switch (*m_cur) {
    case '"':
        ++m_cur;
        string(inContainer);
        return;
    case '[':
        openContainer();
        for (bool first = true; nextElement(first); first = false)
            value(true);
        return;
    case '{':
        openContainer();
        for (bool first = true; nextMember(first); first = false) {
            key();
            value(true);
        }
        return;
    case 'n':
        literal("null", 4, inContainer);
        return;
    case 't':
        literal("true", 4, inContainer);
        return;
    case 'f':
        literal("false", 5, inContainer);
        return;
    case ',':
        fail(kIllegalValue, offset() + 1);
    case ']':
    case '}':
        fail(kMissingObject, offset() + 1);
    default:
        number(inContainer);
    }
}

// Starts after the opening quote and ends after the closing one.
void JsonScanner::string(bool inContainer)
{
    bool escaped = false;
    for (;;) {
        const char *p = m_cur;
        // Eight bytes at a time while none of them is a quote, a backslash or a control byte.
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        constexpr quint64 kHighs = 0x8080808080808080ULL;
        while (m_end - p >= 8) {
            quint64 v;
            std::memcpy(&v, p, 8);
            const quint64 quote = v ^ (kOnes * '"');
            const quint64 backslash = v ^ (kOnes * '\\');
            // The XOR turns a wanted byte into zero, and (x - 1) & ~x sets the high bit of a zero
            // byte: a quote gives 0xFF, while an a gives 0x42 & 0xBC = 0. The last term does the
            // same for bytes below 0x20. A borrow can flag a neighbouring byte by mistake, which
            // costs nothing but a pass through the byte loop below.
            const quint64 special = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                    ((v - kOnes * 0x20) & ~v);
            if (special & kHighs)
                break;
            p += 8;
        }
        while (p < m_end && kPlainStringBytes[static_cast<unsigned char>(*p)])
            ++p;
        // The cursor has to catch up before more() is called, because the refill goes by its
        // offset.
        m_cur = p;
        if (p == m_end) {
            // Qt's parser reports this one byte past the end of the text.
            if (!more())
                fail(kUnterminatedString, offset() + 1);
            continue;
        }
        if (*p == '"') {
            ++m_cur;
            break;
        }
        if (*p == '\\') {
            escape(escaped);
            escaped = true;
        } else {
            // What remains here is a byte below 0x20, which Qt's parser lets through, so it is
            // noted and scanning goes on.
            strictFault(kControlCharacter, offset());
            ++m_cur;
        }
    }
    // Inside an object or array the text cannot end right after a string.
    if (inContainer && m_cur == m_end && !more())
        fail(kUnterminatedString, offset());
}

void JsonScanner::escape(bool afterEscape)
{
    const qint64 start = offset();
    // A backslash that ends the text: Qt's parser words it after where its first escape was.
    if (!ensure(2))
        fail(afterEscape ? kIllegalEscape : kUnterminatedString, start + 1);
    // Qt's parser takes the first byte of a character as the escaped one, then finds the rest.
    if (static_cast<unsigned char>(m_cur[1]) >= 0x80)
        fail(kIllegalUtf8, start + 2);
    // An unknown letter after the backslash is a strict fault only, and both bytes are skipped.
    // The zero test is needed because strchr() matches its own terminator.
    if (m_cur[1] != 'u') {
        if (!std::strchr("\"\\/bfnrt", m_cur[1]) || m_cur[1] == 0)
            strictFault(kIllegalEscape, start + 1);
        m_cur += 2;
        return;
    }
    // \uXXXX, and a high surrogate only with the low one right after it.
    auto hex = [&](qsizetype at) {
        // Positions count from the backslash, so the first four digits start at 2 and those of a
        // following escape at 8.
        if (!ensure(at + 4))
            fail(kIllegalEscape, start + at);
        int code = 0;
        for (qsizetype i = at; i < at + 4; ++i) {
            const int digit = hexValue(m_cur[i]);
            if (digit < 0)
                fail(kIllegalEscape, start + i);
            code = code * 16 + digit;
        }
        return code;
    };
    const int code = hex(2);
    if (code >= 0xDC00 && code <= 0xDFFF)
        strictFault(kIllegalEscape, start);
    if (code >= 0xD800 && code <= 0xDBFF) {
        // Checks the shape of a second escape without failing, so that a lone high surrogate stays
        // a strict fault. Near the end of the text ensure() returns false and no later byte is
        // read.
        const bool paired = ensure(12) && m_cur[6] == '\\' && m_cur[7] == 'u' &&
                            hexValue(m_cur[8]) >= 0 && hexValue(m_cur[9]) >= 0 &&
                            hexValue(m_cur[10]) >= 0 && hexValue(m_cur[11]) >= 0;
        const int low = paired ? hex(8) : 0;
        // D83D followed by DE00 is one character, so all 12 bytes are consumed together.
        if (paired && low >= 0xDC00 && low <= 0xDFFF) {
            m_cur += 12;
            return;
        }
        strictFault(kIllegalEscape, start + 6);
    }
    // After an unpaired surrogate just its own six bytes are passed, and whatever follows is
    // scanned afresh.
    m_cur += 6;
}

void JsonScanner::literal(const char *word, qsizetype length, bool inContainer)
{
    const qint64 start = offset();
    // Inside an object or array something must follow the word, as in Qt's parser.
    if (!ensure(inContainer ? length + 1 : length))
        fail(kIllegalValue, start + 1);
    // Starts at 1 because value() chose the word by its first byte. For "nulx" the mismatch at 3
    // is reported at start + 4.
    for (qsizetype i = 1; i < length; ++i) {
        if (m_cur[i] != word[i])
            fail(kIllegalValue, start + i + 1);
    }
    m_cur += length;
}

void JsonScanner::number(bool inContainer)
{
    const qint64 start = offset();
    // Holds the whole token across refills, since it is read back from its start once its end is
    // known.
    const Keep keep(*this);
    auto peekByte = [&]() -> char { return m_cur < m_end || more() ? *m_cur : '\0'; };
    auto digits = [&] {
        qsizetype count = 0;
        while (isDigit(peekByte())) {
            ++m_cur;
            ++count;
        }
        return count;
    };

    if (peekByte() == '-')
        ++m_cur;
    qsizetype integerDigits = 0;
    // A leading zero ends the integer part, so 012 is read as 0 and the caller refuses the 1 that
    // follows.
    if (peekByte() == '0') {
        ++m_cur;
        integerDigits = 1;
    } else {
        integerDigits = digits();
    }
    // -1 means no such part, while 0 means a point or an exponent mark without digits, which the
    // strict rules refuse.
    qsizetype fractionDigits = -1;
    if (peekByte() == '.') {
        ++m_cur;
        fractionDigits = digits();
    }
    qsizetype exponentDigits = -1;
    if (const char e = peekByte(); e == 'e' || e == 'E') {
        ++m_cur;
        if (const char sign = peekByte(); sign == '-' || sign == '+')
            ++m_cur;
        exponentDigits = digits();
    }
    const qint64 end = offset();
    if (inContainer && m_cur == m_end && !more())
        fail(kTerminationByNumber, end);
    // Nothing was consumed, so the byte that brought value() here cannot start a number.
    if (end == start)
        fail(kIllegalNumber, start);
    const QByteArrayView token = textFrom(start);
    const bool isInteger = fractionDigits < 0 && exponentDigits < 0;
    // Numbers this short cannot leave the range, so well-formed ones skip the conversions below.
    const bool plain = isInteger ? integerDigits <= 18 : exponentDigits < 0 && integerDigits <= 300;
    if (plain && integerDigits > 0 && fractionDigits != 0)
        return;
    // Qt's parser takes what converts to a 64-bit integer or a double (not an underflow).
    bool converts = false;
    if (isInteger)
        token.toByteArray().toLongLong(&converts);
    // Integers too large for 64 bits get a second chance as a double: 18446744073709551616
    // converts here but fails numberInRange(), which makes it a strict fault only.
    if (!converts)
        token.toByteArray().toDouble(&converts);
    const bool strict = integerDigits > 0 && fractionDigits != 0 && exponentDigits != 0 &&
                        numberInRange(std::string_view(token.data(), size_t(token.size())),
                                      integerDigits, isInteger);
    if (!converts && !strict)
        fail(kIllegalNumber, end);
    // The opposite case: 1e-400 underflows, so Qt's conversion fails while the strict check takes
    // it as zero. The first such fault is the one kept.
    if (!converts && !m_laxFault)
        m_laxFault = SyntaxError{kIllegalNumber, end};
    if (!strict)
        strictFault(kIllegalNumber, end);
}

void JsonScanner::strictFault(const char *reason, qint64 offset)
{
    // Later faults are ignored, because a strict parser would have stopped at the first.
    if (!m_fault)
        m_fault = SyntaxError{reason, offset};
}

// Runs from the first byte of the value, where beginDocument() leaves the cursor, to the end of
// the text.
void JsonScanner::skipDocument()
{
    const char first = *m_cur;
    if (first == '[' || first == '{') {
        value(false);
        endDocument();
        return;
    }
    // Qt's parser takes nothing but an object or an array, and reports any fault of another
    // value as its first byte.
    const qint64 start = offset();
    // Whatever goes wrong in a bare value, trailing text included, is replaced by one fault just
    // past its first byte.
    try {
        value(false);
        if (skipSpace())
            fail(kGarbageAtEnd, offset());
    } catch (const SyntaxError &) {
        throw SyntaxError{kIllegalValue, start + 1};
    }
    // Stored strict faults do not throw by themselves, so they are turned into the same fault
    // here.
    if (m_fault)
        throw SyntaxError{kIllegalValue, start + 1};
}

} // namespace nodara
