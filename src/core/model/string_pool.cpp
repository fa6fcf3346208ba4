#include "string_pool.h"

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
    StringPool *pool = currentPool;
    if (!pool)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    auto [it, inserted] = pool->m_strings.try_emplace(utf8);
    if (inserted)
        it->second = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return it->second;
}

} // namespace nodara
