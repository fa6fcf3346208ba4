#include "json_test_support.h"

#include <ctime>

namespace nodara::test {

ScopedTimeZone::ScopedTimeZone(const char *zone)
    : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace nodara::test
