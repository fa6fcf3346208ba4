#include "json_writer.h"

#include "date_time.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

void appendEscape(std::string &out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escaped, sizeof escaped);
    }
    }
}

} // namespace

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
        appendEscape(out, c);
        runStart = i + 1;
    }
    out.append(data + runStart, utf8.size() - runStart);
    out.push_back('"');
}

void JsonWriter::appendEscaped(std::string &out, QStringView text)
{
    // UTF-8 takes at most three bytes per UTF-16 unit; convert straight into the output and
    // escape in place only when the text holds something to escape.
    const size_t start = out.size();
    out.resize(start + 1 + size_t(text.size()) * 3 + 1);
    char *begin = out.data() + start;
    begin[0] = '"';
    char *end = begin + 1;
    const char16_t *units = text.utf16();
    const qsizetype count = text.size();
    bool needsEscape = false;
    for (qsizetype i = 0; i < count; ++i) {
        char16_t u = units[i];
        if (u < 0x80) {
            needsEscape |= kNeedsEscape[u];
            *end++ = char(u);
        } else if (u < 0x800) {
            *end++ = char(0xC0 | (u >> 6));
            *end++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < count &&
                   QChar::isLowSurrogate(units[i + 1])) {
            const char32_t cp = QChar::surrogateToUcs4(u, units[++i]);
            *end++ = char(0xF0 | (cp >> 18));
            *end++ = char(0x80 | ((cp >> 12) & 0x3F));
            *end++ = char(0x80 | ((cp >> 6) & 0x3F));
            *end++ = char(0x80 | (cp & 0x3F));
        } else {
            if (QChar::isSurrogate(u))
                u = 0xFFFD; // a lone surrogate has no UTF-8 form
            *end++ = char(0xE0 | (u >> 12));
            *end++ = char(0x80 | ((u >> 6) & 0x3F));
            *end++ = char(0x80 | (u & 0x3F));
        }
    }
    if (!needsEscape) {
        *end++ = '"';
        out.resize(size_t(end - out.data()));
        return;
    }
    const std::string body(begin + 1, end);
    out.resize(start);
    appendEscaped(out, std::string_view(body));
}

void JsonWriter::appendNumber(std::string &out, double value)
{
    // Shortest round-trip digits, laid out like ECMAScript's Number::toString, with ".0" on
    // integral values. Non-finite values have no JSON form: they are written as the nearest
    // finite number so that the file stays readable.
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();

    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific);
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
    std::from_chars(ePos + 1 + (ePos[1] == '+' ? 1 : 0), end, exponent);
    const int n = exponent + 1; // position of the decimal point relative to the digits

    if (value == 0) {
        out += "0.0";
    } else if (k <= n && n <= 21) {
        out.append(digits, size_t(k));
        out.append(size_t(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out.append(digits, size_t(n));
        out.push_back('.');
        out.append(digits + n, size_t(k - n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(size_t(-n), '0');
        out.append(digits, size_t(k));
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out.append(digits + 1, size_t(k - 1));
        }
        out.push_back('e');
        out.push_back(n - 1 < 0 ? '-' : '+');
        char expBuffer[8];
        auto [expEnd, expEc] = std::to_chars(expBuffer, expBuffer + sizeof expBuffer,
                                             std::abs(n - 1));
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
    separate();
    m_out.push_back('{');
    m_needComma = false;
}

void JsonWriter::endObject()
{
    m_out.push_back('}');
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
    appendEscaped(m_out, name);
    m_out.push_back(':');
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
    value.appendText(m_out);
    m_out.push_back('"');
}

void JsonWriter::rawValue(std::string_view json)
{
    separate();
    m_out.append(json);
}

void JsonWriter::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        return;
    case QJsonValue::Bool:
        boolean(value.toBool());
        return;
    case QJsonValue::Double: {
        // Qt does not tell 3 from 3.0 once a value sits in an array or object, so integral
        // values are written as integers throughout.
        const double d = value.toDouble();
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
            key(it.key().toStdString());
            this->value(it.value());
        }
        endObject();
        return;
    }
    }
}

} // namespace nodara
