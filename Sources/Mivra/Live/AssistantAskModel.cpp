/*
 * Runs the question-and-answer panel of a live call. Spoken words come from an on-device listener
 * or the live transcript, pass through the ask capture, and return as events that move the panel's
 * phase; typed questions skip the capture. Both end in `submit`, which parks, refuses or sends the
 * question, then records the answer in the history and the feed. The phase and question text
 * double as the check on late answers, so they are set before a request starts. Work that waits
 * also compares the call's session or checks that the model still exists. `stop` returns the state
 * to that of a fresh call.
 */
#include "Live/AssistantAskModel.h"

#include "Live/AssistantBriefingModel.h"
#include "Live/AssistantDiag.h"
#include "Live/AssistantFeedModel.h"
#include "Live/AssistantStatusNotes.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "Live/AssistantVoiceListener.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAssistant/AssistantAskTags.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"
#include "Platform/Speech/SpeechModels.h"
#include "Preferences/DesktopPrefs.h"
#include "Recorder/MicSampleFanout.h"
#include "Recording/MicCapture.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

namespace {

// Stopped is returned after the switch, which has no default label, so a compiler that warns about
// unhandled enum values can point out a newly added type here.
QString eventText(const AssistantAskCapture::Event &event)
{
    using T = AssistantAskCapture::Event::Type;
    switch (event.type) {
    case T::Started:
        return u"started(\"%1\")"_s.arg(event.text);
    case T::Updated:
        return u"updated(\"%1\")"_s.arg(event.text);
    case T::Ready:
        return u"ready(\"%1\")"_s.arg(event.text);
    case T::Cancelled:
        return u"cancelled"_s;
    case T::Stopped:
        break;
    }
    return u"stopped"_s;
}

// The panel's phase as the log prints it: "none" while it is closed, a failure with its message.
QString phaseText(AssistantAskModel::Phase phase, const QString &error)
{
    using P = AssistantAskModel::Phase;
    switch (phase) {
    case P::Closed:
        return u"none"_s;
    case P::Idle:
        return u"idle"_s;
    case P::Listening:
        return u"listening"_s;
    case P::Thinking:
        return u"thinking"_s;
    case P::Failed:
        break;
    }
    return u"failed(\"%1\")"_s.arg(error);
}

} // namespace

AssistantAskModel::AssistantAskModel(const AssistantCall &call, AssistantFeedModel &feed,
                                     const AssistantBriefingModel &briefing,
                                     const AssistantStatusNotes &notes, QObject *parent)
    : QObject(parent), m_call(call), m_feed(feed), m_briefing(briefing), m_notes(notes),
      m_voiceStatus(u"Voice: starting\u2026"_s)
{
    // Time alone can produce an event, so the capture is asked at each tick even when no new words
    // arrive.
    connect(&m_tick, &QTimer::timeout, this, [this] { handle(m_capture.tick(m_call.now())); });
    m_close.setSingleShot(true);
    // The timed close changes only what is shown: unlike `dismiss`, it neither resets the capture
    // nor emits `settled`.
    connect(&m_close, &QTimer::timeout, this, [this] { set(Phase::Closed, {}); });
    m_voiceStart.setSingleShot(true);
    connect(&m_voiceStart, &QTimer::timeout, this, [this] { startVoiceListener(); });
    // A question parked by `submit` needs the meeting's identifier, so a change that brings none
    // leaves it parked.
    connect(&m_notes, &AssistantStatusNotes::meetingChanged, this, [this] {
        if (m_notes.statusReviewUriId())
            sendWaiting();
    });
}

AssistantAskModel::~AssistantAskModel() = default;

// Starting a running QTimer begins its interval again, so without the check, words arriving faster
// than the interval would keep the tick from ever firing.
void AssistantAskModel::startTicking()
{
    if (!m_tick.isActive())
        m_tick.start(m_call.timings.askTickMs);
}

void AssistantAskModel::setVoiceStatus(const QString &status)
{
    m_voiceStatus = status;
    emit voiceStatusChanged();
}

// Ends the voice sources and timers before clearing the conversation. The history, chat
// identifier, transcript cursor and parked question belong to one call; kept, they would leak into
// the next, whose transcript has to be read from index 0.
void AssistantAskModel::stop()
{
    m_voiceStart.stop();
    m_pendingFanout.reset();
    m_voiceFanout.reset();
    m_loadingVoice.reset();
    if (m_voice) {
        m_voice.reset();
        m_transcriptAsks = true;
    }
    // The member is emptied before the microphone is stopped, so a second call finds nothing left
    // to stop.
    if (std::shared_ptr<MicCapture> ownMic = std::exchange(m_ownMic, nullptr))
        ownMic->stop();
    m_tick.stop();
    m_close.stop();
    m_capture.reset();
    m_history.clear();
    m_chatId.reset();
    m_segmentCursor = 0;
    m_interimKey.clear();
    m_waiting.reset();
    if (m_phase != Phase::Closed)
        set(Phase::Closed, {});
}

// Ending the pending state releases the parked question even if no meeting was found. `submit`
// then no longer parks it, and reports that there is no connection to a meeting.
void AssistantAskModel::setMeetingPending(bool pending)
{
    m_meetingPending = pending;
    if (!pending)
        sendWaiting();
}

void AssistantAskModel::sendWaiting()
{
    // Taken out before any check, so a parked question is tried once and then either sent or
    // forgotten. `submit` may park it afresh if the meeting is still loading.
    std::optional<Waiting> waiting = std::exchange(m_waiting, std::nullopt);
    // Dropped when the panel moved on meanwhile (closed, another question) or the session ended.
    if (!waiting || waiting->session != m_call.session || m_phase != Phase::Thinking ||
        m_question != waiting->question)
        return;
    submit(waiting->question, waiting->source, waiting->mentions);
}

// Replaces phase, question and error together, so a caller that leaves out the error clears the
// previous one. Callers may pass `m_question` or `m_error` back in, since assigning a QString to
// itself is harmless.
void AssistantAskModel::set(Phase phase, const QString &question, const QString &error)
{
    m_phase = phase;
    m_question = question;
    m_error = error;
    emit changed();
}

// The single way in for capture events, whether they come from the tick, the on-device listener or
// the transcript. An empty optional means that the input changed nothing.
void AssistantAskModel::handle(const std::optional<AssistantAskCapture::Event> &event)
{
    if (!event)
        return;
    AssistantDiag::log(u"ask: event "_s + eventText(*event));
    using T = AssistantAskCapture::Event::Type;
    switch (event->type) {
    case T::Started:
        // A close still scheduled from the previous answer would otherwise shut the panel while
        // the new question is being spoken.
        m_close.stop();
        set(Phase::Listening, event->text);
        break;
    case T::Updated:
        // Words that arrive after the panel closed open it again as Listening. In the other phases
        // only the text changes, and a failure keeps its message.
        if (m_phase == Phase::Closed)
            set(Phase::Listening, event->text);
        else
            set(m_phase, event->text, m_error);
        break;
    // The phase and text are set first because `submit` compares `m_question` with its own
    // question after the wait; with the old text still there, the answer would be discarded as
    // late.
    case T::Ready:
        set(Phase::Thinking, event->text);
        submit(event->text, u"voice"_s, {});
        break;
    case T::Cancelled:
        set(Phase::Closed, {});
        break;
    case T::Stopped:
        dismiss();
        break;
    }
}

// Takes the whole text heard so far rather than the newly added words, unlike the transcript path,
// which hands over separate segments.
void AssistantAskModel::observeVoice(const QString &cumulativeText, bool isFinal)
{
    startTicking();
    handle(m_capture.observeCumulative(cumulativeText, isFinal, m_call.now()));
}

// Feeds the live transcript to the capture: each finished segment once, tracked by a cursor, then
// the unfinished one whenever its text changes. Speakers known to be someone else are left out, so
// that only the user's questions are picked up where the user can be told apart.
void AssistantAskModel::observeAskSegments()
{
    if (!m_call.transcription)
        return;
    startTicking();
    const QString email =
        m_call.auth && m_call.auth->user() ? m_call.auth->user()->email.toLower() : QString();
    const QString userName = m_call.userName.value_or(QString());
    enum class Verdict { User, Other, Unknown };
    const QMap<QString, ReviewSpeakerMeta> &speakers = m_call.transcription->speakers();
    // Tries the evidence from strongest to weakest: the email decides either way, then the speaker
    // code itself is matched against the user's name, then the speaker's name. Without an email on
    // both sides, a name that does not match gives Unknown rather than Other.
    auto verdict = [&](const std::optional<QString> &code) {
        if (!code)
            return Verdict::Unknown;
        const ReviewSpeakerMeta meta = speakers.value(*code);
        if (meta.email && !email.isEmpty())
            return meta.email->toLower() == email ? Verdict::User : Verdict::Other;
        if (!userName.isEmpty() && AssistantNames::matches(*code, userName))
            return Verdict::User;
        if (meta.name && !userName.isEmpty())
            return AssistantNames::matches(*meta.name, userName) ? Verdict::User : Verdict::Unknown;
        return Verdict::Unknown;
    };
    const QList<TranscriptSegment> &segments = m_call.transcription->segments();
    // Looks through the whole transcript, not just the new segments, so a user recognised early
    // still counts when the latest segments are all from unknown speakers.
    bool userKnown = false;
    for (const TranscriptSegment &s : segments)
        userKnown = userKnown || verdict(s.speaker) == Verdict::User;
    // Unknown speakers are heard only until the user is identified. With speakers A unknown and B
    // the user, only B is fed; if B were unknown too, both would be.
    auto fed = [&](const std::optional<QString> &code) {
        const Verdict v = verdict(code);
        return v == Verdict::User || (v == Verdict::Unknown && !userKnown);
    };
    if (segments.size() < m_segmentCursor)
        m_segmentCursor = 0; // the live transcript started again
    // With the cursor at 3 and five segments, indexes 3 and 4 are examined and the cursor becomes
    // 5. A segment skipped for its speaker is passed for good, even if that speaker is identified
    // later.
    for (qsizetype i = m_segmentCursor; i < segments.size(); ++i)
        if (fed(segments[i].speaker))
            handle(m_capture.observeSegment(segments[i].text, true, m_call.now()));
    m_segmentCursor = int(segments.size());
    if (const std::optional<TranscriptSegment> interim = m_call.transcription->interim();
        interim && fed(interim->speaker)) {
        // The identifier alone would miss growth of the same segment, and the text alone would
        // miss a new segment with equal words. Together they let a repeated notification through
        // only once.
        const QString key = interim->id + u':' + interim->text;
        if (key != m_interimKey) {
            m_interimKey = key;
            handle(m_capture.observeSegment(interim->text, false, m_call.now()));
        }
    }
}

// A panel already in use keeps its phase and text and only loses its scheduled close. From Closed
// or Failed it becomes Idle, which also clears an old error.
void AssistantAskModel::open()
{
    AssistantDiag::log(u"ask: open requested (phase %1)"_s.arg(phaseText(m_phase, m_error)));
    m_close.stop();
    if (m_phase == Phase::Idle || m_phase == Phase::Listening || m_phase == Phase::Thinking)
        return;
    set(Phase::Idle, {});
}

// Leaves the history and chat identifier alone, so a reopened panel continues the conversation. A
// request still running is not cancelled; its answer is dropped while the panel stays closed.
void AssistantAskModel::dismiss()
{
    AssistantDiag::log(u"ask: dismissed (phase %1)"_s.arg(phaseText(m_phase, m_error)));
    m_close.stop();
    m_capture.reset();
    set(Phase::Closed, {});
    emit settled();
}

void AssistantAskModel::submitTypedQuestion(const QString &text)
{
    QString question = text.trimmed();
    // A wake phrase typed out of habit is removed before the length is cut, so it does not use up
    // any of the 600 characters.
    if (const std::optional<AssistantWakeSplit> wake = AssistantWake::split(question, false))
        question = wake->after;
    question = ModelText::firstCharacters(question.trimmed(), 600);
    // Submitting nothing opens a closed panel, but does not disturb a question being heard or
    // answered, nor a failure on display.
    if (question.isEmpty()) {
        if (m_phase == Phase::Closed || m_phase == Phase::Idle)
            set(Phase::Idle, {});
        return;
    }
    // Drops a half-spoken question as well, so that its later events cannot replace the typed one.
    m_close.stop();
    m_capture.reset();
    set(Phase::Thinking, question);
    // Tags in the text become structured mentions: a meeting is passed by its identifier, a person
    // by name and email.
    QList<AssistantAskMention> mentions;
    for (const AssistantAskTag &tag : AssistantAskTags::parse(question, m_call.peopleNames())) {
        AssistantAskMention mention;
        if (tag.type == AssistantAskTag::Type::Meeting) {
            mention.kind = u"meeting"_s;
            mention.meetingId = tag.value;
        } else {
            mention.kind = u"person"_s;
            mention.name = tag.value;
            mention.email = tag.email;
        }
        mentions.append(mention);
    }
    submit(question, u"typed"_s, mentions);
}

void AssistantAskModel::scheduleClose(int ms)
{
    m_close.start(ms);
}

// Parameters are taken by value because the coroutine outlives its caller, whose event or text may
// be gone by the time the answer arrives. A question ends here parked, refused, failed, superseded
// or answered.
QCoro::Task<> AssistantAskModel::submit(QString question, QString source,
                                        QList<AssistantAskMention> mentions)
{
    QPointer<AssistantAskModel> self(this);
    const std::optional<QString> team = m_call.teamId();
    if (m_call.api && team && !m_notes.statusReviewUriId() && m_meetingPending) {
        // The session is loading the meeting's notes: the question is sent once they are there.
        m_waiting = Waiting{question, source, mentions, m_call.session};
        co_return;
    }
    // Reached without a meeting only when none is being loaded, so waiting would not help. A panel
    // closed meanwhile is not reopened to show the failure.
    if (!m_call.api || !team || !m_notes.statusReviewUriId()) {
        if (m_phase != Phase::Closed)
            set(Phase::Failed, m_question, u"Not connected to a meeting."_s);
        scheduleClose(m_call.timings.failureCloseMs);
        // As after a failed request: a spoken question left ready would keep the capture deaf
        // to every later one of the call.
        m_capture.reset();
        emit settled();
        co_return;
    }
    AssistantDiag::log(
        u"ask: submitting \"%1\" (chat %2)"_s.arg(question, m_chatId.value_or(u"new"_s)));
    QPointer<APIClient> api = m_call.api;
    const QString teamId = *team;
    // Copied before the wait, since the meeting, the brief and the chat can all change while the
    // request runs.
    const QString meeting = *m_notes.statusReviewUriId();
    const QString brief = m_briefing.contextBrief();
    const std::optional<QString> chat = m_chatId;
    // The service takes ten mentions; the exchange keeps (and shows) those that were sent.
    mentions = mentions.mid(0, 10);
    // Left empty by an exception, which is how failure is recognised below. The exception's text
    // goes only to the log; the panel shows a fixed sentence.
    std::optional<AssistantAskResponse> response;
    QString failure;
    try {
        response = co_await api->assistant().assistantAsk(teamId, question, brief, source, meeting,
                                                          chat, mentions);
    } catch (const APIError &e) {
        failure = e.message;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Has to come before any member is touched, as the model may have been destroyed during the
    // wait.
    if (!self)
        co_return;
    const bool voice = source == u"voice"_s;
    if (!response) {
        // A failure of a superseded question is ignored entirely, because the phase and the
        // capture now belong to the newer one.
        if (m_phase == Phase::Closed || m_question != question)
            co_return;
        set(Phase::Failed, question, u"The assistant could not answer right now."_s);
        AssistantDiag::log(u"ask: failed "_s + failure);
        // Only a spoken question closes the panel by itself; a typed one leaves its failure up
        // until the user acts.
        if (voice)
            scheduleClose(m_call.timings.failureCloseMs);
        m_capture.reset();
        emit settled();
        co_return;
    }
    const QString received = response->answer.value_or(QString());
    const QString answer = received.trimmed();
    // The log counts the answer as the service sent it, in user-perceived characters.
    AssistantDiag::log(u"ask: answered route=%1 resolved=%2 chars=%3 chat=%4"_s.arg(
        response->route.value_or(u"?"_s), response->resolvedQuestion ? u"true"_s : u"false"_s,
        QString::number(ModelText::characterCount(received)),
        response->chat ? response->chat->id : u"?"_s));
    // A newer question or a closed panel wins over a late answer.
    if (m_phase == Phase::Closed || m_question != question)
        co_return;
    // Sent with the next question so that it continues this chat. An answer without a chat keeps
    // the earlier identifier.
    if (response->chat)
        m_chatId = response->chat->id;
    // The service's own reading of the question, when it gives one, replaces the user's wording in
    // the history and on the card.
    const QString resolved = response->resolvedQuestion.value_or(QString()).trimmed();
    const QString shown = resolved.isEmpty() ? question : resolved;
    QStringList sourceLabels;
    QList<AssistantAskSource> kept;
    std::optional<AssistantSourceSegment> sourceSegment;
    // Sources with no label, link or time are dropped. The first one with a time becomes the
    // card's segment: given a link, then a source at 90 seconds, then one at 300, it is the one at
    // 90. Presence is tested, so second 0 counts.
    for (const AssistantAskSource &s : response->sources.value_or(QList<AssistantAskSource>())) {
        const QString &label = s.label;
        if (label.isEmpty() && !s.url && !s.seconds)
            continue;
        kept << s;
        sourceLabels << label;
        if (!sourceSegment && s.seconds)
            sourceSegment = AssistantSourceSegment{std::nullopt, label, *s.seconds};
    }
    Exchange exchange;
    exchange.question = shown;
    exchange.answer = answer.isEmpty() ? u"I could not find an answer."_s : answer;
    exchange.route = response->route;
    exchange.followUps = response->followUps.value_or(QStringList()).mid(0, 3);
    exchange.at = m_call.now();
    exchange.sources = kept;
    exchange.cards = response->cards.value_or(QList<AssistantAskCard>());
    exchange.mentions = mentions;
    // Appended before the phase changes, because `set` emits `changed`, and listeners reading the
    // history then already find the new exchange.
    m_history.append(exchange);
    set(Phase::Idle, {});
    refreshChips();
    // The card shows the answer's plain form: its markup gone, its citations their moments.
    QList<AskText::Source> cited;
    for (const AssistantAskSource &s : kept)
        cited.push_back(AskText::Source{s.label,
                                        s.url ? s.url->toString(QUrl::FullyEncoded) : QString(),
                                        s.seconds, s.meetingId.value_or(QString())});
    // The history keeps the answer with its markup while the card gets plain text. The fallback
    // tests the plain form, so an answer that was nothing but markup also gets it.
    const QString plainAnswer = AskText::plain(answer, cited);
    m_feed.addAnswer(shown, plainAnswer.isEmpty() ? u"No answer found."_s : plainAnswer,
                     sourceLabels, sourceSegment);
    if (voice)
        scheduleClose(m_call.timings.spokenAnswerCloseMs);
    m_capture.reset();
    emit settled();
}

// Forgetting the chat identifier too makes the next question start a new chat instead of
// continuing the cleared one.
void AssistantAskModel::clearHistory()
{
    m_history.clear();
    m_chatId.reset();
    emit changed();
}

// ---- Chips and answer cards

void AssistantAskModel::refreshChips()
{
    const std::optional<QString> team = m_call.teamId();
    // `fetchChips` dereferences the team without checking. That holds because a QCoro task runs at
    // once up to its first wait, so nothing can change between this test and that read.
    if (!m_call.api || !team || !m_notes.statusReviewUriId())
        return;
    fetchChips(m_call.session);
}

QCoro::Task<> AssistantAskModel::fetchChips(quint64 session)
{
    QPointer<AssistantAskModel> self(this);
    QPointer<APIClient> api = m_call.api;
    const QString teamId = *m_call.teamId();
    const std::optional<QString> meeting = m_notes.statusReviewUriId();
    std::optional<AssistantAskContext> context;
    try {
        context = co_await api->assistant().assistantContext(teamId, meeting);
    } catch (...) {
    }
    // A failed fetch keeps the chips shown; a newer session's are not replaced by an older one's.
    if (!self || !context || session != m_call.session)
        co_return;
    // An answer without a chip list counts as an empty one and clears the chips, unlike a failed
    // fetch.
    m_chips = context->chips.value_or(QList<AssistantContextChip>()).mid(0, 4);
    emit chipsChanged();
}

// Changes the status at the service first and on the shown cards only after it succeeded, so a
// failed request leaves the cards as they were.
QCoro::Task<bool> AssistantAskModel::setActionItemStatus(QString actionItemId, QString status)
{
    QPointer<AssistantAskModel> self(this);
    const std::optional<QString> team = m_call.teamId();
    if (!m_call.api || !team)
        co_return false;
    QPointer<APIClient> api = m_call.api;
    const QString teamId = *team;
    QString failure;
    try {
        co_await api->actionItems().setActionItemStatus(teamId, actionItemId, status);
    } catch (const APIError &e) {
        // An empty `failure` means success below, so an error without a message needs some text
        // here.
        failure = e.message.isEmpty() ? u"request failed"_s : e.message;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        AssistantDiag::log(u"ask: action item status change failed "_s + failure);
        co_return false;
    }
    // The same item can appear in the cards of several answers, so the search goes on after a
    // match.
    for (Exchange &exchange : m_history)
        for (AssistantAskCard &card : exchange.cards) {
            if (card.kind != u"action_items"_s || !card.items)
                continue;
            for (AssistantAskCard::ActionItem &item : *card.items)
                if (item.actionItemId == actionItemId)
                    item.status = status;
        }
    emit changed();
    emit actionItemStatusChanged(actionItemId, status);
    co_return true;
}

// ---- Voice

void AssistantAskModel::attachVoice(std::shared_ptr<MicSampleFanout> fanout)
{
    // Needed even when on-device listening is off, since questions heard through the transcript
    // depend on the tick too.
    startTicking();
    if (!DesktopPrefs::shared().voiceWakeOnDevice()) {
        setVoiceStatus(u"Voice: on-device listening off; using the live transcript"_s);
        return;
    }
    m_pendingFanout = std::move(fanout);
    // The meeting's details start it sooner; this is the latest.
    m_voiceStart.start(m_call.timings.voiceStartMs);
}

void AssistantAskModel::attachVoiceFromOwnMicrophone()
{
    if (!DesktopPrefs::shared().voiceWakeOnDevice()) {
        setVoiceStatus(u"Voice: on-device listening off; using the live transcript"_s);
        startTicking();
        return;
    }
    openOwnMicrophone(m_call.session, std::make_shared<MicSampleFanout>());
}

// The session is compared after each of the two waits, because the call may have ended or another
// begun meanwhile. The capture's callback shares ownership of the fan-out, so publishing stays
// valid after this coroutine has finished.
QCoro::Task<> AssistantAskModel::openOwnMicrophone(quint64 session,
                                                   std::shared_ptr<MicSampleFanout> fanout)
{
    QPointer<AssistantAskModel> self(this);
    const bool granted = co_await MicCapture::requestPermission();
    if (!self || session != m_call.session)
        co_return;
    if (!granted) {
        setVoiceStatus(u"Voice: microphone permission denied; using the live transcript"_s);
        startTicking();
        co_return;
    }
    // The system's default input; every block goes to the session's own fan-out.
    auto capture = std::make_shared<MicCapture>(
        QString(), [fanout](const std::vector<float> &samples) { fanout->publish(samples); });
    const std::optional<RecordingError> failed = co_await capture->startAsync();
    if (!self || session != m_call.session) {
        capture->stop(); // the session ended while the microphone opened
        co_return;
    }
    if (failed) {
        qCWarning(lcAssistant).noquote()
            << "MeetingAssistant: own microphone capture failed:" << failed->description();
        setVoiceStatus(u"Voice: microphone unavailable; using the live transcript"_s);
        startTicking();
        co_return;
    }
    m_ownMic = std::move(capture);
    attachVoice(std::move(fanout));
}

// Called by the timer without a language, or earlier with the meeting's. The first call takes the
// pending fan-out, so later ones return at once and the listener is not started twice.
void AssistantAskModel::startVoiceListener(const std::optional<QString> &language)
{
    if (!m_pendingFanout)
        return;
    m_voiceFanout = std::move(m_pendingFanout);
    m_pendingFanout.reset();
    m_voiceStart.stop();
    // A meeting in another language: its questions are heard in it when a model of it is there.
    m_questionModel.reset();
    if (const std::optional<QString> other = AssistantVoiceListener::otherLanguage(language)) {
        m_questionModel = SpeechModels::forLanguage(*other);
        if (!m_questionModel)
            AssistantDiag::log(u"voice: no recogniser model for \""_s + *other +
                               u"\"; questions are heard in English"_s);
    }
    loadVoiceListener();
}

QStringList AssistantAskModel::voiceHints() const
{
    // The people expected and those heard so far are the recogniser's hints.
    QStringList names = m_call.attendees;
    for (const QString &name : std::as_const(m_call.observedNames))
        if (!names.contains(name))
            names.append(name);
    return names;
}

// Also used to replace a running listener: `m_voice` stays untouched and goes on hearing while the
// new one loads. A listener still loading from an earlier call is discarded.
void AssistantAskModel::loadVoiceListener()
{
    // The recogniser loads its model in the background; the outcome decides.
    m_loadingVoice = std::make_unique<AssistantVoiceListener>(
        this, m_voiceFanout, voiceHints(), m_questionModel ? m_questionModel->dir : QString(),
        m_questionModel ? m_questionModel->name : QString());
    settleHearing();
    // A listener that finished loading inside its constructor has already emitted its signal, so
    // waiting for it would wait forever.
    if (m_loadingVoice->isLoaded())
        voiceListenerLoaded();
    else
        connect(m_loadingVoice.get(), &AssistantVoiceListener::loaded, this,
                &AssistantAskModel::voiceListenerLoaded);
}

void AssistantAskModel::followPeople()
{
    emit peopleChanged();
    // The loading listener is the newest, so its hints are the ones to compare; using the active
    // one's would restart the load at each change of people. Both sides are compared as
    // `contextTerms` forms them.
    const AssistantVoiceListener *current = m_loadingVoice ? m_loadingVoice.get() : m_voice.get();
    if (!current || !m_voiceFanout ||
        current->hints() == AssistantVoiceListener::contextTerms(voiceHints()))
        return;
    AssistantDiag::log(u"voice: the people changed; the recogniser starts again with them"_s);
    loadVoiceListener();
}

// The transcript is the source of questions only while neither the active nor the loading listener
// has a recogniser. Run again whenever either changes, so a spoken question is not left without a
// source.
void AssistantAskModel::settleHearing()
{
    const auto hears = [](const std::unique_ptr<AssistantVoiceListener> &listener) {
        return listener && listener->recognizer();
    };
    m_transcriptAsks = !hears(m_voice) && !hears(m_loadingVoice);
}

void AssistantAskModel::voiceListenerLoaded()
{
    if (!m_loadingVoice || !m_loadingVoice->isLoaded())
        return;
    // Moved out of the member first, so that `settleHearing` no longer counts it as loading.
    std::unique_ptr<AssistantVoiceListener> listener = std::move(m_loadingVoice);
    if (!listener->isListening()) {
        listener.reset();
        settleHearing();
        if (m_voice)
            return; // the recogniser already listening goes on
        const QString reason = u"no on-device English recognizer for the wake phrase"_s;
        m_voiceStatus = u"Voice: "_s + reason + u"; using the live transcript"_s;
        AssistantDiag::log(u"voice: on-device wake listener unavailable ("_s + reason +
                           u"), using the live transcript"_s);
        emit voiceStatusChanged();
        return;
    }
    // The previous listener is destroyed only here, once its replacement is listening, which
    // avoids a gap in hearing.
    m_voice = std::move(listener);
    settleHearing();
    const QString description = m_voice->description();
    m_voiceStatus = u"Voice: on-device ("_s + description + u')';
    AssistantDiag::log(u"voice: on-device wake listener active ("_s + description + u')');
    emit voiceStatusChanged();
}
