#pragma once

// The demo service with a recording of our own for its "northwind-renewal" meeting, a client
// signed in as Ana, the meeting as loaded and the recording selection the page would play.

#include "API/MeetingsApi.h"
#include "Await.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "LocalServiceFixture.h"
#include "MediaRoutes.h"
#include "Tone.h"

#include <QStringList>

namespace PlaybackTestSupport {

using namespace Qt::StringLiterals;

inline const QString team = u"tm_lumen"_s;
inline const QString meeting = u"northwind-renewal"_s;

// By default the recording is a six-second 440 Hz tone.
struct PlaybackFixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    std::optional<ReviewDetail> detail;
    std::optional<RecordingSelection> selection;
    QStringList requests; // "METHOD path [range] [probe]" as the service saw them

    explicit PlaybackFixture(const QByteArray &recording = toneWav(6),
                             const QByteArray &contentType = "audio/wav")
    {
        LocalService::putRecording(*server, meeting, recording, contentType);
        server->setObserver([this](const LocalService::Request &r) {
            requests.append(QString::fromLatin1(r.method) + u' ' + r.path + u' ' +
                            QString::fromLatin1(r.header("range")) +
                            (r.query.hasQueryItem(u"probe"_s) ? u" probe"_s : QString()) +
                            (r.query.hasQueryItem(u"token"_s) && r.method == "POST" ? u" renewing"_s
                                                                                    : QString()));
        });
        detail = TestSupport::await(api.meetings().getReview(team, meeting));
        selection = detail->recordingSelection(std::nullopt, std::nullopt);
    }

    MeetingPlaybackModel::SelectionSource current() const
    {
        return [this] { return selection; };
    }

    void load(MeetingPlaybackModel &model)
    {
        model.setApi(&api);
        TestSupport::await(model.load(*detail, *selection, current()), 30000);
    }

    int count(const QString &part) const
    {
        int n = 0;
        for (const QString &r : requests)
            n += r.contains(part) ? 1 : 0;
        return n;
    }
};

} // namespace PlaybackTestSupport
