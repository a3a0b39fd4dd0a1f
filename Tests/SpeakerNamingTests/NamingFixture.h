#pragma once

// A meeting's model on the real API client against the local service, signed in as Ana in
// "Lumen Labs"; `reread` reads a meeting's transcript back from the service as a fresh page would.

#include "API/APIClient.h"
#include "Await.h"
#include "LocalServiceFixture.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "RouteHelpers.h"

#include <QStringList>

namespace NamingTest {

using namespace Qt::StringLiterals;

inline const QString weekly = u"weekly-product-sync-0224"_s; // 8 segments, 3 named speakers
inline const QString northwind = u"northwind-renewal"_s;     // two guests with suggestions
inline const QString harbor = u"harbor-discovery-call"_s;    // one suggestion

struct Fixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    QStringList seen; // "METHOD path" of every request
    QList<QByteArray> bodies;

    Fixture()
    {
        server->setObserver([this](const LocalService::Request &request) {
            seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
            bodies.append(request.body);
        });
    }

    Review reviewOf(const QString &uriId)
    {
        return Review::fromJson(
            LocalService::find(*server, u"reviews"_s, u"uriId"_s, uriId).value_or(QJsonObject()));
    }

    // A model of the meeting, loaded.
    void open(MeetingDetailModel &model, const QString &uriId)
    {
        model.setApi(&api);
        model.setTeamId(u"tm_lumen"_s);
        MeetingDetailPolls::Timings slow;
        slow.topicHitsMs = 600000;
        model.polls()->setTimings(slow);
        model.setReview(reviewOf(uriId));
        TestSupport::await(model.loader()->load());
    }

    int count(const QString &needle) const
    {
        int n = 0;
        for (const QString &line : seen)
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
};

// "blockId|speakerCode|speakerName|text" per block.
inline QString describe(const TranscriptGroups &groups)
{
    QStringList out;
    for (const MeetingTranscriptGroup &g : groups)
        out.append(g.id + u'|' + g.speakerCode + u'|' + g.speakerName + u'|' + g.text);
    return out.join(u'\n');
}

// The transcript as a page opened now would show it.
inline QString reread(Fixture &f, const QString &uriId)
{
    MeetingDetailModel fresh;
    f.open(fresh, uriId);
    const QString shown = describe(fresh.transcriptDocument()->groups());
    fresh.stop();
    return shown;
}

} // namespace NamingTest
