/*
 * Chooses on each tick which call the overlay accompanies, asks the service at intervals for
 * notetaker meetings, and stops a recording whose call seems over. Fetched lists go through
 * handleBotReviews(), which picks one review, publishes it, and offers it or opens it; an accepted
 * offer becomes a RemoteLiveSession that updateOverlay() keeps on screen. A local recording
 * outranks a watched call, which outranks a detected one. All fetches share m_fetchGeneration, so
 * only the one started last may apply its list.
 */
#include "RecordingAutomation.h"

#include "API/MeetingsApi.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/MeetingRecords.h"
#include "Auth/AuthManager.h"
#include "Contracts/Recorder.h"
#include "Live/RemoteLiveSession.h"
#include "MeetingDetection/MeetingDetector.h"
#include "MeetingDetection/MicUsageMonitor.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "Notifications/AppNotifier.h"
#include "Preferences/DesktopPrefs.h"

#include <QSet>
#include <QTimer>
#include <stdexcept>

namespace {

const QString kBotStatuses = QStringLiteral("scheduled,joining,waiting_room,in_call");

// A status text the enum does not know becomes unknown, so one odd review does not upset the
// handling of the rest.
BotMeetingStatus botStatusOf(const Review &review)
{
    return botMeetingStatusFromRawValue(rawValue(review.status))
        .value_or(BotMeetingStatus::unknown);
}

BotMeetingCandidate candidateOf(const Review &review)
{
    return BotMeetingCandidate{review.id, botStatusOf(review), review.callUrl,
                               review.displayTitle(), review.date()};
}

void postWithNotifier(const RecordingSavedNotice &notice)
{
    AppNotifier::shared().schedule(notice.id, RecordingSavedNotice::title(), notice.subtitle,
                                   RecordingSavedNotice::body(), RecordingSavedNotice::category(),
                                   notice.userInfo, QDateTime::currentDateTimeUtc());
}

} // namespace

QString RecordingSavedNotice::body()
{
    return QStringLiteral(
        "The meeting ended — your recording is uploading and notes will be ready shortly.");
}

// Fills in the service functions the caller left empty, so the other methods call them without a
// test. The client and the sign-in get no default, which is why their users check them.
RecordingAutomation::RecordingAutomation(Recorder *recorder, MeetingDetector *detector,
                                         Services services, QObject *parent)
    : MeetingOverlay(parent), m_recorder(recorder), m_detector(detector),
      m_services(std::move(services)), m_botPrompt(new BotPromptOffer(this))
{
    // Guarded, because the default functions below may outlive the detector; without it they
    // report no meeting and detection switched off.
    QPointer<MeetingDetector> watched = detector;
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.detectedMeeting)
        m_services.detectedMeeting = [watched]() -> std::optional<DetectedMeeting> {
            return watched ? watched->current() : std::nullopt;
        };
    if (!m_services.detectionEnabled)
        m_services.detectionEnabled = [watched] { return watched && watched->enabled(); };
    if (!m_services.meetingAppUsingMicrophone)
        m_services.meetingAppUsingMicrophone = [] {
            return MicUsageMonitor::meetingAppUsingMicrophone();
        };
    // The preference is read at each call, not once here, so a change counts from the next tick.
    if (!m_services.autoStopOnMeetingLeave)
        m_services.autoStopOnMeetingLeave = [] {
            return DesktopPrefs::shared().autoStopOnMeetingLeave();
        };
    if (!m_services.botMeetingOverlay)
        m_services.botMeetingOverlay = [] { return DesktopPrefs::shared().botMeetingOverlay(); };
    if (!m_services.postRecordingSaved)
        m_services.postRecordingSaved = postWithNotifier;
}

RecordingAutomation::~RecordingAutomation()
{
    if (m_remoteSession) {
        // Disconnected before stop(), so that an ended signal raised by the stop cannot call into
        // an object being destroyed.
        m_remoteSession->disconnect(this);
        m_remoteSession->stop();
    }
}

void RecordingAutomation::setPresenter(OverlayPresenter *presenter)
{
    if (m_presenter == presenter)
        return;
    // Cuts the old presenter's buttons; otherwise they would go on steering the automation after
    // the change.
    if (m_presenter)
        m_presenter->disconnect(this);
    m_presenter = presenter;
    if (!presenter)
        return;
    connect(presenter, &OverlayPresenter::openAppRequested, this, &RecordingAutomation::openApp);
    connect(presenter, &OverlayPresenter::closeRequested, this, &RecordingAutomation::closeOverlay);
    connect(presenter, &OverlayPresenter::recordRequested, this, &RecordingAutomation::record);
}

void RecordingAutomation::setRecorder(Recorder *recorder)
{
    m_recorder = recorder;
}

// A second call keeps the running timer. The first tick comes one interval after the start, not at
// once.
void RecordingAutomation::start()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(tickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &RecordingAutomation::tick);
    m_timer->start();
}

QDateTime RecordingAutomation::now() const
{
    return m_services.now();
}

// Callers dereference activeTeamId() on the strength of this answer, so the team test must stay
// part of it.
bool RecordingAutomation::signedInWithTeam() const
{
    return m_services.auth && m_services.auth->isSignedIn() && m_services.auth->activeTeamId();
}

// Only the Recording phase counts. A recorder that is starting, stopping or uploading gives false
// here, which is why record() asks isBusy() instead.
bool RecordingAutomation::isRecording() const
{
    return m_recorder && m_recorder->phase() == Recorder::Phase::Recording;
}

void RecordingAutomation::show(const OverlaySource &source)
{
    if (m_presenter)
        m_presenter->show(source);
}

void RecordingAutomation::hideOverlay()
{
    if (m_presenter)
        m_presenter->hide();
}

void RecordingAutomation::tick()
{
    updateOverlay();
    // The counter starts over even while the preference is off, so switching it on waits for the
    // current round to fill up. After a reset to 0, the 20th tick polls.
    if (++m_botPollTick >= botPollTicks) {
        m_botPollTick = 0;
        if (m_services.botMeetingOverlay())
            refreshBotReviews();
    }
    // Comes last, so after an automatic stop the overlay is brought up to date by the next tick.
    autoStop();
}

void RecordingAutomation::updateOverlay()
{
    if (isRecording()) {
        dropRemoteSession();
        m_detectedOverlayRequested = false;
        // Withdrawn without running the decline action: the meeting is not marked as turned down
        // and may be offered again after the recording.
        m_botPrompt->dismiss();
        show(OverlaySource::local(m_recorder));
        return;
    }
    if (m_remoteSession) {
        show(OverlaySource::remote(m_remoteSession));
        return;
    }
    if (m_detectedOverlayRequested) {
        if (const std::optional<DetectedMeeting> meeting = m_services.detectedMeeting()) {
            show(OverlaySource::detected(*meeting));
            return;
        }
    }
    // A single tick without the detected call ends the request, so a call that comes back does not
    // reopen the overlay by itself.
    m_detectedOverlayRequested = false;
    hideOverlay();
}

// Works in two stages. Seeing the meeting during the recording arms the stop; after that, its
// lasting absence triggers it. A recording during which no meeting was ever detected is therefore
// never stopped here.
void RecordingAutomation::autoStop()
{
    // Clears all the evidence between recordings, so each one has to be armed by its own meeting.
    if (!isRecording()) {
        m_armedByMeeting = false;
        m_micWasActive = false;
        m_titleMissingSince.reset();
        m_micMissingSince.reset();
        return;
    }
    // Switched off (either switch): the arming stays as it is until switched on again.
    if (!m_services.autoStopOnMeetingLeave() || !m_services.detectionEnabled())
        return;
    const QDateTime at = now();
    if (m_services.detectedMeeting()) {
        m_armedByMeeting = true;
        m_titleMissingSince.reset();
    } else if (!m_titleMissingSince) {
        // Keeps the first tick at which the meeting was missing. Later ticks do not move it and a
        // new sighting clears it, so short gaps never add up.
        m_titleMissingSince = at;
    }
    if (m_services.meetingAppUsingMicrophone()) {
        // Microphone use counts only once the meeting has been seen. The meeting test above runs
        // first, so both can be noticed in the same tick.
        if (m_armedByMeeting)
            m_micWasActive = true;
        m_micMissingSince.reset();
    } else if (m_micWasActive && !m_micMissingSince) {
        m_micMissingSince = at;
    }
    if (!m_armedByMeeting)
        return;
    // Once the microphone has been seen in use, it alone decides. If the title vanishes at 10:00
    // while the microphone stays in use, m_micMissingSince is unset and nothing stops; if the
    // microphone is released at 10:05, the grace runs from 10:05.
    const std::optional<QDateTime> since = m_micWasActive ? m_micMissingSince : m_titleMissingSince;
    if (!since || since->msecsTo(at) < autoStopGraceMs)
        return;

    // Disarmed before stop(), so a later tick that still finds the phase Recording does not stop
    // again unless the meeting is seen anew.
    m_armedByMeeting = false;
    m_micWasActive = false;
    m_titleMissingSince.reset();
    m_micMissingSince.reset();
    // Read before stop(), so the notice describes this recording whatever the recorder does with
    // its fields afterwards.
    const QString title = m_recorder->title().trimmed();
    const QString uriId = m_recorder->sessionReviewUriId();
    m_recorder->stop();
    RecordingSavedNotice notice;
    notice.id = QStringLiteral("autostop-") + QString::number(at.toSecsSinceEpoch());
    if (!title.isEmpty())
        notice.subtitle = title;
    if (!uriId.isEmpty())
        notice.userInfo.insert(QStringLiteral("meetingUriId"), uriId);
    // Posted from the event loop: the stop never waits for the notification server.
    QPointer<RecordingAutomation> self(this);
    QTimer::singleShot(0, this, [self, notice] {
        if (self)
            self->m_services.postRecordingSaved(notice);
    });
}

// ---- The overlay's buttons

void RecordingAutomation::openApp()
{
    if (m_remoteSession) {
        if (onOpenMeeting)
            onOpenMeeting(m_remoteSession->review());
        return;
    }
    if (onOpenRecorder)
        onOpenRecorder();
}

void RecordingAutomation::closeOverlay()
{
    if (m_remoteSession) {
        // Closing a watched call counts as turning it down; otherwise the next poll would offer it
        // again. The id must be taken before dropRemoteSession() clears the session.
        m_declinedReviewIds.insert(m_remoteSession->review().id);
        dropRemoteSession();
        hideOverlay();
        return;
    }
    m_detectedOverlayRequested = false;
    hideOverlay();
}

void RecordingAutomation::record()
{
    const std::optional<DetectedMeeting> meeting = m_services.detectedMeeting();
    // A recording still starting, stopping or uploading keeps its own title, link and switches:
    // the recorder would ignore the start, and the fields would no longer say what it recorded.
    if (!meeting || !m_recorder || m_recorder->isBusy())
        return;
    m_recorder->setTitle(meeting->windowTitle);
    // A call without a link sets an empty one, so the link of an earlier recording does not stay
    // behind.
    m_recorder->setCallUrl(meeting->callUrl.value_or(QString()));
    m_recorder->setCaptureSystemAudio(true);
    m_recorder->start();
}

// Opens the notetaker's meeting at once if the last list already has a live one for this call.
// Otherwise it shows the detected call and asks the service, whose answer may still turn it into a
// watched call.
void RecordingAutomation::showDetectedOverlay()
{
    const std::optional<DetectedMeeting> meeting = m_services.detectedMeeting();
    if (isRecording() || m_remoteSession || !meeting)
        return;
    if (const std::optional<Review> review = matchingBotReview(*meeting, m_botReviews);
        review && isLiveReview(*review)) {
        openBotOverlay(*review);
        return;
    }
    // Set before the refresh, because handleBotReviews() reads it to open a live match directly
    // instead of offering it.
    m_detectedOverlayRequested = true;
    show(OverlaySource::detected(*meeting));
    refreshBotReviews();
}

// ---- Notetaker meetings

bool RecordingAutomation::hasActiveBotCapture(const Review &review)
{
    for (const ReviewCapture &capture : review.captures) {
        if (capture.source == QLatin1String("bot") && capture.status == QLatin1String("recording"))
            return true;
    }
    return false;
}

// Offers, openBotOverlay() and the forgetting of declined ids all rest on this one test, so a
// change here moves them together.
bool RecordingAutomation::isLiveReview(const Review &review)
{
    return BotMeetingLogic::isOverlayEligible(botStatusOf(review), hasActiveBotCapture(review));
}

std::optional<Review> RecordingAutomation::matchingReview(const DetectedMeeting &meeting,
                                                          const QList<Review> &reviews) const
{
    QList<BotMeetingCandidate> candidates;
    candidates.reserve(reviews.size());
    for (const Review &review : reviews)
        candidates.append(candidateOf(review));
    const std::optional<BotMeetingMatch> match =
        BotMeetingLogic::match(meeting.callUrl, meeting.windowTitle, candidates, now());
    if (!match)
        return std::nullopt;
    // The match carries only an id, so the full review is looked up again in the list the
    // candidates came from.
    for (const Review &review : reviews) {
        if (review.id == match->id)
            return review;
    }
    return std::nullopt;
}

// Judges only the best match and tries no other review if that one fails. A review that is joining
// or in the waiting room counts only while a bot capture is recording.
std::optional<Review> RecordingAutomation::matchingBotReview(const DetectedMeeting &meeting,
                                                             const QList<Review> &reviews) const
{
    std::optional<Review> review = matchingReview(meeting, reviews);
    if (review &&
        (botStatusOf(*review) == BotMeetingStatus::scheduled || hasActiveBotCapture(*review)))
        return review;
    return std::nullopt;
}

void RecordingAutomation::refreshBotReviews()
{
    // The flag holds back further polls only. Fetches made for a direct request may overlap a
    // poll, and the generation sorts them out.
    if (!signedInWithTeam() || isRecording() || m_botPollInFlight)
        return;
    m_botPollInFlight = true;
    // The task is dropped on purpose: the coroutine starts at once and runs on by itself, holding
    // its own copy of the team id.
    runPoll(++m_fetchGeneration, *m_services.auth->activeTeamId());
}

QCoro::Task<> RecordingAutomation::runPoll(quint64 generation, QString teamId)
{
    QPointer<RecordingAutomation> self(this);
    std::optional<QList<Review>> reviews;
    try {
        reviews = co_await fetchBotReviews(m_services.api, teamId);
    } catch (...) {
        // A failed poll changes nothing; the next one comes 20 ticks later.
    }
    // The automation may have been destroyed during the wait, so from here on members are reached
    // through self only.
    if (!self)
        co_return;
    // Cleared for failed and overtaken polls too; if it stayed set, no poll would ever start
    // again.
    self->m_botPollInFlight = false;
    // If this poll is generation 5 and showFor() starts 6 while it waits, the list of 5 is
    // dropped. A change of team or a lost sign-in drops it as well.
    const bool current = generation == self->m_fetchGeneration && self->m_services.auth &&
                         self->m_services.auth->activeTeamId() == teamId;
    if (reviews && current)
        self->handleBotReviews(*reviews);
    // Tells whether the fetch succeeded, not whether its list was applied: an overtaken poll still
    // reports true.
    Q_EMIT self->botReviewsFetched(reviews.has_value());
}

// Gives the whole list or throws. A failure on a later page discards the pages already collected,
// so callers never replace their list with part of one.
QCoro::Task<QList<Review>> RecordingAutomation::fetchBotReviews(QPointer<APIClient> api,
                                                                QString teamId)
{
    QList<Review> all;
    std::optional<double> page;
    const std::optional<QString> statuses = kBotStatuses;
    // A service that names a further page on every page would keep this fetch (and the poll
    // flag) going for good: a page named twice, or too many pages, fails the fetch instead.
    QSet<QString> asked;
    for (int pages = 1;; ++pages) {
        // Tested before every page, since the client may go away during the wait for the one
        // before.
        if (!api)
            throw std::runtime_error("no service client");
        const ReviewsPage answer = co_await api->meetings().listReviews(teamId, page, statuses);
        all.append(answer.reviews);
        page = answer.nextPage;
        if (!page)
            break;
        // If the last page allowed still names another, the fetch fails instead of returning a
        // shortened list.
        if (pages >= maxBotReviewPages)
            throw std::runtime_error("the meeting list has too many pages");
        const QString next = Json::wholeNumberText(*page);
        // Say the first answer names page 2, the next page 3, and that one page 2 again: 2 is
        // already in the set, so the loop ends here.
        if (asked.contains(next))
            throw std::runtime_error("the meeting list names a page again");
        asked.insert(next);
    }
    co_return all;
}

// Answers from the last list when signed out, when the fetch fails or when a newer fetch overtakes
// it; gives nothing once the automation is gone. The meeting is taken by value because it is
// needed after the wait.
QCoro::Task<std::optional<Review>>
RecordingAutomation::refreshedMatchingBotReview(DetectedMeeting meeting)
{
    QPointer<RecordingAutomation> self(this);
    if (signedInWithTeam()) {
        const QString teamId = *m_services.auth->activeTeamId();
        // Raising the generation also makes a poll already under way drop its list.
        const quint64 generation = ++m_fetchGeneration;
        try {
            const QList<Review> reviews = co_await fetchBotReviews(m_services.api, teamId);
            if (self && generation == self->m_fetchGeneration && self->m_services.auth &&
                self->m_services.auth->activeTeamId() == teamId)
                self->handleBotReviews(reviews);
        } catch (...) {
            // The list of the last poll answers.
        }
    }
    if (!self)
        co_return std::nullopt;
    co_return self->matchingBotReview(meeting, self->m_botReviews);
}

void RecordingAutomation::handleBotReviews(const QList<Review> &reviews)
{
    m_botReviews = reviews;
    const std::optional<DetectedMeeting> meeting = m_services.detectedMeeting();
    const std::optional<Review> match =
        meeting ? matchingBotReview(*meeting, reviews) : std::nullopt;
    std::optional<Review> chosen = match;
    // With a call on screen only its own match counts, even if another meeting is live. Without
    // one, the first live review in the list is taken.
    if (!meeting) {
        for (const Review &review : reviews) {
            if (isLiveReview(review)) {
                chosen = review;
                break;
            }
        }
    }
    setLiveBotReview(chosen);
    // An empty status tells listeners that no notetaker meeting belongs to this call.
    if (meeting)
        Q_EMIT notetakerStatusChanged(meeting->id(), match ? rawValue(match->status) : QString());

    // Tested again because a match may be merely scheduled: it is published above, but neither
    // offered nor opened.
    if (chosen && isLiveReview(*chosen)) {
        if (m_detectedOverlayRequested) {
            openBotOverlay(*chosen);
        } else if (isRecording() ||
                   (m_remoteSession && m_remoteSession->review().id == chosen->id) ||
                   m_declinedReviewIds.contains(chosen->id) ||
                   m_botPrompt->promptedReviewId() == chosen->id) {
            // Recording here, watched already, turned down or offered already.
        } else {
            QPointer<RecordingAutomation> self(this);
            // Copied, because the offer may be accepted long after the next poll has replaced the
            // list.
            const Review offered = *chosen;
            m_botPrompt->show(
                offered,
                [self, offered] {
                    if (self)
                        self->startRemoteSession(offered);
                },
                [self, id = offered.id] {
                    if (self)
                        self->m_declinedReviewIds.insert(id);
                });
        }
        return;
    }
    m_botPrompt->dismiss();
    // Declined ids are kept as long as any review is live, so a call turned down is not offered
    // again at the next poll.
    if (std::none_of(reviews.cbegin(), reviews.cend(), isLiveReview))
        m_declinedReviewIds.clear();
}

void RecordingAutomation::openBotOverlay(const Review &review)
{
    if (!isLiveReview(review))
        return;
    // Opening a meeting by choice undoes an earlier refusal.
    m_declinedReviewIds.remove(review.id);
    // Dismissed rather than accepted, because the accept action would start a session of its own.
    m_botPrompt->dismiss();
    startRemoteSession(review);
}

void RecordingAutomation::startRemoteSession(const Review &review)
{
    if (!m_services.auth || !m_services.auth->activeTeamId() || isRecording())
        return;
    // Only one call is watched at a time. Switching therefore raises remoteSessionChanged twice:
    // once with no session and once with the new one.
    dropRemoteSession();
    m_detectedOverlayRequested = false;
    auto *session = new RemoteLiveSession(review, this, now());
    connect(session, &RemoteLiveSession::ended, this, &RecordingAutomation::remoteSessionEnded);
    session->start(m_services.api, *m_services.auth->activeTeamId());
    m_remoteSession = session;
    Q_EMIT remoteSessionChanged();
    show(OverlaySource::remote(session));
}

void RecordingAutomation::dropRemoteSession()
{
    RemoteLiveSession *session = m_remoteSession;
    if (!session)
        return;
    // Without this, an ended signal raised by stop() would lead back into remoteSessionEnded()
    // while the session is being dropped.
    session->disconnect(this);
    session->stop();
    m_remoteSession = nullptr;
    // Not deleted at once, because this can run inside the session's own ended signal.
    session->deleteLater();
    Q_EMIT remoteSessionChanged();
}

// Unlike closeOverlay(), this does not mark the meeting as declined, so it may be offered again if
// a later poll still finds it live.
void RecordingAutomation::remoteSessionEnded()
{
    if (!m_remoteSession)
        return;
    dropRemoteSession();
    hideOverlay();
}

void RecordingAutomation::setLiveBotReview(const std::optional<Review> &review)
{
    const auto key = [](const std::optional<Review> &r) {
        return r ? std::make_tuple(r->id, r->displayTitle(), rawValue(r->status))
                 : std::make_tuple(QString(), QString(), QString());
    };
    // Only id, title and status count as a change. A move from scheduled to in_call raises the
    // signal; a new call link alone is stored silently.
    const bool changed = key(review) != key(m_liveBotReview);
    m_liveBotReview = review;
    if (changed)
        Q_EMIT liveMeetingChanged();
}

// ---- What the window asks

void RecordingAutomation::showFor(const QString &meetingId)
{
    MeetingOverlay::showFor(meetingId);
    for (const Review &review : m_botReviews) {
        if (review.id == meetingId && isLiveReview(review)) {
            openBotOverlay(review);
            return;
        }
    }
    // Not live as of the last poll: ask the service now.
    if (signedInWithTeam() && !isRecording())
        openWhenFetched(meetingId, *m_services.auth->activeTeamId());
}

QCoro::Task<> RecordingAutomation::openWhenFetched(QString meetingId, QString teamId)
{
    QPointer<RecordingAutomation> self(this);
    const quint64 generation = ++m_fetchGeneration;
    QList<Review> reviews;
    try {
        reviews = co_await fetchBotReviews(m_services.api, teamId);
    } catch (...) {
        // Nothing of the automation is touched here, so it does not matter whether it still
        // exists.
        co_return;
    }
    if (!self || generation != self->m_fetchGeneration || !self->m_services.auth ||
        self->m_services.auth->activeTeamId() != teamId)
        co_return;
    self->handleBotReviews(reviews);
    for (const Review &review : self->m_botReviews) {
        if (review.id == meetingId) {
            // Runs after handleBotReviews(), so the meeting asked for wins over one just offered
            // or opened there. If it is not live, openBotOverlay() does nothing.
            self->openBotOverlay(review);
            co_return;
        }
    }
}

void RecordingAutomation::showLiveOverlay()
{
    // The published review may be only scheduled, and then there is nothing to watch yet.
    if (m_liveBotReview && isLiveReview(*m_liveBotReview))
        openBotOverlay(*m_liveBotReview);
}

QString RecordingAutomation::liveMeetingId() const
{
    return m_liveBotReview ? m_liveBotReview->id : QString();
}

MeetingRecord RecordingAutomation::liveMeeting() const
{
    return m_liveBotReview ? MeetingRecords::of(*m_liveBotReview) : MeetingRecord();
}

QString RecordingAutomation::liveMeetingTitle() const
{
    return m_liveBotReview ? m_liveBotReview->displayTitle() : QString();
}

QString RecordingAutomation::liveMeetingStatus() const
{
    return m_liveBotReview ? rawValue(m_liveBotReview->status) : QString();
}

// Goes by the status alone; unlike isLiveReview(), it takes no account of a running bot capture.
bool RecordingAutomation::liveMeetingInCall() const
{
    return m_liveBotReview && BotMeetingLogic::isLive(botStatusOf(*m_liveBotReview));
}

namespace {

DetectedMeeting callOf(const QString &callUrl, const QString &windowTitle)
{
    DetectedMeeting meeting;
    meeting.windowTitle = windowTitle;
    // An empty link stays absent, so the matching is told there is none instead of being given an
    // empty one.
    if (!callUrl.isEmpty())
        meeting.callUrl = callUrl;
    return meeting;
}

// Owns the fetch and the callback until the answer comes. The callback must not be empty, and it
// may run with an empty status after the automation has been destroyed.
QCoro::Task<> answerWhenFetched(QCoro::Task<std::optional<Review>> fetch,
                                std::function<void(const QString &)> answer)
{
    const std::optional<Review> review = co_await std::move(fetch);
    QString status;
    if (review)
        status = rawValue(review->status);
    answer(status);
}

} // namespace

// Answers at once from the last list applied, without asking the service.
QString RecordingAutomation::notetakerStatusFor(const QString &callUrl,
                                                const QString &windowTitle) const
{
    const std::optional<Review> review =
        matchingBotReview(callOf(callUrl, windowTitle), m_botReviews);
    return review ? rawValue(review->status) : QString();
}

void RecordingAutomation::refreshNotetakerStatusFor(const QString &callUrl,
                                                    const QString &windowTitle,
                                                    std::function<void(const QString &)> answer)
{
    const DetectedMeeting meeting = callOf(callUrl, windowTitle);
    QCoro::Task<std::optional<Review>> fetch = refreshedMatchingBotReview(meeting);
    // A failed fetch is caught inside the awaited task, so the caller is still answered, from the
    // last list.
    answerWhenFetched(std::move(fetch), std::move(answer));
}

QString RecordingAutomation::liveMeetingCallUrl() const
{
    return m_liveBotReview ? m_liveBotReview->callUrl.value_or(QString()) : QString();
}
