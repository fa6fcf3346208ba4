#pragma once

#include "read_error.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <simdjson.h>

#include <array>
#include <optional>
#include <string_view>

namespace nodara {

class DateTime;

// The known fields of one JSON object, gathered in one pass (the last of duplicate keys wins),
// with readers that apply the file format's rules and name the key in their errors.
class JsonFields {
public:
    using Element = simdjson::dom::element;

    template <size_t N>
    JsonFields(const Element &object, const std::array<std::string_view, N> &keys)
        : m_keys(keys.data()), m_count(N)
    {
        static_assert(N <= kMaxFields);
        simdjson::dom::object fields;
        if (object.get_object().get(fields))
            notAnObject(object);
        size_t hint = 0;
        for (const simdjson::dom::key_value_pair field : fields) {
            // Files written by the app list keys in order, so try the next expected key first.
            size_t index = hint < N && keys[hint] == field.key ? hint : find(field.key);
            if (index == N)
                continue;
            m_values[index] = field.value;
            m_present[index] = true;
            hint = index + 1;
        }
    }

    // Absent, or JSON null.
    bool isAbsent(size_t index) const
    {
        return !m_present[index] || m_values[index].is_null();
    }

    QString string(size_t index) const;
    std::optional<QString> optionalString(size_t index) const;
    double number(size_t index) const;
    std::optional<double> optionalNumber(size_t index) const;
    QList<QString> stringList(size_t index) const;
    // The same, sharing recurring texts through the current StringPool (ids, tags).
    QString sharedString(size_t index) const;
    QList<QString> sharedStringList(size_t index) const;
    bool optionalBool(size_t index) const;
    DateTime dateTime(size_t index) const;
    // A value that does not parse as a date-time gives absent, not an error.
    std::optional<DateTime> lenientDateTime(size_t index) const;
    const Element &element(size_t index) const { return m_values[index]; }

    [[noreturn]] void fail(size_t index, const char *expected) const;

    static QString text(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    static QString quoted(std::string_view key);
    // A JSON object, or ReadError "what must be an object".
    static Element requireObject(const Element &value, const QString &what);
    static const char *typeName(const Element &value);

private:
    [[noreturn]] static void notAnObject(const Element &value);

    static constexpr size_t kMaxFields = 16;

    template <typename MakeText>
    QList<QString> readStringList(size_t index, MakeText makeText) const;

    size_t find(std::string_view key) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_keys[i] == key)
                return i;
        }
        return m_count;
    }

    const std::string_view *m_keys;
    size_t m_count;
    std::array<Element, kMaxFields> m_values{};
    std::array<bool, kMaxFields> m_present{};
};

} // namespace nodara
