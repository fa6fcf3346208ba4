#pragma once

#include <QtCore/QString>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nodara {

// While one project is read, texts that recur (node ids and the dependencies naming them, tags)
// become one shared QString each: fewer allocations, less memory. The pool keeps its own copy of
// each text's bytes, so it may outlive the parse of one element when a file is read in pieces.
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

    // A copy of the bytes in the pool's own blocks.
    std::string_view keep(std::string_view utf8);

    std::unordered_map<std::string_view, QString> m_strings;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    size_t m_freeSize = 0;
    StringPool *m_previous;
};

} // namespace nodara
