/*
 * Parses a stored text and throws ReadError unless its root is an array, which StoredList::read
 * reports as unreadable.
 */
#include "stored_list.h"

namespace nodara {

simdjson::dom::array StoredList::arrayIn(const QString &text)
{
    const simdjson::dom::element root = KeyValueStore::parseText(text);
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        throw ReadError(QStringLiteral("not an array"));
    return array;
}

} // namespace nodara
