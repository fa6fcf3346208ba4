/*
 * Switches the process's TZ variable for a scope and has DateTime reload its zone after each
 * change.
 */
#include "json_test_support.h"

#include "model/date_time.h"

namespace nodara::test {

ScopedTimeZone::ScopedTimeZone(const char *zone)
    : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    DateTime::reloadTimeZone();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // An unset TZ is not the same as an empty one, so it is removed again.
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    DateTime::reloadTimeZone();
}

} // namespace nodara::test
