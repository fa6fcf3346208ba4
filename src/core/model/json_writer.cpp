/*
 * Builds compact JSON by appending to the caller's string, with one flag, m_needComma, in place of
 * a stack of open containers. Values and keys go through separate(), which writes the comma owed
 * by what came before; an opening bracket or a key clears the flag, and a closing bracket sets it
 * again. Nothing checks the calls, so the caller must pair begin with end and follow a key with
 * one value. The static append functions leave the flag alone.
 */
#include "json_writer.h"

#include "date_time.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nodara {

namespace {

// 0: copy as is; 1: needs an escape.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// Writes the escape of one byte that needs it; returns its length (2 or 6).
size_t writeEscape(char *p, unsigned char c)
{
    char letter = 0;
    switch (c) {
    case '"':
        letter = '"';
        break;
    case '\\':
        letter = '\\';
        break;
    case '\b':
        letter = 'b';
        break;
    case '\t':
        letter = 't';
        break;
    case '\n':
        letter = 'n';
        break;
    case '\f':
        letter = 'f';
        break;
    case '\r':
        letter = 'r';
        break;
    default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        std::memcpy(p, escaped, sizeof escaped);
        return sizeof escaped;
    }
    }
    p[0] = '\\';
    p[1] = letter;
    return 2;
}

} // namespace

// Copies the stretches between escapes whole. For a"b the quote at index 1 flushes a, writes its
// escape and sets runStart to 2, and the append after the loop adds b. The bytes are not checked,
// so the caller must pass valid UTF-8.
void JsonWriter::appendEscaped(std::string &out, std::string_view utf8)
{
    out.push_back('"');
    const char *data = utf8.data();
    size_t runStart = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (!kNeedsEscape[c]) [[likely]]
            continue;
        out.append(data + runStart, i - runStart);
        char escaped[6];
        out.append(escaped, writeEscape(escaped, c));
        runStart = i + 1;
    }
    out.append(data + runStart, utf8.size() - runStart);
    out.push_back('"');
}

void JsonWriter::appendEscaped(std::string &out, QStringView text)
{
    // Transcodes UTF-16 to UTF-8 and escapes in one pass. The output grows a chunk at a time by
    // 3 bytes per unit (the longest UTF-8 form; only the rare \u00xx escape needs more, and makes
    // room for itself), and runs of plain ASCII go 8 units a step.
    constexpr qsizetype kChunk = 256;
    const char16_t *units = text.utf16();
    const qsizetype count = text.size();
    size_t used = out.size();
    out.push_back('"');
    ++used;
    qsizetype i = 0;
    while (i < count) {
        const qsizetype chunkEnd = std::min(count, i + kChunk);
        // A full chunk gets 256 * 3 + 4 = 772 bytes. The 4 spare bytes cover a surrogate pair that
        // starts on the chunk's last unit: it takes a unit from beyond chunkEnd and writes 4 bytes
        // where 3 were counted.
        out.resize(used + size_t(chunkEnd - i) * 3 + 4);
        char *p = out.data() + used;
        while (i < chunkEnd) {
#if defined(__SSE2__)
            while (i + 8 <= chunkEnd) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
                // Plain: 0x20 <= u < 0x80, and neither '"' nor '\\'.
                const __m128i high = _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7F));
                const __m128i control = _mm_cmplt_epi16(v, _mm_set1_epi16(0x20));
                const __m128i quote = _mm_cmpeq_epi16(v, _mm_set1_epi16('"'));
                const __m128i backslash = _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'));
                // Units >= 0x8000 compare as negative: catch them through `control`.
                const __m128i special =
                    _mm_or_si128(_mm_or_si128(high, control), _mm_or_si128(quote, backslash));
                if (_mm_movemask_epi8(special) != 0)
                    break;
                // Each unit is below 0x80 here, so packing to bytes loses nothing; only the low 8
                // bytes are stored, one for each unit.
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v));
                p += 8;
                i += 8;
            }
            // The vector loop can use up the chunk, and the scalar step below would then read a
            // unit past it.
            if (i == chunkEnd)
                break;
#endif
            char16_t u = units[i++];
            if (u < 0x80) {
                if (kNeedsEscape[u]) [[unlikely]] {
                    // The units left in this chunk still need their 3 bytes each.
                    const size_t at = size_t(p - out.data());
                    // Growing may move the string, so p is rebuilt from its index.
                    out.resize(out.size() + 6);
                    p = out.data() + at;
                    p += writeEscape(p, static_cast<unsigned char>(u));
                } else {
                    *p++ = char(u);
                }
            } else if (u < 0x800) {
                *p++ = char(0xC0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isHighSurrogate(u) && i < count && QChar::isLowSurrogate(units[i])) {
                // The pair D83D DE00 is U+1F600 and becomes F0 9F 98 80.
                const char32_t cp = QChar::surrogateToUcs4(u, units[i++]);
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            } else {
                if (QChar::isSurrogate(u))
                    u = 0xFFFD; // a lone surrogate has no UTF-8 form
                *p++ = char(0xE0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            }
        }
        used = size_t(p - out.data());
    }
    out.resize(used);
    out.push_back('"');
}

void JsonWriter::appendNumber(std::string &out, double value)
{
    // Shortest round-trip digits, laid out like ECMAScript's Number::toString, with ".0" on
    // integral values. Non-finite values have no JSON form: they are written as the nearest
    // finite number so that the file stays readable.
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value =
            value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();

    char buffer[32];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)ec;
    // buffer: [-]d[.ddd]e[+-]xx
    const char *p = buffer;
    if (*p == '-') {
        out.push_back('-');
        ++p;
    }
    const char *ePos = static_cast<const char *>(std::memchr(p, 'e', size_t(end - p)));
    char digits[20];
    int k = 0;
    for (const char *q = p; q < ePos; ++q) {
        if (*q != '.')
            digits[k++] = *q;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over.
    std::from_chars(ePos + 1 + (ePos[1] == '+' ? 1 : 0), end, exponent);
    const int n = exponent + 1; // position of the decimal point relative to the digits

    // The sign is already out, so negative zero becomes -0.0.
    if (value == 0) {
        out += "0.0";
    } else if (k <= n && n <= 21) {
        // 100 has digits 1, k = 1 and n = 3: two zeros are added, giving 100.0.
        out.append(digits, size_t(k));
        out.append(size_t(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out.append(digits, size_t(n));
        out.push_back('.');
        out.append(digits + n, size_t(k - n));
    } else if (-6 < n && n <= 0) {
        // 0.00012 has digits 12 and n = -3, so three zeros go between the point and the digits.
        out += "0.";
        out.append(size_t(-n), '0');
        out.append(digits, size_t(k));
    } else {
        // 1e21 has n = 22 and 1e-7 has n = -6, the first powers of ten past either limit; both
        // come out with an exponent, as 1e+21 and 1e-7.
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out.append(digits + 1, size_t(k - 1));
        }
        out.push_back('e');
        out.push_back(n - 1 < 0 ? '-' : '+');
        char expBuffer[8];
        auto [expEnd, expEc] =
            std::to_chars(expBuffer, expBuffer + sizeof expBuffer, std::abs(n - 1));
        (void)expEc;
        out.append(expBuffer, expEnd);
    }
}

void JsonWriter::separate()
{
    if (m_needComma)
        m_out.push_back(',');
    m_needComma = true;
}

void JsonWriter::beginObject()
{
    // The comma belongs to the enclosing container, so it has to be written before the flag is
    // cleared for the first member.
    separate();
    m_out.push_back('{');
    m_needComma = false;
}

void JsonWriter::endObject()
{
    m_out.push_back('}');
    // Needed after an empty object, where the flag is still clear from the opening brace.
    m_needComma = true;
}

void JsonWriter::beginArray()
{
    separate();
    m_out.push_back('[');
    m_needComma = false;
}

void JsonWriter::endArray()
{
    m_out.push_back(']');
    m_needComma = true;
}

void JsonWriter::key(std::string_view name)
{
    separate();
    m_out.push_back('"');
    m_out.append(name);
    m_out += "\":";
    // The value must follow the colon directly; left set, the flag would give "a":,1.
    m_needComma = false;
}

void JsonWriter::string(QStringView text)
{
    separate();
    appendEscaped(m_out, text);
}

void JsonWriter::string(std::string_view utf8)
{
    separate();
    appendEscaped(m_out, utf8);
}

void JsonWriter::number(double value)
{
    separate();
    appendNumber(m_out, value);
}

void JsonWriter::integer(qint64 value)
{
    separate();
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    m_out.append(buffer, end);
}

void JsonWriter::unsignedInteger(quint64 value)
{
    separate();
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    m_out.append(buffer, end);
}

void JsonWriter::boolean(bool value)
{
    separate();
    m_out += value ? "true" : "false";
}

void JsonWriter::null()
{
    separate();
    m_out += "null";
}

void JsonWriter::dateTime(const DateTime &value)
{
    separate();
    m_out.push_back('"');
    // Goes in as it comes, without escaping, so appendText() must not produce a quote, a backslash
    // or a control character.
    value.appendText(m_out);
    m_out.push_back('"');
}

void JsonWriter::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Undefined becomes null too, since a key already written needs a value after it.
        null();
        return;
    case QJsonValue::Bool:
        boolean(value.toBool());
        return;
    case QJsonValue::Double: {
        // Qt does not tell 3 from 3.0 once a value sits in an array or object, so integral
        // values are written as integers throughout.
        const double d = value.toDouble();
        // Below 2^53 the cast to qint64 is exact: 3.0 gives 3, and -0.0 gives 0. From there on
        // number() takes over, so 2^53 itself comes out as 9007199254740992.0; NaN and infinities
        // fail the test as well and get its finite replacements.
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0)
            integer(qint64(d));
        else
            number(d);
        return;
    }
    case QJsonValue::String:
        string(value.toString());
        return;
    case QJsonValue::Array:
        beginArray();
        for (const QJsonValue &element : value.toArray())
            this->value(element);
        endArray();
        return;
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // These keys are data and may need escapes, so key() does not serve; its steps are
            // repeated here with appendEscaped().
            separate();
            appendEscaped(m_out, QStringView(it.key()));
            m_out.push_back(':');
            m_needComma = false;
            this->value(it.value());
        }
        endObject();
        return;
    }
    }
}

} // namespace nodara
