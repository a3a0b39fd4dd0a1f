#pragma once

// The player of one meeting recording, as the meeting page and its playback bar drive it: which
// file of the page's recording selection plays (the candidates in order, a ranged probe first,
// Matroska streams skipped), its state, position (in `clock`, so only time views follow the
// 10 Hz ticks), duration, speed and play state, and the renewal of an expired stream token with a
// seek back to where playback was.
//
// Every step of a load checks that its request is still the model's and that the page still
// shows the same selection; a load that was overtaken or cancelled writes nothing. Destroying the
// model stops the player and cancels its work.

#include "API/APIClient.h"
#include "API/Models/ReviewDetail.h"
#include "Contracts/RecordingPlayer.h"
#include "MivraMeetingSettings/RecordingSelection.h"
#include "MivraMeetingSettings/RecordingStream.h"
#include "Platform/Media/MediaPlayer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class RequestCancellation;

class MeetingPlaybackModel : public RecordingPlayer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY apiChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QString rateLabel READ rateLabel NOTIFY rateChanged)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY loadedChanged)
    Q_PROPERTY(QString loadedFileId READ loadedFileIdText NOTIFY loadedChanged)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY readyChanged)
    // The size a video's pictures are meant to be seen at; empty until the first picture and for
    // a recording without pictures.
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
    // Why the last load gave up, when it says so (a stream that never became ready); else empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    enum class State { Idle, Loading, Ready, Failed };
    Q_ENUM(State)

    using SelectionSource = std::function<std::optional<RecordingSelection>()>;
    using Clock = std::function<QDateTime()>;
    using UrlOpener = std::function<void(const QUrl &)>;

    // A stream gets this long to become playable before the load gives up on it.
    static constexpr int defaultReadyTimeoutMs = 60000;
    static constexpr double rates[] = {1.0, 1.25, 1.5, 1.75, 2.0};

    explicit MeetingPlaybackModel(QObject *parent = nullptr);
    ~MeetingPlaybackModel() override;

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);

    // Seams for tests and measurements: the wall clock of token renewals, the readiness limit,
    // where the sound goes, and how a download address is opened.
    void setNow(Clock now) { m_now = std::move(now); }
    void setReadyTimeoutMs(int ms) { m_readyTimeoutMs = ms; }
    void setOutput(MediaPlayer::Output output) { m_output = output; }
    void setAudioTap(MediaPlayer::AudioTap tap) { m_tap = std::move(tap); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // Makes an audio recording's player (and loads the media framework) only when it first
    // plays: until then the page is ready on the checked stream alone, showing the duration the
    // meeting record gives, and a seek only moves the clock. A video's player is still made when
    // it loads, for the picture it shows before playing. Set before load().
    void setPlayerOnDemand(bool onDemand) { m_playerOnDemand = onDemand; }

    State state() const { return m_state; }
    bool isPlaying() const override { return m_isPlaying; }
    double duration() const override { return m_duration; }
    double rate() const { return m_rate; }
    QString rateLabel() const;
    bool isVideo() const { return m_isVideo; }
    const std::optional<QString> &loadedFileId() const { return m_loadedFileId; }
    QString loadedFileIdText() const { return m_loadedFileId.value_or(QString()); }
    const std::optional<RecordingRepresentationIdentity> &loadedRepresentation() const
    {
        return m_loadedRepresentation;
    }
    bool ready() const override;
    bool canDownload() const;
    PlaybackClock *clock() const override { return m_clock; }
    QString errorText() const { return m_errorText; }
    QSize videoSize() const { return m_videoSize; }
    // The picture of the video showing now (see MediaPlayer::videoFrame()); null without one.
    QImage videoFrame() const;
    // The player attached now (none while nothing is loaded).
    MediaPlayer *player() const { return m_player.get(); }
    const std::optional<RecordingPlaybackRequest> &recordingRequest() const
    {
        return m_recordingRequest;
    }

    Q_INVOKABLE void seek(double seconds) override;
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void cycleRate();
    Q_INVOKABLE void openDownload();
    Q_INVOKABLE void unload();
    // The page's selection changed: `ready` and `canDownload` are asked again.
    Q_INVOKABLE void selectionChanged();

    // Loads `selection` when it is still what `currentSelection` gives; returns once the load
    // has ended (or at once when it starts none). Never throws.
    QCoro::Task<void> load(ReviewDetail detail, RecordingSelection selection,
                           SelectionSource currentSelection);
    // Stops the running load without touching the state, as when the page's task is cancelled.
    void cancelLoad();

Q_SIGNALS:
    void apiChanged();
    void stateChanged();
    void rateChanged();
    void loadedChanged();
    void errorTextChanged();
    void videoSizeChanged();
    // A new picture is ready in videoFrame(), or the picture went away.
    void videoFrameChanged();

private:
    struct LoadTask; // a load's cancellation flag, shared with its coroutine
    enum class AttachResult { Ready, Failed, TimedOut, Cancelled };

    QCoro::Task<void> runCandidates(std::shared_ptr<LoadTask> task, ReviewDetail detail,
                                    RecordingSelection selection, RecordingPlaybackRequest request,
                                    SelectionSource currentSelection);
    // `url` is the recording's address (opened for downloads, kept for renewals); the player
    // reads `stream`, where the probe's checked redirects led (usually `url` itself).
    // With the player made on demand, a load's attach only keeps the addresses (`deferrable`).
    QCoro::Task<AttachResult> attachPlayer(QUrl url, QUrl stream, std::shared_ptr<LoadTask> task,
                                           bool deferrable = true);
    // The first play's player: made, prerolled, then sent to the clock's time and played.
    // Whether a player is there, on its way, or can be made from what the load checked.
    bool canOpenPlayer() const;
    void openPlayer();
    QCoro::Task<void> runOpen(std::shared_ptr<LoadTask> task, RecordingPlaybackRequest request);
    bool playerDeferred() const { return m_playerOnDemand && (!m_player || m_openTask); }
    void detachPlayer();
    void recoverExpiredPlayback(MediaPlayer *failedPlayer, QUrl url);
    QCoro::Task<void> runRecovery(std::shared_ptr<LoadTask> task, RecordingPlaybackRequest request,
                                  MediaPlayer *failedPlayer, QUrl url, double position, bool resume,
                                  double rate,
                                  std::optional<RecordingRepresentationIdentity> representation,
                                  std::optional<QString> fileId, bool isVideo);
    bool accepts(const RecordingMedia &media, const RecordingPlaybackRequest &request,
                 const SelectionSource &currentSelection) const;
    bool isRequestCurrent(const RecordingPlaybackRequest &request) const;
    bool selectionIsCurrent() const { return m_isSelectionCurrent && m_isSelectionCurrent(); }
    QUrl streamBase() const;
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }

    void setState(State state);
    void setPlaying(bool playing);
    void setDuration(double seconds);
    void setRate(double rate);
    void setLoaded(std::optional<QString> fileId,
                   std::optional<RecordingRepresentationIdentity> representation, bool isVideo);
    void setErrorText(const QString &text);
    void setVideoSize(QSize size);
    void tick();

    QPointer<APIClient> m_api;
    PlaybackClock *m_clock = nullptr;
    State m_state = State::Idle;
    bool m_isPlaying = false;
    double m_duration = 0;
    double m_rate = 1.0;
    bool m_isVideo = false;
    std::optional<QString> m_loadedFileId;
    std::optional<RecordingRepresentationIdentity> m_loadedRepresentation;
    QString m_errorText;
    QSize m_videoSize;

    std::unique_ptr<MediaPlayer> m_player;
    QUrl m_mediaUrl;  // carries the stream token: never logged
    QUrl m_streamUrl; // what the player reads; never logged either
    QTimer m_ticker;
    bool m_seekPending = false; // the clock holds a seek's target until the player is there

    std::shared_ptr<LoadTask> m_loadTask;
    std::shared_ptr<LoadTask> m_recoveryTask;
    std::shared_ptr<LoadTask> m_openTask; // the first play's player, while it prerolls
    bool m_playerOnDemand = false;
    // Seconds by recording file, as the meeting record gives them (for a player not made yet).
    QHash<QString, double> m_recordDurations;
    QPointer<RequestCancellation> m_probe;
    std::function<QCoro::Task<void>()> m_renewPlaybackToken;
    RecordingStreamRenewal m_tokenRenewal;
    bool m_resumeOnRecovery = false;
    std::optional<RecordingPlaybackRequest> m_recordingRequest;
    std::function<bool()> m_isSelectionCurrent;

    Clock m_now;
    int m_readyTimeoutMs = defaultReadyTimeoutMs;
    MediaPlayer::Output m_output = MediaPlayer::Output::Speakers;
    MediaPlayer::AudioTap m_tap;
    UrlOpener m_openUrl;
};
