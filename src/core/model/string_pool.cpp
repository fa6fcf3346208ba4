/*
 * Gives equal short texts one shared QString while a pool exists on the current thread.
 * Constructing a pool makes it current and destroying it brings back the one before, so pools must
 * be destroyed in reverse order on their own thread. Without a pool, texts are simply converted.
 */
#include "string_pool.h"

#include <algorithm>

namespace nodara {

namespace {
thread_local StringPool *currentPool = nullptr;
}

StringPool::StringPool() : m_previous(currentPool)
{
    currentPool = this;
}

StringPool::~StringPool()
{
    currentPool = m_previous;
}

StringPool *StringPool::current()
{
    return currentPool;
}

QString StringPool::shared(std::string_view utf8)
{
    // Long texts hardly recur; copying them into the pool would only cost memory.
    constexpr size_t kLongestShared = 256;
    StringPool *pool = currentPool;
    if (!pool || utf8.size() > kLongestShared)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const auto found = pool->m_strings.find(utf8);
    if (found != pool->m_strings.end())
        return found->second;
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    pool->m_strings.emplace(pool->keep(utf8), text);
    return text;
}

std::string_view StringPool::keep(std::string_view utf8)
{
    constexpr size_t kBlockSize = 64 * 1024;
    // The rest of the old block is left unused. Blocks are never resized or freed before the pool,
    // because the map's keys point into them.
    if (m_freeSize < utf8.size()) {
        const size_t size = std::max(kBlockSize, utf8.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_blocks.back().get();
        m_freeSize = size;
    }
    std::copy(utf8.begin(), utf8.end(), m_free);
    const std::string_view kept(m_free, utf8.size());
    m_free += utf8.size();
    m_freeSize -= utf8.size();
    return kept;
}

} // namespace nodara
