#pragma once

// The program's centre signed in against the local service (Ana, administrator of "Lumen Labs",
// or Ben, a member) with one meeting's detail model over it, its polls slowed so a test sees
// exactly the requests it causes. Helpers seed findings, give a meeting's summary time stamps and
// a tracked topic, and slow or break one route.

#include "API/AssistantApi.h"
#include "Await.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace InsightsTest {

using namespace Qt::StringLiterals;
using LocalService::Reply;
using LocalService::Request;

struct Fixture {
    WindowFixture window;
    MeetingDetailModel detail;
    QStringList seen; // "METHOD path" of every request, in order
    QList<QByteArray> bodies;

    explicit Fixture(const QString &token = u"demo-token"_s) : window(token == u"demo-token"_s)
    {
        if (token != u"demo-token"_s)
            window.signInWith(token);
        window.auth()->selectTeam(u"tm_lumen"_s);
        QTRY_COMPARE(window.auth()->activeTeamId().value_or(QString()), u"tm_lumen"_s);
        detail.setApi(window.app->api());
        detail.setSession(window.auth());
        MeetingDetailPolls::Timings slow;
        slow.statusWatchMs = 60000;
        slow.topicHitsMs = 60000;
        slow.finalAssetMs = 60000;
        slow.finalAssetProcessingMs = 60000;
        detail.polls()->setTimings(slow);
        window.service->setObserver([this](const Request &request) {
            seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
            bodies.append(request.body);
        });
    }
    ~Fixture() { detail.stop(); }

    LocalService::Server &server() { return *window.service; }
    APIClient &api() { return *window.app->api(); }

    QJsonObject stored(const QString &uriId)
    {
        return LocalService::find(server(), u"reviews"_s, u"uriId"_s, uriId)
            .value_or(QJsonObject());
    }

    void open(const QString &uriId)
    {
        detail.setReview(Review::fromJson(stored(uriId)));
        TestSupport::await(detail.loader()->load());
    }

    // Findings the in-call assistant left for the meeting: {kind, text} pairs, in order.
    void seedFindings(const QString &uriId, const QList<QPair<QString, QString>> &findings)
    {
        QList<AssistantFindingDraft> drafts;
        for (const auto &[kind, text] : findings)
            drafts.append(AssistantFindingDraft{kind, text, 185.9, {}, u"Ben Clarke"_s});
        TestSupport::await(api().assistant().upsertAssistantFindings(u"tm_lumen"_s, uriId, drafts));
    }

    // The meeting's summary gains time stamps and the topics given (title, start, end).
    void setSummaryExtras(const QString &uriId, const QJsonArray &questions,
                          const QJsonArray &topics)
    {
        QJsonObject summaries = server().state().value(u"summaries"_s).toObject();
        QJsonObject summary = summaries.value(uriId).toObject();
        summary.insert(u"questions"_s, questions);
        summary.insert(u"topics"_s, topics);
        summaries.insert(uriId, summary);
        server().state().insert(u"summaries"_s, summaries);
    }

    // Every request to `pattern` fails with a 500 and the service's message.
    void breakRoute(const QByteArray &method, const QString &pattern)
    {
        server().override(method, pattern, [](const Request &, Reply &reply) {
            reply.error(500, u"server_error"_s, u"The service is having a moment"_s);
        });
    }

    int count(const QString &needle) const
    {
        int n = 0;
        for (const QString &line : seen)
            n += line.contains(needle) ? 1 : 0;
        return n;
    }

    // Requests whose path ends with `suffix`.
    int ending(const QString &suffix) const
    {
        int n = 0;
        for (const QString &line : seen)
            n += line.endsWith(suffix) ? 1 : 0;
        return n;
    }

    // The body of the last request whose path ends with `suffix`.
    QByteArray lastBody(const QString &suffix) const
    {
        for (qsizetype i = seen.size() - 1; i >= 0; --i)
            if (seen.at(i).endsWith(suffix))
                return bodies.at(i);
        return {};
    }
};

} // namespace InsightsTest
