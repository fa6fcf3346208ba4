#pragma once

#include <QtCore/QString>

#include <string_view>
#include <unordered_map>

namespace nodara {

// While one project is read, texts that recur (node ids and the dependencies naming them, tags)
// become one shared QString each: fewer allocations, less memory. The keys point into the
// parser's buffer, so a pool lives only as long as one parse.
class StringPool {
public:
    StringPool();
    ~StringPool();
    StringPool(const StringPool &) = delete;
    StringPool &operator=(const StringPool &) = delete;

    // The text as a QString, shared with earlier requests for the same bytes.
    static QString shared(std::string_view utf8);

private:
    // The pool of the read in progress on this thread, or nullptr.
    static StringPool *current();

    std::unordered_map<std::string_view, QString> m_strings;
    StringPool *m_previous;
};

} // namespace nodara
