/*
 * Parses JSON with one simdjson parser per thread and turns its error codes into ReadError
 * messages, with a byte offset where one can be found. Both parse functions end in check(), which
 * pays for a diagnosis (a UTF-8 scan, a blank test, a second parse by Qt) only after simdjson has
 * refused the text. Elements point into the parser's buffers, so the next parse, or a trim() that
 * replaces the parser, invalidates them; toJsonValue() copies the data out.
 */
#include "json_parser.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

namespace nodara {

namespace {

// Documents above this size leave their buffers behind only until the next trim().
constexpr size_t kKeptCapacity = size_t(8) << 20;

} // namespace

// The lead byte tells how many continuation bytes follow and gives the top bits of the code point.
// Faults are reported at the lead byte, even when a later byte of the sequence is the wrong one.
qsizetype JsonParser::firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = data[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end: with 3 bytes and a three-byte lead at 1, 1 + 2 >= 3
        // returns 1 before anything past the end is read.
        if (i + extra >= size)
            return i;
        for (int k = 1; k <= extra; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (data[i + k] & 0x3F);
        }
        // Smallest code point for each count of extra bytes, which refuses overlong forms: C0 AF
        // decodes to 0x2F, below 0x80. Surrogates are refused as well, such as ED A0 80, which
        // decodes to 0xD800.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return -1;
}

JsonParser &JsonParser::shared()
{
    thread_local JsonParser parser;
    return parser;
}

simdjson::dom::element JsonParser::parse(QByteArrayView json)
{
    return check(m_parser.parse(json.data(), size_t(json.size()), true), json);
}

simdjson::dom::element JsonParser::parsePadded(QByteArrayView json, qsizetype capacity)
{
    // simdjson may read past the end of the text by up to its padding, so with less room than that
    // the copying parse takes over.
    if (capacity - json.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        return parse(json);
    return check(m_parser.parse(json.data(), size_t(json.size()), false), json);
}

simdjson::dom::element JsonParser::check(
    simdjson::simdjson_result<simdjson::dom::element> result, QByteArrayView json)
{
    simdjson::dom::element element;
    const auto error = std::move(result).get(element);
    if (!error)
        return element;
    // These errors say nothing about the text, so they leave before the diagnosis, which would
    // need memory for another copy of it.
    if (error == simdjson::MEMALLOC || error == simdjson::CAPACITY)
        throw ReadError(QString::fromLatin1(kOutOfMemory));

    const qsizetype badByte = firstInvalidUtf8(json);
    if (badByte >= 0)
        throw ReadError(QStringLiteral("not valid UTF-8 (at byte %1)").arg(badByte));
    if (json.trimmed().isEmpty())
        throw ReadError(QStringLiteral("not JSON: the text is empty (at byte 0)"));

    // simdjson does not say where it stopped; Qt's parser does, and only runs on this path.
    QJsonParseError qtError;
    // The parsed document is dropped; just the error and its offset matter.
    QJsonDocument::fromJson(json.toByteArray(), &qtError);
    if (qtError.error != QJsonParseError::NoError) {
        throw ReadError(QStringLiteral("not JSON: %1 (at byte %2)")
                            .arg(qtError.errorString())
                            .arg(qtError.offset));
    }
    // Reached when Qt accepts what simdjson refuses, such as a raw control character in a string,
    // so there is no offset to give.
    throw ReadError(QStringLiteral("not JSON: %1").arg(QLatin1String(simdjson::error_message(error))));
}

void JsonParser::trim()
{
    // Assigning a fresh parser frees the old buffers, and with them the elements of the last
    // parse.
    if (m_parser.capacity() > kKeptCapacity)
        m_parser = simdjson::dom::parser();
}

QJsonValue JsonParser::toJsonValue(const simdjson::dom::element &element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: {
        QJsonArray array;
        const simdjson::dom::array children = element.get_array().value_unsafe();
        for (const simdjson::dom::element child : children)
            array.append(toJsonValue(child));
        return array;
    }
    case element_type::OBJECT: {
        QJsonObject object;
        const simdjson::dom::object fields = element.get_object().value_unsafe();
        // insert() replaces an existing key, so the last of duplicate keys wins, as in JsonFields.
        for (const auto field : fields)
            object.insert(toQString(field.key), toJsonValue(field.value));
        return object;
    }
    case element_type::INT64:
        return QJsonValue(qint64(element.get_int64().value_unsafe()));
    case element_type::UINT64:
        // simdjson uses this type for integers above the signed 64-bit range, which QJsonValue can
        // hold only as a double: 18446744073709551615 becomes 18446744073709551616.
        return QJsonValue(double(element.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
        return QJsonValue(element.get_double().value_unsafe());
    case element_type::STRING:
        return QJsonValue(toQString(element.get_string().value_unsafe()));
    case element_type::BOOL:
        return QJsonValue(element.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

} // namespace nodara
