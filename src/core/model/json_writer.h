#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <string>
#include <string_view>

namespace nodara {

class DateTime;

// Streaming writer of compact JSON in the project file's exact forms: keys in the caller's
// order, doubles in their shortest round-trip form with ".0" on integral values, integers
// without fraction, and the minimal escaping of the file format.
class JsonWriter {
public:
    explicit JsonWriter(std::string &out) : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A key the code names itself: plain ASCII, written without escaping.
    void key(std::string_view name);

    void string(QStringView text);
    void string(std::string_view utf8);
    void number(double value);
    void integer(qint64 value);
    void unsignedInteger(quint64 value);
    void boolean(bool value);
    void null();
    void dateTime(const DateTime &value);
    // Any JSON-compatible value (the key-value store's values).
    void value(const QJsonValue &value);

    static void appendEscaped(std::string &out, QStringView text);
    static void appendEscaped(std::string &out, std::string_view utf8);
    static void appendNumber(std::string &out, double value);

private:
    void separate();

    std::string &m_out;
    bool m_needComma = false;
};

} // namespace nodara
