#pragma once

// A signed-in client against the in-process local service, with a notetaker call of the demo
// meeting whose live transcript and notes the test writes, and the overlay's content panel over
// it. Shared by the content panel's model and view tests.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct OverlayTabsFixture {
    static inline const QString meeting = QStringLiteral("weekly-product-sync-0224");

    std::unique_ptr<LocalService::Server> service;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    QTemporaryDir dir;
    // Every request the client sent: method and path.
    QList<QPair<QByteArray, QString>> seen;

    bool setUp()
    {
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) {
            seen.append({request.method, request.path});
        });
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
        QDeadlineTimer deadline(10000);
        while (!(auth->isSignedIn() && auth->activeTeamId()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return auth->isSignedIn() && auth->activeTeamId().has_value();
    }

    QString team() const { return *auth->activeTeamId(); }

    // Waits until a started assistant's preparation is over (its notes loaded, its status section
    // saved); true when it is ready for questions.
    static bool prepared(const MeetingAssistantModel &assistant)
    {
        using Preparation = MeetingAssistantModel::Preparation;
        QDeadlineTimer deadline(60000);
        while (assistant.preparation() != Preparation::Ready &&
               assistant.preparation() != Preparation::Failed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return assistant.preparation() == Preparation::Ready;
    }

    // The live transcript: one line each, 6 s apart, speakers as given.
    // The call most tests hear: four lines about the launch budget between Priya and Ben.
    static QList<QPair<QString, QString>> budgetCall()
    {
        return {{QStringLiteral("Priya Raman"),
                 QStringLiteral("Let us go through the launch budget before Friday.")},
                {QStringLiteral("Ben Ortiz"),
                 QStringLiteral("Marketing asked for another ten thousand for the event.")},
                {QStringLiteral("Priya Raman"),
                 QStringLiteral("I will send the revised budget to finance after the call.")},
                {QStringLiteral("Ben Ortiz"),
                 QStringLiteral("Can we move the event spend into next quarter?")}};
    }
    void say(const QList<QPair<QString, QString>> &lines)
    {
        QJsonArray segments;
        for (int i = 0; i < lines.size(); ++i)
            segments.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("s%1").arg(i)},
                                        {QStringLiteral("start"), i * 6.0},
                                        {QStringLiteral("end"), i * 6.0 + 5},
                                        {QStringLiteral("speaker"), lines[i].first},
                                        {QStringLiteral("text"), lines[i].second}});
        QJsonObject transcripts = service->state().value(QStringLiteral("transcripts")).toObject();
        transcripts.insert(meeting, QJsonObject{{QStringLiteral("segments"), segments}});
        service->state().insert(QStringLiteral("transcripts"), transcripts);
    }

    void summarise(const QJsonObject &summary)
    {
        QJsonObject summaries = service->state().value(QStringLiteral("summaries")).toObject();
        summaries.insert(meeting, summary);
        service->state().insert(QStringLiteral("summaries"), summaries);
    }

    // The notetaker's live view of the demo meeting in `status`, started.
    std::unique_ptr<RemoteLiveSession> session(const QString &status)
    {
        const Review review = Review::fromJson(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("rv_01")},
                        {QStringLiteral("uriId"), meeting},
                        {QStringLiteral("teamId"), QStringLiteral("tm_lumen")},
                        {QStringLiteral("title"), QStringLiteral("Weekly product sync")},
                        {QStringLiteral("status"), status}});
        auto live = std::make_unique<RemoteLiveSession>(review);
        live->transcription()->start(api.get(), team(), meeting, 0.25);
        live->liveSummary()->setPollIntervalMs(250);
        live->liveSummary()->start(api.get(), team(), meeting);
        return live;
    }

    int count(const QByteArray &method, const QString &pathEnd) const
    {
        int n = 0;
        for (const auto &[m, path] : seen)
            n += m == method && path.endsWith(pathEnd);
        return n;
    }
};

// The call's assistant over the notetaker's live view of the demo meeting, its Ask open.
struct OverlayAskCall {
    OverlayTabsFixture &fixture;
    MeetingOverlayState state{*fixture.defaults};
    OverlayContentModel content{&state, fixture.api.get(), fixture.auth.get()};
    std::unique_ptr<RemoteLiveSession> live = fixture.session(QStringLiteral("in_call"));
    MeetingAssistantModel assistant;

    OverlayAskCall(OverlayTabsFixture &fixture, const QStringList &people) : fixture(fixture)
    {
        content.setSource(OverlaySource::remote(live.get()));
        // The assistant serves the meeting once its live lines are in.
        QDeadlineTimer deadline(10000);
        while (live->transcription()->segmentCount() < 4 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        assistant.start(fixture.api.get(), fixture.auth.get(), OverlayTabsFixture::meeting, {},
                        people, live->transcription(), nullptr);
        TestSupport::await(assistant.checks()->step());
        content.setAssistant(&assistant);
        assistant.ask()->open();
    }
    ~OverlayAskCall() { assistant.stop(); }
    OverlayAskModel *ask() const { return content.ask(); }

    // Asks and waits for the answer; false when none came.
    bool answered(const QString &question)
    {
        if (!OverlayTabsFixture::prepared(assistant)) {
            qWarning() << "the assistant is not prepared:" << assistant.preparation();
            return false;
        }
        const int before = ask()->rowCount();
        assistant.ask()->submitTypedQuestion(question);
        QDeadlineTimer deadline(60000);
        while (ask()->rowCount() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (ask()->rowCount() != before + 1)
            qWarning() << "no answer:" << int(ask()->phase()) << ask()->errorText();
        return ask()->rowCount() == before + 1;
    }
};
