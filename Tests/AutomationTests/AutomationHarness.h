#pragma once

// The automation over stand-ins it reads through its services: a clock the test moves, the call on
// screen, the microphone, the two preferences, and a presenter that records what the overlay was
// asked to show.

#include "AppStandIns.h"
#include "Automation/OverlayPresenter.h"
#include "Automation/RecordingAutomation.h"

#include <QStringList>
#include <memory>

class RecordingPresenter : public OverlayPresenter {
    Q_OBJECT
public:
    using OverlayPresenter::OverlayPresenter;
    void show(const OverlaySource &source) override
    {
        if (m_key == source.key())
            return;
        m_key = source.key();
        calls << m_key;
    }
    void hide() override
    {
        if (m_key.isEmpty())
            return;
        m_key.clear();
        calls << QStringLiteral("hide");
    }
    bool isShown() const override { return !m_key.isEmpty(); }
    QString shown() const { return m_key; }
    QStringList calls; // each change: the source's key, or "hide"

private:
    QString m_key;
};

// A recorder whose recording has a meeting on the service.
class MeetingRecorder : public TestRecorder {
    Q_OBJECT
public:
    using TestRecorder::TestRecorder;
    QString sessionReviewUriId() const override { return uriId; }
    QString uriId;
};

struct AutomationHarness {
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    std::optional<DetectedMeeting> detected;
    bool detection = true;
    bool microphone = false;
    bool autoStop = true;
    bool botOverlay = true;
    QList<RecordingSavedNotice> notices;
    MeetingRecorder recorder;
    RecordingPresenter presenter;
    std::unique_ptr<RecordingAutomation> automation;

    // `collectNotices` false: the notices go the program's own way, to the desktop's notifier.
    explicit AutomationHarness(APIClient *api = nullptr, AuthManager *auth = nullptr,
                               bool collectNotices = true)
    {
        RecordingAutomation::Services services;
        services.api = api;
        services.auth = auth;
        services.now = [this] { return now; };
        services.detectedMeeting = [this] { return detected; };
        services.detectionEnabled = [this] { return detection; };
        services.meetingAppUsingMicrophone = [this] { return microphone; };
        services.autoStopOnMeetingLeave = [this] { return autoStop; };
        services.botMeetingOverlay = [this] { return botOverlay; };
        if (collectNotices)
            services.postRecordingSaved = [this](const RecordingSavedNotice &notice) {
                notices << notice;
            };
        automation = std::make_unique<RecordingAutomation>(&recorder, nullptr, std::move(services));
        automation->setPresenter(&presenter);
    }
    // One second later, one tick.
    void tick()
    {
        now = now.addSecs(1);
        automation->tick();
    }
    static DetectedMeeting call(const QString &title,
                                const std::optional<QString> &url = std::nullopt)
    {
        return DetectedMeeting{DetectedMeeting::Platform::googleMeet, title, url, false};
    }
};
