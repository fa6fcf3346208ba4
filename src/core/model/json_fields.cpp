/*
 * Turns the gathered fields of a JSON object into Qt and application values, or throws a ReadError
 * that names the key and what was found there. Required readers refuse both an absent field and
 * null, while the optional ones test isAbsent() first and give an empty result for either. Strings
 * arrive as views into the simdjson parser's buffers and are converted before a reader returns. An
 * index is a position in the key array given to the constructor, and the readers do not check its
 * range.
 */
#include "json_fields.h"

#include "date_time.h"
#include "string_pool.h"

namespace nodara {

using simdjson::dom::element_type;

const char *JsonFields::typeName(const Element &value)
{
    switch (value.type()) {
    case element_type::ARRAY: return "an array";
    case element_type::OBJECT: return "an object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return "a number";
    case element_type::STRING: return "a string";
    case element_type::BOOL: return "a boolean";
    case element_type::NULL_VALUE: return "null";
    }
    return "unknown";
}

QString JsonFields::quoted(std::string_view key)
{
    return QLatin1Char('"') + QLatin1String(key.data(), qsizetype(key.size())) + QLatin1Char('"');
}

void JsonFields::fail(size_t index, const char *expected) const
{
    const QString key = quoted(m_keys[index]);
    // Absence has to be settled first: an unfilled slot holds a default element with no document
    // behind it, so typeName() must not look at it.
    if (!m_present[index])
        throw ReadError(QStringLiteral("%1 is missing").arg(key));
    throw ReadError(QStringLiteral("%1 must be %2, not %3")
                        .arg(key, QLatin1String(expected),
                             QLatin1String(typeName(m_values[index]))));
}

void JsonFields::notAnObject(const Element &value)
{
    throw ReadError(
        QStringLiteral("expected an object, not %1").arg(QLatin1String(typeName(value))));
}

JsonFields::Element JsonFields::requireObject(const Element &value, const QString &what)
{
    if (!value.is_object()) {
        throw ReadError(QStringLiteral("%1 must be an object, not %2")
                            .arg(what, QLatin1String(typeName(value))));
    }
    return value;
}

QString JsonFields::string(size_t index) const
{
    std::string_view value;
    // get() returns an error code that is zero on success, so a true result means the value has
    // another type. The presence test comes first for the sake of unfilled slots.
    if (!m_present[index] || m_values[index].get_string().get(value))
        fail(index, "a string");
    return text(value);
}

std::optional<QString> JsonFields::optionalString(size_t index) const
{
    if (isAbsent(index))
        return std::nullopt;
    std::string_view value;
    if (m_values[index].get_string().get(value))
        fail(index, "a string or null");
    return text(value);
}

double JsonFields::number(size_t index) const
{
    if (!m_present[index] || !m_values[index].is_number())
        fail(index, "a number");
    // value_unsafe() skips the error check, which is_number() has already covered. Integers beyond
    // 2^53 round to the nearest double: 9007199254740993 reads as 9007199254740992.
    return m_values[index].get_double().value_unsafe(); // int64 and uint64 convert too
}

std::optional<double> JsonFields::optionalNumber(size_t index) const
{
    if (isAbsent(index))
        return std::nullopt;
    if (!m_values[index].is_number())
        fail(index, "a number or null");
    return number(index);
}

// makeText turns each UTF-8 view into the stored QString, so plain and pooled lists share one set
// of checks and errors.
template <typename MakeText>
QList<QString> JsonFields::readStringList(size_t index, MakeText makeText) const
{
    if (isAbsent(index))
        return {};
    simdjson::dom::array array;
    if (m_values[index].get_array().get(array))
        fail(index, "an array of strings or null");
    QList<QString> list;
    // Just a reservation: simdjson's array size saturates at 0xFFFFFF, and a longer list still
    // grows through append().
    list.reserve(qsizetype(array.size()));
    qsizetype position = 0;
    for (const Element item : array) {
        std::string_view value;
        // One wrong item refuses the whole list. Positions count from zero, so a null in second
        // place of "tags" reads: "tags"[1] must be a string, not null.
        if (item.get_string().get(value)) {
            throw ReadError(QStringLiteral("%1[%2] must be a string, not %3")
                                .arg(quoted(m_keys[index]))
                                .arg(position)
                                .arg(QLatin1String(typeName(item))));
        }
        list.append(makeText(value));
        ++position;
    }
    return list;
}

QList<QString> JsonFields::stringList(size_t index) const
{
    return readStringList(index, &JsonFields::text);
}

QList<QString> JsonFields::sharedStringList(size_t index) const
{
    return readStringList(index, &StringPool::shared);
}

QString JsonFields::sharedString(size_t index) const
{
    std::string_view value;
    if (!m_present[index] || m_values[index].get_string().get(value))
        fail(index, "a string");
    return StringPool::shared(value);
}

bool JsonFields::optionalBool(size_t index) const
{
    // Absent, null and an explicit false all come out the same, so callers cannot tell them apart.
    if (isAbsent(index))
        return false;
    bool value = false;
    if (m_values[index].get_bool().get(value))
        fail(index, "true, false or null");
    return value;
}

DateTime JsonFields::dateTime(size_t index) const
{
    std::string_view value;
    if (!m_present[index] || m_values[index].get_string().get(value))
        fail(index, "a date-time text");
    const std::optional<DateTime> parsed = DateTime::parse(value);
    if (!parsed) {
        // At most 64 bytes of the text are quoted, which keeps the message short; a cut inside a
        // multi-byte character shows as a replacement character.
        throw ReadError(QStringLiteral("%1 is not a date-time: \"%2\"")
                            .arg(quoted(m_keys[index]), text(value.substr(0, 64))));
    }
    return *parsed;
}

std::optional<DateTime> JsonFields::lenientDateTime(size_t index) const
{
    if (isAbsent(index))
        return std::nullopt;
    std::string_view value;
    // The leniency covers the text alone: a number or an object here still throws.
    if (m_values[index].get_string().get(value))
        fail(index, "a string or null");
    return DateTime::parse(value);
}

} // namespace nodara
