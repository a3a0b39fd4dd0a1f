#include "Features/Playback/MeetingPlaybackModel.h"

#include "API/FilesApi.h"
#include "API/RecordingStreamProbe.h"

#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlayback, "mivra.playback")

using namespace Qt::StringLiterals;

namespace {

constexpr int tickMs = 100;

// The one answer of a wait that several things may end (the player, a timer, a cancellation);
// only the first counts, so the awaiting coroutine resumes once.
class WaitOutcome : public QObject {
    Q_OBJECT
public:
    int result = -1;
    void finish(int value)
    {
        if (result >= 0)
            return;
        result = value;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

QCoro::Task<void> renewToken(QPointer<APIClient> api, QString reviewUriId, QString token)
{
    if (!api)
        throw std::runtime_error("no service");
    std::optional<QString> renewing = token;
    co_await api->files().downloadToken(reviewUriId, renewing);
}

} // namespace

struct MeetingPlaybackModel::LoadTask {
    bool cancelled = false;
    std::function<void()> onCancel; // ends the wait in progress, if any
    void cancel()
    {
        if (std::exchange(cancelled, true))
            return;
        if (onCancel)
            onCancel();
    }
};

MeetingPlaybackModel::MeetingPlaybackModel(QObject *parent)
    : RecordingPlayer(parent), m_clock(new PlaybackClock(this)),
      m_tokenRenewal(QDateTime::currentDateTimeUtc())
{
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &MeetingPlaybackModel::tick);
}

MeetingPlaybackModel::~MeetingPlaybackModel()
{
    // The page normally unloads first; this covers an owner that did not. Suspended loads see the
    // model gone at their next step and end.
    m_isSelectionCurrent = nullptr;
    if (m_loadTask)
        m_loadTask->cancel();
    if (m_recoveryTask)
        m_recoveryTask->cancel();
    if (const std::shared_ptr<LoadTask> open = std::exchange(m_openTask, {}))
        open->cancel();
    if (m_probe)
        m_probe->cancel();
    m_ticker.stop();
    if (m_player) {
        m_player->disconnect(this);
        m_player.reset();
    }
}

void MeetingPlaybackModel::setApi(APIClient *api)
{
    if (m_api == api)
        return;
    m_api = api;
    Q_EMIT apiChanged();
}

QString MeetingPlaybackModel::rateLabel() const
{
    const QString times = u"\u00D7"_s;
    if (m_rate == std::floor(m_rate))
        return QString::number(qint64(m_rate)) + times;
    return QString::asprintf("%g", m_rate) + times;
}

bool MeetingPlaybackModel::ready() const
{
    return m_state == State::Ready && selectionIsCurrent();
}

bool MeetingPlaybackModel::canDownload() const
{
    return m_recordingRequest && m_recordingRequest->selection().canDownload() &&
           selectionIsCurrent();
}

// ---- User operations

void MeetingPlaybackModel::seek(double seconds)
{
    if (!ready())
        return;
    double target = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (playerDeferred()) {
        // The player goes there when it is made (or once it has prerolled).
        if (m_duration > 0)
            target = qMin(target, m_duration);
        m_clock->setCurrentTime(target);
        return;
    }
    if (!m_player)
        return;
    target = qMin(target, qMax(0.0, m_duration));
    m_player->seek(target);
    m_seekPending = true;
    m_clock->setCurrentTime(target);
    if (m_isPlaying)
        m_player->play(m_rate);
}

void MeetingPlaybackModel::togglePlay()
{
    if (!ready())
        return;
    if (playerDeferred()) {
        // Played (or paused) as soon as the player is there.
        if (m_isPlaying) {
            m_resumeOnRecovery = false;
            setPlaying(false);
            return;
        }
        if (!canOpenPlayer())
            return; // nothing checked to play yet: the button stays as it is
        if (m_duration > 0 && m_clock->currentTime() >= m_duration - 0.25)
            m_clock->setCurrentTime(0);
        m_resumeOnRecovery = true;
        setPlaying(true);
        openPlayer();
        return;
    }
    if (!m_player)
        return;
    if (m_isPlaying) {
        m_player->pause();
        m_resumeOnRecovery = false;
        setPlaying(false);
        m_ticker.stop();
        return;
    }
    if (m_duration > 0 && m_clock->currentTime() >= m_duration - 0.25) {
        m_player->seek(0);
        m_seekPending = true;
        m_clock->setCurrentTime(0);
    }
    m_player->play(m_rate);
    m_resumeOnRecovery = true;
    setPlaying(true);
    m_ticker.start();
}

void MeetingPlaybackModel::cycleRate()
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < qsizetype(std::size(rates)); ++i)
        if (rates[i] == m_rate) {
            at = i;
            break;
        }
    if (at < 0)
        at = 0;
    setRate(rates[(at + 1) % std::size(rates)]);
    if (m_isPlaying && m_player)
        m_player->setRate(m_rate);
}

void MeetingPlaybackModel::openDownload()
{
    if (!ready() || m_mediaUrl.isEmpty())
        return;
    QUrl url = m_mediaUrl;
    QUrlQuery query(url);
    query.removeAllQueryItems(u"inline"_s);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!url.isValid())
        return;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https"_s && scheme != u"http"_s)
        return;
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void MeetingPlaybackModel::unload()
{
    const bool hadCheck = m_recordingRequest.has_value() || bool(m_isSelectionCurrent);
    m_recordingRequest.reset();
    m_isSelectionCurrent = nullptr;
    if (m_loadTask) {
        m_loadTask->cancel();
        m_loadTask.reset();
    }
    if (m_recoveryTask) {
        m_recoveryTask->cancel();
        m_recoveryTask.reset();
    }
    // The task may end and let go of itself while it is cancelled: it is ours no more first.
    if (const std::shared_ptr<LoadTask> open = std::exchange(m_openTask, {}))
        open->cancel();
    if (m_probe)
        m_probe->cancel();
    m_renewPlaybackToken = nullptr;
    detachPlayer();
    setErrorText({});
    setState(State::Idle);
    setRate(1.0);
    if (hadCheck)
        Q_EMIT readyChanged();
}

void MeetingPlaybackModel::selectionChanged()
{
    Q_EMIT readyChanged();
}

void MeetingPlaybackModel::cancelLoad()
{
    if (m_loadTask)
        m_loadTask->cancel();
    if (m_probe)
        m_probe->cancel();
}

// ---- Loading

QCoro::Task<void> MeetingPlaybackModel::load(ReviewDetail detail, RecordingSelection selection,
                                             SelectionSource currentSelection)
{
    if (!currentSelection)
        co_return;
    const std::optional<RecordingSelection> current = currentSelection();
    if (!current || current->playbackIdentity() != selection.playbackIdentity())
        co_return; // the page has moved on: leave whatever plays alone
    unload();
    if (!selection.canPlay || selection.candidates.isEmpty())
        co_return;
    m_recordDurations.clear();
    for (const ReviewRecording &recording : detail.recordings)
        if (recording.recordingFileId && recording.durationSeconds &&
            *recording.durationSeconds > 0)
            m_recordDurations.insert(*recording.recordingFileId,
                                     double(*recording.durationSeconds));
    const bool hasVideo = std::any_of(selection.candidates.cbegin(), selection.candidates.cend(),
                                      [](const RecordingMedia &media) { return media.isVideo; });
    if (!m_playerOnDemand || hasVideo)
        MediaPlayer::prepare(); // the media framework loads while the meeting does
    setState(State::Loading);
    const RecordingPlaybackRequest request(selection);
    m_recordingRequest = request;
    const RecordingPlaybackIdentity wanted = selection.playbackIdentity();
    m_isSelectionCurrent = [currentSelection, wanted] {
        const std::optional<RecordingSelection> now = currentSelection();
        return now && now->playbackIdentity() == wanted;
    };
    Q_EMIT readyChanged();
    auto task = std::make_shared<LoadTask>();
    m_loadTask = task;
    co_await runCandidates(task, std::move(detail), std::move(selection), request,
                           std::move(currentSelection));
}

bool MeetingPlaybackModel::isRequestCurrent(const RecordingPlaybackRequest &request) const
{
    return m_recordingRequest && *m_recordingRequest == request;
}

bool MeetingPlaybackModel::accepts(const RecordingMedia &media,
                                   const RecordingPlaybackRequest &request,
                                   const SelectionSource &currentSelection) const
{
    return request.accepts(media, m_recordingRequest, currentSelection());
}

QUrl MeetingPlaybackModel::streamBase() const
{
    if (!m_api)
        return {};
    try {
        return m_api->makeRequest(APIClient::Path::of({}), "GET", {}, std::nullopt, false)
            .request.url();
    } catch (...) {
        return {};
    }
}

QCoro::Task<void> MeetingPlaybackModel::runCandidates(std::shared_ptr<LoadTask> task,
                                                      ReviewDetail detail,
                                                      RecordingSelection selection,
                                                      RecordingPlaybackRequest request,
                                                      SelectionSource currentSelection)
{
    QPointer<MeetingPlaybackModel> self(this);
    for (const RecordingMedia &media : selection.candidates) {
        if (!self || task->cancelled || !accepts(media, request, currentSelection))
            co_return;
        const ReviewDetailFile *file = nullptr;
        for (const ReviewDetailFile &f : detail.files)
            if (f.id == media.id) {
                file = &f;
                break;
            }
        if (!file || !file->uploadId)
            continue;
        const RecordingRepresentationIdentity identity = selection.identity(media);

        QString token;
        bool ok = true;
        try {
            if (!m_api)
                throw std::runtime_error("no service");
            const QString uriId = detail.uriId;
            token = co_await m_api->files().downloadToken(uriId);
        } catch (...) {
            ok = false;
        }
        if (!self)
            co_return;
        if (!ok) {
            qCInfo(lcPlayback) << "no download token for a candidate; trying the next";
            if (isRequestCurrent(request))
                detachPlayer();
            if (task->cancelled)
                co_return;
            continue;
        }
        if (task->cancelled || !accepts(media, request, currentSelection))
            co_return;
        const std::optional<QUrl> address =
            RecordingStream::url(streamBase(), *file->uploadId, file->id, token, identity.version);
        if (!address)
            continue;

        RecordingStream::StreamProbe probed;
        auto *cancellation = new RequestCancellation(this);
        m_probe = cancellation;
        try {
            const QUrl probing = *address;
            probed = co_await RecordingStream::probeStream(probing, nullptr, cancellation);
        } catch (...) {
            ok = false;
        }
        if (!self)
            co_return;
        cancellation->deleteLater();
        if (!ok) {
            qCInfo(lcPlayback) << "stream probe refused; trying the next candidate";
            if (isRequestCurrent(request))
                detachPlayer();
            if (task->cancelled)
                co_return;
            continue;
        }
        if (task->cancelled || !accepts(media, request, currentSelection))
            co_return;
        if (RecordingStream::isMatroska(probed.prefix))
            continue;

        setLoaded(file->id, identity, media.isVideo);
        m_tokenRenewal = RecordingStreamRenewal(now());
        m_renewPlaybackToken = [api = m_api, uriId = detail.uriId, token] {
            return renewToken(api, uriId, token);
        };
        const QUrl target = *address;
        const QUrl stream = probed.address;
        const AttachResult result = co_await attachPlayer(target, stream, task);
        if (!self)
            co_return;
        if (result == AttachResult::Ready) {
            if (!task->cancelled && accepts(media, request, currentSelection)) {
                // An earlier candidate's reason no longer holds for the one that plays.
                setErrorText({});
                setState(State::Ready);
                co_return;
            }
            if (isRequestCurrent(request))
                detachPlayer();
            co_return;
        }
        if (result == AttachResult::TimedOut && isRequestCurrent(request))
            setErrorText(u"The recording took too long to load."_s);
        if (isRequestCurrent(request))
            detachPlayer();
        if (task->cancelled)
            co_return;
    }
    if (!self || task->cancelled || !isRequestCurrent(request))
        co_return;
    const std::optional<RecordingSelection> current = currentSelection();
    if (current && current->playbackIdentity() == selection.playbackIdentity())
        setState(State::Failed);
}

QCoro::Task<MeetingPlaybackModel::AttachResult>
MeetingPlaybackModel::attachPlayer(QUrl url, QUrl stream, std::shared_ptr<LoadTask> task,
                                   bool deferrable)
{
    QPointer<MeetingPlaybackModel> self(this);
    if (deferrable && m_playerOnDemand && !m_isVideo) {
        // The checked stream is enough to offer playback; the player waits for the first play.
        m_mediaUrl = url;
        m_streamUrl = stream;
        if (m_loadedFileId)
            setDuration(m_recordDurations.value(*m_loadedFileId, 0.0));
        co_return AttachResult::Ready;
    }
    // The media framework loads on a worker (a fifth of a second or more); the window goes on
    // while it does, and the player is made once it is there.
    if (!MediaPlayer::isPrepared()) {
        WaitOutcome prepared;
        MediaPlayer::whenPrepared(&prepared, [&prepared] { prepared.finish(0); });
        task->onCancel = [&prepared] { prepared.finish(3); };
        if (prepared.result < 0)
            co_await qCoro(&prepared, &WaitOutcome::finished);
        task->onCancel = nullptr;
        if (!self || task->cancelled)
            co_return AttachResult::Cancelled;
    }
    m_mediaUrl = url;
    m_streamUrl = stream;
    m_player = std::make_unique<MediaPlayer>();
    MediaPlayer *player = m_player.get();
    player->setOutput(m_output);
    player->setVideoOutput(m_isVideo);
    if (m_tap)
        player->setAudioTap(m_tap);
    connect(player, &MediaPlayer::durationChanged, this, [this, player] {
        if (m_player.get() != player)
            return;
        const double seconds = player->duration();
        if (seconds > 0 && std::isfinite(seconds))
            setDuration(seconds);
    });
    connect(player, &MediaPlayer::videoFrameChanged, this, [this, player] {
        if (m_player.get() != player)
            return;
        setVideoSize(player->videoSize());
        Q_EMIT videoFrameChanged();
    });
    connect(player, &MediaPlayer::seekFinished, this, [this, player] {
        if (m_player.get() == player)
            m_seekPending = false;
    });
    connect(player, &MediaPlayer::endOfStream, this, [this, player] {
        if (m_player.get() != player)
            return;
        m_ticker.stop();
        m_resumeOnRecovery = false;
        setPlaying(false);
        m_clock->setCurrentTime(m_duration > 0 ? m_duration : player->position());
    });
    connect(player, &MediaPlayer::failed, this, [this, player, url](const QString &) {
        if (m_player.get() != player)
            return;
        if (m_state == State::Ready && selectionIsCurrent())
            recoverExpiredPlayback(player, url);
    });

    WaitOutcome outcome;
    QTimer limit;
    limit.setSingleShot(true);
    connect(player, &MediaPlayer::ready, &outcome, [&outcome] { outcome.finish(0); });
    connect(player, &MediaPlayer::failed, &outcome, [&outcome] { outcome.finish(1); });
    connect(&limit, &QTimer::timeout, &outcome, [&outcome] { outcome.finish(2); });
    task->onCancel = [&outcome] { outcome.finish(3); };
    limit.start(m_readyTimeoutMs);
    player->load(stream);
    if (outcome.result < 0)
        co_await qCoro(&outcome, &WaitOutcome::finished);
    task->onCancel = nullptr;
    if (!self || task->cancelled || m_player.get() != player || !selectionIsCurrent())
        co_return AttachResult::Cancelled;
    switch (outcome.result) {
    case 0:
        co_return AttachResult::Ready;
    case 2:
        qCWarning(lcPlayback) << "the stream did not become ready in" << m_readyTimeoutMs << "ms";
        co_return AttachResult::TimedOut;
    default:
        co_return AttachResult::Failed;
    }
}

bool MeetingPlaybackModel::canOpenPlayer() const
{
    return m_player || m_openTask || (!m_streamUrl.isEmpty() && m_recordingRequest);
}

void MeetingPlaybackModel::openPlayer()
{
    if (m_player || m_openTask || !canOpenPlayer())
        return;
    auto task = std::make_shared<LoadTask>();
    m_openTask = task;
    runOpen(task, *m_recordingRequest);
}

QCoro::Task<void> MeetingPlaybackModel::runOpen(std::shared_ptr<LoadTask> task,
                                                RecordingPlaybackRequest request)
{
    QPointer<MeetingPlaybackModel> self(this);
    const QUrl url = m_mediaUrl;
    const QUrl stream = m_streamUrl;
    const AttachResult result = co_await attachPlayer(url, stream, task, false);
    if (!self)
        co_return;
    if (m_openTask == task)
        m_openTask.reset();
    if (task->cancelled || !isRequestCurrent(request) || !m_player)
        co_return;
    switch (result) {
    case AttachResult::Ready: {
        MediaPlayer *player = m_player.get();
        if (const double at = m_clock->currentTime(); at > 0) {
            player->seek(at);
            m_seekPending = true;
        }
        if (m_isPlaying) {
            player->play(m_rate);
            m_ticker.start();
        }
        break;
    }
    case AttachResult::TimedOut:
        setErrorText(u"The recording took too long to load."_s);
        detachPlayer();
        setState(State::Failed);
        break;
    case AttachResult::Failed:    // the player's failure began a token renewal, or ended it all
    case AttachResult::Cancelled: // a newer player or load took over
        break;
    }
}

void MeetingPlaybackModel::detachPlayer()
{
    m_ticker.stop();
    const bool hadPicture = m_player && !m_player->videoFrame().isNull();
    if (m_player) {
        m_player->disconnect(this);
        m_player.reset(); // stops the stream and its network transfer
    }
    setVideoSize({});
    if (hadPicture)
        Q_EMIT videoFrameChanged();
    m_mediaUrl.clear();
    m_streamUrl.clear();
    m_seekPending = false;
    m_resumeOnRecovery = false;
    setLoaded(std::nullopt, std::nullopt, false);
    setPlaying(false);
    m_clock->setCurrentTime(0);
    setDuration(0);
}

// ---- Token renewal

void MeetingPlaybackModel::recoverExpiredPlayback(MediaPlayer *failedPlayer, QUrl url)
{
    if (!m_recordingRequest || !m_renewPlaybackToken || !m_tokenRenewal.beginRecovery(now())) {
        qCInfo(lcPlayback) << "the stream failed; no token renewal is due";
        m_ticker.stop();
        setState(State::Failed);
        setPlaying(false);
        return;
    }
    const double position = std::isfinite(m_clock->currentTime()) ? m_clock->currentTime() : 0;
    const bool resume = m_resumeOnRecovery;
    m_ticker.stop();
    setPlaying(false);
    setState(State::Loading);
    auto task = std::make_shared<LoadTask>();
    m_recoveryTask = task;
    qCInfo(lcPlayback) << "the stream failed; renewing its token";
    runRecovery(task, *m_recordingRequest, failedPlayer, std::move(url), position, resume, m_rate,
                m_loadedRepresentation, m_loadedFileId, m_isVideo);
}

QCoro::Task<void>
MeetingPlaybackModel::runRecovery(std::shared_ptr<LoadTask> task, RecordingPlaybackRequest request,
                                  MediaPlayer *failedPlayer, QUrl url, double position, bool resume,
                                  double rate,
                                  std::optional<RecordingRepresentationIdentity> representation,
                                  std::optional<QString> fileId, bool isVideo)
{
    QPointer<MeetingPlaybackModel> self(this);
    const auto fail = [&] {
        if (self && !task->cancelled && isRequestCurrent(request)) {
            detachPlayer();
            setState(State::Failed);
        }
    };
    bool renewed = true;
    try {
        co_await m_renewPlaybackToken();
    } catch (...) {
        renewed = false;
    }
    if (!self)
        co_return;
    if (!renewed) {
        fail();
        co_return;
    }
    if (task->cancelled || !isRequestCurrent(request) || m_player.get() != failedPlayer ||
        !selectionIsCurrent())
        co_return;
    QUrl stream = url;
    if (m_streamUrl != url) {
        // The stream was redirected: where its hops lead now is found (and checked) again.
        bool probed = true;
        try {
            const QUrl probing = url;
            const RecordingStream::StreamProbe again =
                co_await RecordingStream::probeStream(probing);
            stream = again.address;
        } catch (...) {
            probed = false;
        }
        if (!self)
            co_return;
        if (!probed) {
            fail();
            co_return;
        }
        if (task->cancelled || !isRequestCurrent(request) || m_player.get() != failedPlayer ||
            !selectionIsCurrent())
            co_return;
    }
    detachPlayer();
    setLoaded(fileId, representation, isVideo);
    const AttachResult result = co_await attachPlayer(url, stream, task, false);
    if (!self)
        co_return;
    if (result != AttachResult::Ready) {
        fail();
        co_return;
    }
    if (task->cancelled || !isRequestCurrent(request) || !selectionIsCurrent() || !m_player)
        co_return;
    MediaPlayer *player = m_player.get();
    player->seek(position);
    const bool finished = co_await [](MediaPlayer *p, int limitMs) -> QCoro::Task<bool> {
        WaitOutcome outcome;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(p, &MediaPlayer::seekFinished, &outcome,
                         [&outcome] { outcome.finish(0); });
        QObject::connect(p, &MediaPlayer::failed, &outcome, [&outcome] { outcome.finish(1); });
        QObject::connect(p, &QObject::destroyed, &outcome, [&outcome] { outcome.finish(1); });
        QObject::connect(&limit, &QTimer::timeout, &outcome, [&outcome] { outcome.finish(2); });
        limit.start(limitMs);
        co_await qCoro(&outcome, &WaitOutcome::finished);
        co_return outcome.result == 0;
    }(player, m_readyTimeoutMs);
    if (!self)
        co_return;
    if (task->cancelled || !isRequestCurrent(request) || m_player.get() != player ||
        !selectionIsCurrent())
        co_return;
    if (!finished) {
        fail();
        co_return;
    }
    m_clock->setCurrentTime(qMax(0.0, position));
    setState(State::Ready);
    if (resume) {
        setRate(rate);
        player->play(rate);
        m_resumeOnRecovery = true;
        setPlaying(true);
        m_ticker.start();
    }
}

// ---- Outputs

void MeetingPlaybackModel::tick()
{
    if (!m_player || m_seekPending)
        return;
    m_clock->setCurrentTime(m_player->position());
}

void MeetingPlaybackModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
    Q_EMIT readyChanged();
}

void MeetingPlaybackModel::setPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

void MeetingPlaybackModel::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    Q_EMIT durationChanged();
}

void MeetingPlaybackModel::setRate(double rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    Q_EMIT rateChanged();
}

void MeetingPlaybackModel::setLoaded(std::optional<QString> fileId,
                                     std::optional<RecordingRepresentationIdentity> representation,
                                     bool isVideo)
{
    if (fileId == m_loadedFileId && representation == m_loadedRepresentation &&
        isVideo == m_isVideo)
        return;
    m_loadedFileId = std::move(fileId);
    m_loadedRepresentation = std::move(representation);
    m_isVideo = isVideo;
    Q_EMIT loadedChanged();
}

QImage MeetingPlaybackModel::videoFrame() const
{
    return m_player ? m_player->videoFrame() : QImage();
}

void MeetingPlaybackModel::setVideoSize(QSize size)
{
    if (size == m_videoSize)
        return;
    m_videoSize = size;
    Q_EMIT videoSizeChanged();
}

void MeetingPlaybackModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

#include "MeetingPlaybackModel.moc"
