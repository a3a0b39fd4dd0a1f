#pragma once

// A signed-in account (Ana Ortiz) against the local service, with a clock the test moves and
// preferences of its own, for suites that drive whole assistant sessions: what the service saw,
// the meeting's live transcript and notes as the service keeps them, and a session that steps
// only when the test says so.

#include "Auth/AuthManager.h"
#include "Await.h"
#include "Live/MeetingAssistantModel.h"
#include "LocalServiceFixture.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

struct AssistantSessionFixture {
    static inline const QString meeting = QStringLiteral("weekly-product-sync-0224");
    // A line of a live transcript: who said it (none: no speaker at all) and what.
    using Said = std::pair<std::optional<QString>, QString>;

    std::unique_ptr<LocalService::Server> service;
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    QList<LocalService::Request> sent; // every request the service saw
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    bool setUp()
    {
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) { sent << request; });
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        const QUrl base = service->baseUrl();
        api = std::make_unique<APIClient>([base] { return base; });
        auth = std::make_unique<AuthManager>(
            api.get(), *defaults,
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("acc"))));
        AuthManager *session = auth.get();
        api->setTokenProvider([session] { return session->token(); });
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        return QTest::qWaitFor([this] { return auth->isSignedIn() && auth->activeTeamId(); },
                               10000);
    }
    ~AssistantSessionFixture()
    {
        auth.reset();
        api.reset();
        service.reset();
    }

    QString team() const { return *auth->activeTeamId(); }
    // The requests of `method` whose path ends with `suffix`.
    QList<LocalService::Request> requestsTo(const QByteArray &method, const QString &suffix) const
    {
        QList<LocalService::Request> out;
        for (const LocalService::Request &r : sent)
            if (r.method == method && r.path.endsWith(suffix))
                out << r;
        return out;
    }
    QList<QJsonObject> bodiesTo(const QString &suffix) const
    {
        QList<QJsonObject> out;
        for (const LocalService::Request &r : requestsTo("POST", suffix))
            out << r.json().toObject();
        return out;
    }

    // This fixture's clock and preferences; the session steps only when the test says so.
    void configure(MeetingAssistantModel &assistant)
    {
        MeetingAssistantModel::Timings timings;
        timings.stepMs = 3600 * 1000;
        timings.statusRetryMs = 20;
        assistant.setTimings(timings);
        assistant.setDefaults(defaults.get());
        assistant.setNow([this] { return now; });
    }
    // A configured session of the meeting: the preparation's result, or none when it did not end.
    std::optional<bool> begin(MeetingAssistantModel &assistant, LiveTranscriptModel *transcript,
                              LiveSummaryModel *summary = nullptr,
                              const QString &reviewUriId = meeting)
    {
        configure(assistant);
        QSignalSpy prepared(&assistant, &MeetingAssistantModel::prepared);
        assistant.start(api.get(), auth.get(), reviewUriId, {}, {QStringLiteral("Priya Raman")},
                        transcript, summary);
        if (!prepared.wait(20000))
            return std::nullopt;
        return prepared.first().first().toBool();
    }

    // The meeting's live transcript as the service keeps it, five seconds a line.
    void say(const QList<Said> &said, const QString &reviewUriId = meeting)
    {
        QJsonArray segments;
        for (int i = 0; i < said.size(); ++i) {
            QJsonObject segment{{QStringLiteral("id"), QStringLiteral("s%1").arg(i)},
                                {QStringLiteral("start"), i * 5.0},
                                {QStringLiteral("end"), i * 5.0 + 4},
                                {QStringLiteral("text"), said[i].second}};
            if (said[i].first)
                segment.insert(QStringLiteral("speaker"), *said[i].first);
            segments.append(segment);
        }
        QJsonObject transcripts = service->state().value(QStringLiteral("transcripts")).toObject();
        transcripts.insert(reviewUriId, QJsonObject{{QStringLiteral("segments"), segments}});
        service->state().insert(QStringLiteral("transcripts"), transcripts);
    }
    // Starts (or restarts) `transcript` on the meeting and waits for its `count` lines.
    bool listen(LiveTranscriptModel &transcript, int count)
    {
        transcript.start(api.get(), team(), meeting, 0.25);
        return QTest::qWaitFor([&] { return transcript.segmentCount() == count; }, 10000);
    }

    bool writePersonalNotes(const QString &text, const QString &reviewUriId = meeting)
    {
        PrepNotesModel notes;
        notes.setApi(api.get());
        notes.setAuth(auth.get());
        notes.setScope(NotesScope::personal);
        TestSupport::await(notes.load(reviewUriId));
        notes.setText(text);
        notes.scheduleSave(reviewUriId);
        return TestSupport::await(notes.flush(reviewUriId));
    }
    void writeSharedNotes(const QStringList &lines, const QString &reviewUriId = meeting)
    {
        QJsonArray blocks;
        for (int i = 0; i < lines.size(); ++i)
            blocks.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("b%1").arg(i)},
                                      {QStringLiteral("type"), QStringLiteral("p")},
                                      {QStringLiteral("html"), lines[i]},
                                      {QStringLiteral("sortOrder"), i}});
        QJsonObject notes = service->state().value(QStringLiteral("notes")).toObject();
        notes.insert(
            reviewUriId + QStringLiteral("|shared"),
            QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("seq"), lines.size()}});
        service->state().insert(QStringLiteral("notes"), notes);
    }
    // Changes one stored meeting.
    void editMeeting(const QString &reviewUriId, const QJsonObject &fields)
    {
        QJsonArray reviews = service->state().value(QStringLiteral("reviews")).toArray();
        for (int i = 0; i < reviews.size(); ++i) {
            QJsonObject review = reviews[i].toObject();
            if (review.value(QStringLiteral("uriId")) != reviewUriId)
                continue;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                review.insert(it.key(), it.value());
            reviews[i] = review;
        }
        service->state().insert(QStringLiteral("reviews"), reviews);
    }
};
