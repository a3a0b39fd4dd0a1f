#pragma once

// The recording automation: one for the life of the program. Once a second it decides what the
// overlay shows (this machine's recording, the live view of a notetaker meeting, or a detected
// call the user asked for), polls the workspace's notetaker meetings every 20 ticks, and stops a
// recording whose call has ended (when the user switched that on): the stop is armed once the
// call was seen during the recording, and comes 10 s after the call window is gone, or, once a
// call app was seen using the microphone, 10 s after the microphone is free. A stop posts
// "Recording saved".
//
// It offers the live view of a notetaker meeting that is being recorded (`botPrompt`), opens it
// (at most one `RemoteLiveSession`) and remembers the offers the user turned down. As the window's
// `MeetingOverlay` it answers the meeting page, the tray and the call prompt. The overlay itself is
// behind `OverlayPresenter`, whose open-app, close and record buttons come back here.
// Main thread only.

#include "API/Models/Review.h"
#include "Automation/BotPromptOffer.h"
#include "Automation/OverlayPresenter.h"
#include "Contracts/DetectedMeeting.h"
#include "Contracts/MeetingOverlay.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class APIClient;
class AuthManager;
class MeetingDetector;
class QTimer;
class Recorder;
class RemoteLiveSession;

// The "Recording saved" notification of an automatic stop.
struct RecordingSavedNotice {
    QString id;                       // "autostop-" and the time in seconds since 1970
    std::optional<QString> subtitle;  // the recording's title, when it has one
    QHash<QString, QString> userInfo; // {"meetingUriId": …} when the recording had a meeting
    static QString title() { return QStringLiteral("Recording saved"); }
    static QString body();
    static QString category() { return QStringLiteral("RECORDING_SAVED"); }
};

class RecordingAutomation : public MeetingOverlay {
    Q_OBJECT
public:
    static constexpr int tickIntervalMs = 1000;
    static constexpr int botPollTicks = 20;
    static constexpr qint64 autoStopGraceMs = 10000;
    static constexpr int maxBotReviewPages = 100;

    // What the automation reads and where it posts; each left empty takes the program's own (the
    // detector, the sound server, the desktop preferences, the notification server, the clock).
    struct Services {
        APIClient *api = nullptr;
        AuthManager *auth = nullptr;
        std::function<QDateTime()> now;
        std::function<std::optional<DetectedMeeting>()> detectedMeeting;
        std::function<bool()> detectionEnabled;
        std::function<bool()> meetingAppUsingMicrophone;
        std::function<bool()> autoStopOnMeetingLeave;
        std::function<bool()> botMeetingOverlay;
        std::function<void(const RecordingSavedNotice &)> postRecordingSaved;
    };

    RecordingAutomation(Recorder *recorder, MeetingDetector *detector, Services services,
                        QObject *parent = nullptr);
    ~RecordingAutomation() override;

    // The overlay (the program hands its controller over once it exists); its buttons come here.
    void setPresenter(OverlayPresenter *presenter);
    OverlayPresenter *presenter() const { return m_presenter; }
    // The recorder followed (the program's, or one a test plugged in).
    void setRecorder(Recorder *recorder);

    // Starts the 1 s tick; a second call does nothing.
    void start();
    // One tick (what the timer runs).
    void tick();

    // The recorder page ("open the app" without a notetaker meeting); a notetaker meeting's page.
    std::function<void()> onOpenRecorder;
    std::function<void(const Review &)> onOpenMeeting;

    BotPromptOffer *botPrompt() const { return m_botPrompt; }
    RemoteLiveSession *remoteSession() const { return m_remoteSession; }
    const QList<Review> &botReviews() const { return m_botReviews; }
    const std::optional<Review> &liveBotReview() const { return m_liveBotReview; }
    const QSet<QString> &declinedReviewIds() const { return m_declinedReviewIds; }
    bool detectedOverlayRequested() const { return m_detectedOverlayRequested; }
    bool isAutoStopArmed() const { return m_armedByMeeting; }
    bool isBotPollInFlight() const { return m_botPollInFlight; }

    // The overlay of the detected call (the tray's "Show meeting pill").
    void showDetectedOverlay();
    // Polls the notetaker meetings when allowed (signed in, a workspace, not recording, no poll
    // under way).
    void refreshBotReviews();
    // Fetches afresh (beside a poll), applies it, and answers as `matchingBotReview`.
    QCoro::Task<std::optional<Review>> refreshedMatchingBotReview(DetectedMeeting meeting);
    // The live view of a notetaker meeting that is being recorded; nothing for another.
    void openBotOverlay(const Review &review);
    void startRemoteSession(const Review &review);

    // The notetaker meeting the matching rules tie to a detected call.
    std::optional<Review> matchingReview(const DetectedMeeting &meeting,
                                         const QList<Review> &reviews) const;
    // The same, only when it is scheduled or recorded by the notetaker now.
    std::optional<Review> matchingBotReview(const DetectedMeeting &meeting,
                                            const QList<Review> &reviews) const;
    static bool hasActiveBotCapture(const Review &review);
    // Joining, waiting or in the call, with the notetaker recording.
    static bool isLiveReview(const Review &review);
    void handleBotReviews(const QList<Review> &reviews);

    // MeetingOverlay
    void showFor(const QString &meetingId) override;
    void showLiveOverlay() override;
    void showMeetingPill() override { showDetectedOverlay(); }
    QString liveMeetingId() const override;
    MeetingRecord liveMeeting() const override;
    QString liveMeetingTitle() const override;
    QString liveMeetingCallUrl() const override;
    QString liveMeetingStatus() const override;
    bool liveMeetingInCall() const override;
    QString notetakerStatusFor(const QString &callUrl, const QString &windowTitle) const override;
    void refreshNotetakerMeetings() override { refreshBotReviews(); }
    void refreshNotetakerStatusFor(const QString &callUrl, const QString &windowTitle,
                                   std::function<void(const QString &status)> answer) override;

    // For tests: the time an offer stays (30 s).
    void setPromptTimeoutMs(int ms) { m_botPrompt->setTimeoutMs(ms); }

Q_SIGNALS:
    void remoteSessionChanged();
    // A notetaker-meeting fetch was applied (or failed); tests wait for it.
    void botReviewsFetched(bool ok);

private:
    void show(const OverlaySource &source);
    void hideOverlay();
    void updateOverlay();
    void autoStop();
    void dropRemoteSession();
    void remoteSessionEnded();
    void openApp();
    void closeOverlay();
    void record();
    void setLiveBotReview(const std::optional<Review> &review);
    QDateTime now() const;
    bool signedInWithTeam() const;
    bool isRecording() const;
    QCoro::Task<QList<Review>> fetchBotReviews(QPointer<APIClient> api, QString teamId);
    QCoro::Task<> runPoll(quint64 generation, QString teamId);
    QCoro::Task<> openWhenFetched(QString meetingId, QString teamId);

    QPointer<Recorder> m_recorder;
    QPointer<MeetingDetector> m_detector;
    Services m_services;
    QPointer<OverlayPresenter> m_presenter;
    QTimer *m_timer = nullptr;
    BotPromptOffer *m_botPrompt = nullptr;
    QPointer<RemoteLiveSession> m_remoteSession;
    QSet<QString> m_declinedReviewIds;
    int m_botPollTick = 0;
    bool m_botPollInFlight = false;
    quint64 m_fetchGeneration = 0; // only the newest fetch of the workspace applies
    QList<Review> m_botReviews;
    std::optional<Review> m_liveBotReview;
    bool m_detectedOverlayRequested = false;
    bool m_armedByMeeting = false;
    bool m_micWasActive = false;
    std::optional<QDateTime> m_titleMissingSince;
    std::optional<QDateTime> m_micMissingSince;
};
