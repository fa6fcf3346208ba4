#pragma once

#include "model/link_model.h"
#include "model/json_parser.h"
#include "model/project_model.h"
#include "model/json_writer.h"
#include "model/read_error.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace nodara::test {

// Reads one record from JSON text: the record, or the reader's error message.
template <typename Record>
std::variant<Record, QString> readRecord(std::string_view json)
{
    try {
        return Record::fromJson(JsonParser::shared().parse(QByteArrayView(json.data(),
                                                                          qsizetype(json.size()))));
    } catch (const ReadError &error) {
        return error.message();
    }
}

template <typename Record>
std::string writeRecord(const Record &record)
{
    std::string out;
    JsonWriter writer(out);
    record.toJson(writer);
    return out;
}

// The record of a read that must succeed; fails the test with the reader's message otherwise.
template <typename Record>
Record mustRead(std::string_view json)
{
    auto result = readRecord<Record>(json);
    if (const QString *error = std::get_if<QString>(&result)) {
        ADD_FAILURE() << "unexpected read error: " << error->toStdString() << "\n in " << json;
        return Record{};
    }
    return std::get<Record>(std::move(result));
}

template <typename Record>
QString mustFail(std::string_view json)
{
    auto result = readRecord<Record>(json);
    if (std::holds_alternative<Record>(result)) {
        ADD_FAILURE() << "read succeeded but must fail: " << json;
        return {};
    }
    return std::get<QString>(result);
}

// Sets TZ for one scope so local-time rules can be checked against a known zone.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone);
    ~ScopedTimeZone();

private:
    QByteArray m_old;
    bool m_hadOld;
};

} // namespace nodara::test

namespace nodara {

// Test failures show records in their diagnostic text form.
template <typename Record>
    requires std::is_same_v<Record, NodeModel> || std::is_same_v<Record, ProjectModel> ||
             std::is_same_v<Record, CommentBoxModel> || std::is_same_v<Record, LinkModel> ||
             std::is_same_v<Record, DateTime>
std::ostream &operator<<(std::ostream &os, const Record &record)
{
    QString text;
    QDebug(&text) << record;
    return os << text.toStdString();
}

} // namespace nodara

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
