#pragma once

// The meeting page's model on the real API client against the local service, signed in as Ana in
// "Lumen Labs", with the polls' pauses cut to a few milliseconds. Helpers open a seeded meeting,
// slow or break one route for one meeting, and change what the service holds.

#include "API/TranscriptApi.h"
#include "Await.h"
#include "LocalServiceFixture.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace DetailTest {

using namespace Qt::StringLiterals;
using LocalService::Reply;
using LocalService::Request;

struct Fixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    MeetingDetailModel model;
    QStringList seen; // "METHOD path" of every request, in order
    QList<QByteArray> bodies;

    Fixture()
    {
        model.setApi(&api);
        model.setTeamId(u"tm_lumen"_s);
        MeetingDetailPolls::Timings fast;
        fast.statusWatchMs = 40;
        fast.liveTranscriptMs = 250;
        fast.liveSummaryMs = 40;
        fast.topicHitsMs = 60000; // one fetch is enough here
        fast.finalAssetMs = 40;
        fast.finalAssetProcessingMs = 60;
        model.polls()->setTimings(fast);
        server->setObserver([this](const Request &request) {
            seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
            bodies.append(request.body);
        });
    }

    QJsonObject stored(const QString &uriId)
    {
        return LocalService::find(*server, u"reviews"_s, u"uriId"_s, uriId).value_or(QJsonObject());
    }

    Review reviewOf(const QString &uriId) { return Review::fromJson(stored(uriId)); }

    void open(const QString &uriId)
    {
        model.setReview(reviewOf(uriId));
        TestSupport::await(model.loader()->load());
    }

    void setStatus(const QString &uriId, const QString &status)
    {
        QJsonObject review = stored(uriId);
        review.insert(u"status"_s, status);
        LocalService::put(*server, u"reviews"_s, review);
    }

    // Removes a meeting's finished transcript and summary from the service; returns them.
    QPair<QJsonValue, QJsonValue> takeFinalAssets(const QString &uriId)
    {
        QJsonObject transcripts = server->state().value(u"transcripts"_s).toObject();
        QJsonObject summaries = server->state().value(u"summaries"_s).toObject();
        const QPair<QJsonValue, QJsonValue> taken{transcripts.take(uriId), summaries.take(uriId)};
        server->state().insert(u"transcripts"_s, transcripts);
        server->state().insert(u"summaries"_s, summaries);
        return taken;
    }

    void putFinalAssets(const QString &uriId, const QPair<QJsonValue, QJsonValue> &assets)
    {
        QJsonObject transcripts = server->state().value(u"transcripts"_s).toObject();
        QJsonObject summaries = server->state().value(u"summaries"_s).toObject();
        transcripts.insert(uriId, assets.first);
        summaries.insert(uriId, assets.second);
        server->state().insert(u"transcripts"_s, transcripts);
        server->state().insert(u"summaries"_s, summaries);
    }

    // The summary of `slowUriId` answers after `ms` with the overview "STALE"; the others answer
    // at once with what the service holds.
    void slowSummaryOf(const QString &slowUriId, int ms)
    {
        LocalService::Server *s = server.get();
        server->override(
            "GET", u"/team/:teamId/reviews/:uriId/summary"_s,
            [s, slowUriId, ms](const Request &request, Reply &reply) {
                const QString uriId = request.param(u"uriId"_s);
                if (uriId == slowUriId) {
                    reply.after(ms, [](Reply later) {
                        later.envelope(QJsonObject{{u"overview"_s, QJsonArray{u"STALE"_s}}});
                    });
                    return;
                }
                reply.envelope(s->state().value(u"summaries"_s).toObject().value(uriId));
            });
    }

    // Every request to `pattern` fails with a 500 and the service's message.
    void breakRoute(const QByteArray &method, const QString &pattern)
    {
        server->override(method, pattern, [](const Request &, Reply &reply) {
            reply.error(500, u"server_error"_s, u"The service is having a moment"_s);
        });
    }

    // Every request to `pattern` is cancelled by the client while the service holds it: the
    // client's transfers in flight are aborted.
    void cancelRoute(const QByteArray &method, const QString &pattern)
    {
        APIClient *client = &api;
        server->override(method, pattern, [client](const Request &, Reply &) {
            QTimer::singleShot(0, client, [client] {
                for (QNetworkReply *transfer : client->session()->findChildren<QNetworkReply *>())
                    transfer->abort();
            });
        });
    }

    int count(const QString &needle) const
    {
        int n = 0;
        for (const QString &line : seen)
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
};

// The parts of a meeting's model on their own, without the model: the meeting's state and
// transcript document, the content fetch, the polls (with pauses long enough that none passes by
// itself), the load reporting to a page that notes what it is told, and the actions.
struct NotedPage : MeetingDetailLoad::Page {
    QStringList said; // "begin", "finish", "fail", "cancel", in order
    PageModel::Token issued = 0;
    PageModel::Token running = 0;
    PageModel::Token beginPageLoad() override
    {
        said.append(u"begin"_s);
        return running = ++issued;
    }
    bool pageLoadApplies(PageModel::Token token) const override { return token == running; }
    void finishPageLoad(PageModel::Token) override { end(u"finish"_s); }
    void failPageLoad(PageModel::Token, const std::exception_ptr &) override { end(u"fail"_s); }
    void cancelPageLoad() override { end(u"cancel"_s); }
    void end(const QString &word)
    {
        said.append(word);
        running = 0;
    }
};

struct Parts {
    TranscriptDocument document;
    MeetingDetailState state;
    MeetingDetailFetch fetch{state};
    MeetingDetailPolls polls{state, fetch};
    NotedPage page;
    MeetingDetailLoad load{state, fetch, polls, page};
    MeetingDetailActions actions{state, fetch};

    Parts(Fixture &f, const QString &uriId)
    {
        state.setApi(&f.api);
        state.setTeamId(u"tm_lumen"_s);
        state.setReview(f.reviewOf(uriId));
        state.setDocument(&document);
        document.setApi(&f.api);
        document.setTeamId(u"tm_lumen"_s);
        document.setReviewUriId(uriId);
        MeetingDetailPolls::Timings slow;
        slow.statusWatchMs = 40;
        slow.liveTranscriptMs = slow.liveSummaryMs = slow.topicHitsMs = 60000;
        slow.finalAssetMs = slow.finalAssetProcessingMs = 60000;
        polls.setTimings(slow);
    }
};

// The seeded meetings the cases open.
inline const QString weekly = u"weekly-product-sync-0224"_s; // rv_01, ready, three action items
inline const QString harbor = u"harbor-discovery-call"_s;    // rv_02, ready, one speaker suggestion

inline QStringList idsOf(const QList<ActionItem> &items)
{
    QStringList ids;
    for (const ActionItem &item : items)
        ids.append(item.id);
    return ids;
}

inline QString statusOf(const QList<ActionItem> &items, const QString &id)
{
    for (const ActionItem &item : items)
        if (item.id == id)
            return item.status;
    return {};
}

// Another client's edits of the harbor call's transcript: its second segment split after "...in
// operations." and the right part joined in one block with the third segment.
inline const QString s01 = harbor + u"-s01"_s, s02 = harbor + u"-s02"_s, right = s01 + u"b"_s;
inline void splitAndJoin(Fixture &f)
{
    TestSupport::await(f.api.transcript().editTranscriptSegments(
        u"tm_lumen"_s, harbor,
        {TranscriptApi::SegmentOp{u"split"_s, s01, {}, 41, right},
         TranscriptApi::SegmentOp{u"merge"_s, s02, {}, {}, {}}}));
}

} // namespace DetailTest
