#pragma once

#include "key_value_store.h"
#include "model/json_parser.h"
#include "model/json_writer.h"
#include "model/read_error.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <string>

namespace nodara {

// How the stores keep a list of records under one key of the key-value store: a JSON array
// of the records' JSON forms. A stored value that cannot be read is never lost: the store that
// found it sets it aside before its first write replaces it.
class StoredList {
public:
    // Appends the records stored under `key` to `records`, one by one. Returns false when the
    // key holds a value that cannot be read whole; the records read before the fault stay.
    template <typename Record>
    static bool read(const KeyValueStore &store, const QString &key, QList<Record> &records)
    {
        if (!store.contains(key))
            return true;
        bool whole = true;
        try {
            const std::optional<QString> text = store.text(key);
            if (!text)
                throw ReadError(QStringLiteral("not text"));
            const simdjson::dom::array array = arrayIn(*text);
            records.reserve(records.size() + qsizetype(array.size()));
            for (const simdjson::dom::element element : array) {
                // The record readers expect an object.
                if (!element.is_object())
                    throw ReadError(QStringLiteral("not an object"));
                records.append(Record::fromJson(element));
            }
        } catch (const std::exception &) {
            whole = false;
        }
        JsonParser::shared().trim();
        return whole;
    }

    // The JSON text of the records.
    template <typename Record> static QString text(const QList<Record> &records)
    {
        std::string json;
        JsonWriter writer(json);
        writer.beginArray();
        for (const Record &record : records)
            record.toJson(writer);
        writer.endArray();
        return QString::fromUtf8(json.data(), qsizetype(json.size()));
    }

    // Sets aside the unreadable value found at start-up, once, before the first write.
    static void keepUnreadable(KeyValueStore &store, const QString &key, bool &unreadable)
    {
        if (!unreadable)
            return;
        store.setAside(key);
        unreadable = false;
    }

private:
    static simdjson::dom::array arrayIn(const QString &text);
};

} // namespace nodara
