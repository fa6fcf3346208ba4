#pragma once

#include "read_error.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <simdjson.h>

namespace nodara {

// The one long-lived simdjson parser of the thread, reused so that reading allocates only when a
// document outgrows every earlier one, and trimmed after an unusually large document.
class JsonParser {
public:
    // The reason given for text that does not fit in the memory at hand.
    static constexpr const char *kOutOfMemory = "too large for the memory available";

    static JsonParser &shared();

    // Parses UTF-8 JSON text. The element stays valid until the next parse on this thread.
    // Throws ReadError: "not valid UTF-8 (at byte N)" or "not JSON: ... (at byte N)".
    simdjson::dom::element parse(QByteArrayView json);
    // The same without a copy, for text followed by at least simdjson::SIMDJSON_PADDING
    // readable bytes (capacity counts them).
    simdjson::dom::element parsePadded(QByteArrayView json, qsizetype capacity);

    // The offset of the first byte that breaks UTF-8, or -1.
    static qsizetype firstInvalidUtf8(QByteArrayView bytes);

    // Releases a large buffer kept from the last parse; call when its elements are no longer used.
    void trim();

    static QString toQString(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    // A parsed element as a Qt JSON value (the key-value store's values).
    static QJsonValue toJsonValue(const simdjson::dom::element &element);

private:
    JsonParser() = default;
    simdjson::dom::element check(simdjson::simdjson_result<simdjson::dom::element> result,
                                 QByteArrayView json);

    simdjson::dom::parser m_parser;
};

} // namespace nodara
