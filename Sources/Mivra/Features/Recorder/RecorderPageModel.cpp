#include "RecorderPageModel.h"

#include "API/Models/MeetingRecords.h"
#include "API/Models/Review.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "Preferences/Config.h"
#include "Recorder/RecorderViewHelpers.h"
#include "Recorder/RecordingController.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QDesktopServices>

RecorderPageModel::RecorderPageModel(QObject *parent)
    : QObject(parent), m_transcript(new TranscriptGroupsModel(this)),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void RecorderPageModel::setRecorder(Recorder *recorder)
{
    // The page shows the engine itself; the window's stand-ins are not one.
    auto *engine = qobject_cast<RecordingController *>(recorder);
    if (m_recorder == engine)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = engine;
    attach();
}

void RecorderPageModel::attach()
{
    m_feeds = m_recorder ? m_recorder->liveFeeds() : nullptr;
    m_transcript->setSource(m_feeds ? m_feeds->transcription() : nullptr);
    if (m_recorder) {
        QPointer<RecordingController> recorder = m_recorder;
        m_transcript->setSpeakerDisplays(
            [recorder](std::optional<double> at) {
                return recorder ? recorder->speakers()->speakerDisplay(
                                      recorder->speakers()->baseSpeakerName(at))
                                : LiveSpeakerDisplay{};
            },
            // Live lines name their speaker by the service's code; the recorder names it from
            // the live speaker table, as the finished meeting's snapshot does.
            [recorder](const QString &code) {
                return recorder ? recorder->speakers()->speakerDisplay(
                                      recorder->speakers()->liveSpeakerName(code))
                                : LiveSpeakerDisplay{};
            });
        connect(m_recorder, &RecordingController::phaseChanged, this,
                &RecorderPageModel::phaseChanged, Qt::UniqueConnection);
        connect(m_recorder, &RecordingController::pausedChanged, this,
                &RecorderPageModel::stateChanged, Qt::UniqueConnection);
        connect(m_recorder, &RecordingController::titleChanged, this,
                &RecorderPageModel::stateChanged, Qt::UniqueConnection);
        connect(m_recorder->clock(), &RecordingClockModel::elapsedSecondsChanged, this,
                &RecorderPageModel::clockChanged, Qt::UniqueConnection);
    }
    Q_EMIT recorderChanged();
    Q_EMIT stateChanged();
    Q_EMIT clockChanged();
}

void RecorderPageModel::phaseChanged()
{
    Q_EMIT stateChanged();
    if (!m_recorder || m_recorder->phase() != RecordingController::Phase::Completed)
        return;
    const QString meeting = m_recorder->completedMeetingId();
    if (meeting.isEmpty())
        return; // the saved card stays, without "Open on web"
    // Saved as a meeting: the meeting page takes over at once, opened on the snapshot when there
    // is one (the service may not list the meeting yet).
    const std::optional<LiveMeetingSnapshot> snapshot = m_recorder->completedSnapshot();
    const QString recordedIn = m_recorder->teamId().value_or(QString());
    m_recorder->reset();
    const bool onSnapshot = snapshot && !snapshot->reviewUriId.isEmpty();
    if (onSnapshot && m_snapshots)
        m_snapshots->store(snapshot->reviewUriId, QVariant::fromValue(*snapshot), recordedIn);
    if (!m_navigator)
        return;
    if (onSnapshot) {
        const Review review =
            Review::fromLiveSnapshot(snapshot->reviewId, snapshot->reviewUriId, snapshot->title,
                                     snapshot->recordingStartedAt);
        m_navigator->open(MeetingRecords::of(review));
        return;
    }
    // Only the id: the recorder page goes while the meeting is looked up.
    if (m_navigator->showRecorder())
        m_navigator->goBack();
    m_navigator->openMeetingId(meeting);
}

RecorderPageModel::Content RecorderPageModel::content() const
{
    if (!m_recorder)
        return Content::Waiting;
    switch (m_recorder->phase()) {
    case RecordingController::Phase::Idle:
    case RecordingController::Phase::Starting:
        return Content::Waiting;
    case RecordingController::Phase::Recording:
    case RecordingController::Phase::Stopping:
    case RecordingController::Phase::Uploading:
        return Content::Live;
    case RecordingController::Phase::Completed:
    case RecordingController::Phase::Failed:
        return Content::Result;
    }
    return Content::Waiting;
}

RecorderPageModel::Result RecorderPageModel::result() const
{
    if (!m_recorder)
        return Result::None;
    if (m_recorder->phase() == RecordingController::Phase::Completed)
        return Result::Saved;
    if (m_recorder->phase() == RecordingController::Phase::Failed)
        return Result::Failed;
    return Result::None;
}

QString RecorderPageModel::failureMessage() const
{
    return result() == Result::Failed ? m_recorder->failureMessage() : QString();
}

QString RecorderPageModel::meetingId() const
{
    return result() == Result::Saved ? m_recorder->completedMeetingId() : QString();
}

bool RecorderPageModel::offersPrivacySettings() const
{
    return result() == Result::Failed &&
           RecorderViewHelpers::offersPrivacySettings(failureMessage());
}

Recorder::Phase RecorderPageModel::phase() const
{
    return m_recorder ? m_recorder->phase() : Recorder::Phase::Idle;
}

bool RecorderPageModel::isPaused() const
{
    return m_recorder && m_recorder->isPaused();
}

QString RecorderPageModel::title() const
{
    return m_recorder ? m_recorder->title() : QString();
}

QString RecorderPageModel::clockText() const
{
    return Kit::formatDuration(m_recorder ? m_recorder->clock()->elapsedSeconds() : 0);
}

QUrl RecorderPageModel::webMeetingUrl() const
{
    const QString meeting = meetingId();
    if (meeting.isEmpty())
        return {};
    QUrl url = Config::dashboardURL();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return MeetingDisplay::meetingWebUrl(url, meeting);
}

void RecorderPageModel::openOnWeb()
{
    const QUrl url = webMeetingUrl();
    if (!url.isEmpty() && m_openUrl)
        m_openUrl(url);
}

void RecorderPageModel::openPrivacySettings()
{
    if (offersPrivacySettings())
        RecorderViewHelpers::openPrivacySettings(failureMessage());
}

void RecorderPageModel::reset()
{
    if (m_recorder)
        m_recorder->reset();
}

void RecorderPageModel::stop()
{
    if (m_recorder)
        m_recorder->stop();
}

void RecorderPageModel::pause()
{
    if (m_recorder)
        m_recorder->pause();
}

void RecorderPageModel::resume()
{
    if (m_recorder)
        m_recorder->resume();
}
