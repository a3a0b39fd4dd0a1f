#pragma once

// Local time is the process's: `zone` (a TZ name such as "Asia/Tokyo") while the value lives, then
// back to what it was.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace TestSupport {

class LocalZone {
public:
    explicit LocalZone(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace TestSupport
