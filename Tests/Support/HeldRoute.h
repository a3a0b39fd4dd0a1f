#pragma once

// Keeps the requests of one route waiting, so a test can act while the first is still running:
// each request is held until release() answers it as the service would have (the route below the
// hold), oldest first. Every request is counted and kept, held or not; once the hold ends
// (stopHolding) later ones are answered at once. The hold goes with the object.

#include "Server.h"

#include <QList>
#include <utility>

namespace TestSupport {

class HeldRoute {
public:
    HeldRoute(LocalService::Server &service, QByteArray method, QString pattern)
        : m_service(service), m_method(std::move(method)), m_pattern(std::move(pattern)),
          m_answer(service.handlerFor(m_method, m_pattern))
    {
        service.override(m_method, m_pattern,
                         [this](const LocalService::Request &request, LocalService::Reply &reply) {
                             m_seen.append(request);
                             if (m_holding)
                                 m_waiting.append({request, reply});
                             else
                                 answer(request, reply);
                         });
    }
    ~HeldRoute() { m_service.dropOverride(m_method, m_pattern); }
    HeldRoute(const HeldRoute &) = delete;
    HeldRoute &operator=(const HeldRoute &) = delete;

    // Requests received so far, held or answered.
    qsizetype count() const { return m_seen.size(); }
    const LocalService::Request &request(qsizetype i) const { return m_seen.at(i); }
    QJsonValue json(qsizetype i) const { return m_seen.at(i).json(); }
    // Requests still waiting for release().
    qsizetype waiting() const { return m_waiting.size(); }

    // Answers the oldest waiting request as the service would.
    void release()
    {
        if (m_waiting.isEmpty())
            return;
        auto [request, reply] = m_waiting.takeFirst();
        answer(request, reply);
    }
    // Answers the oldest waiting request with the service's error body.
    void fail(int status = 500)
    {
        if (m_waiting.isEmpty())
            return;
        auto [request, reply] = m_waiting.takeFirst();
        reply.error(status, QStringLiteral("failed"), QStringLiteral("The change failed."));
    }
    // Releases what waits; later requests are answered at once.
    void stopHolding()
    {
        m_holding = false;
        while (!m_waiting.isEmpty())
            release();
    }

private:
    void answer(const LocalService::Request &request, LocalService::Reply &reply)
    {
        if (m_answer)
            m_answer(request, reply);
        else
            reply.error(404, QStringLiteral("not_found"), QStringLiteral("No such route"));
    }

    LocalService::Server &m_service;
    QByteArray m_method;
    QString m_pattern;
    LocalService::Handler m_answer;
    bool m_holding = true;
    QList<LocalService::Request> m_seen;
    QList<std::pair<LocalService::Request, LocalService::Reply>> m_waiting;
};

} // namespace TestSupport
