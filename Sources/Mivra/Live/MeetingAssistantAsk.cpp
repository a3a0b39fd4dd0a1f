// The ask side of the call's assistant: the panel's state, the spoken-question capture fed by a
// voice recogniser or by the user's lines of the live transcript, and the questions sent to the
// service's assistant with the call's context.

#include "Live/AssistantDiag.h"
#include "Live/MeetingAssistantModel.h"

#include "API/APIError.h"
#include "Live/AssistantVoiceListener.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAssistant/AssistantAskTags.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantText.h"
#include "Preferences/DesktopPrefs.h"
#include "Recorder/MicSampleFanout.h"
#include "Recording/MicCapture.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

// Defined in MeetingAssistantModel.cpp and just declared here, so both files log under one
// category.
Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

namespace {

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
    // Leaves the switch for the return below it, which also gives the function a value for a type
    // the switch does not list.
    case T::Stopped:
        break;
    }
    return u"stopped"_s;
}

} // namespace

// Replaces phase, question and error together and signals once, so a listener sees them in step. A
// caller that wants to keep one of them passes its current value back in.
void MeetingAssistantModel::setAsk(AskPhase phase, const QString &question, const QString &error)
{
    m_askPhase = phase;
    m_askQuestion = question;
    m_askError = error;
    emit askChanged();
}

// Moves the panel along with the capture's events. An empty optional is ignored, so callers can
// pass on whatever the capture returned without testing it.
void MeetingAssistantModel::handleAsk(const std::optional<AssistantAskCapture::Event> &event)
{
    if (!event)
        return;
    AssistantDiag::log(u"ask: event "_s + eventText(*event));
    using T = AssistantAskCapture::Event::Type;
    switch (event->type) {
    case T::Started:
        // A close still counting down from an earlier answer would otherwise shut the panel while
        // the new question is being spoken.
        m_askClose.stop();
        setAsk(AskPhase::Listening, event->text);
        break;
    case T::Updated:
        // An update that reaches a closed panel opens it as listening. In the other phases just
        // the question text changes; the error is handed back because setAsk() overwrites it.
        if (m_askPhase == AskPhase::Closed)
            setAsk(AskPhase::Listening, event->text);
        else
            setAsk(m_askPhase, event->text, m_askError);
        break;
    case T::Ready:
        // Phase and question are set before the request goes out: submitAsk() drops an answer when
        // the panel is closed or m_askQuestion no longer equals the question it sent.
        setAsk(AskPhase::Thinking, event->text);
        submitAsk(event->text, u"voice"_s, {});
        break;
    case T::Cancelled:
        setAsk(AskPhase::Closed, {});
        break;
    case T::Stopped:
        // Goes further than a cancel: the capture is reset, the close timer stopped and askSettled
        // emitted as well.
        dismissAsk();
        break;
    }
}

// The recogniser's way in. The text goes to the capture with the current time, and the event that
// comes back goes straight to handleAsk().
void MeetingAssistantModel::observeVoice(const QString &cumulativeText, bool isFinal)
{
    // Started when idle and otherwise left alone, since restarting a running timer with each text
    // would keep pushing its next tick back.
    if (!m_askTimer.isActive())
        m_askTimer.start(m_timings.askTickMs);
    handleAsk(m_askCapture.observeCumulative(cumulativeText, isFinal, m_now()));
}

// The transcript's way in, feeding the same capture as the recogniser. Each call reads the final
// segments from m_askSegmentCursor on and then the interim line if it changed, so it can be polled
// again and again.
void MeetingAssistantModel::observeAskSegments()
{
    if (!m_transcription)
        return;
    if (!m_askTimer.isActive())
        m_askTimer.start(m_timings.askTickMs);
    // Emails are compared in lower case on both sides. With nobody signed in this is empty, which
    // turns the email test off.
    const QString email = m_auth && m_auth->user() ? m_auth->user()->email.toLower() : QString();
    const QString userName = m_userName.value_or(QString());
    enum class Verdict { User, Other, Unknown };
    const QMap<QString, ReviewSpeakerMeta> &speakers = m_transcription->speakers();
    // Decides who spoke, strongest evidence first: the emails when both are known, then the
    // speaker code against the user's name, then the speaker's display name. A different email
    // proves another person; a different name is weaker and leaves the speaker unknown.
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
    const QList<TranscriptSegment> &segments = m_transcription->segments();
    // Looks at the whole list and not just the new segments, because the line that identifies the
    // user may be an old one.
    bool userKnown = false;
    for (const TranscriptSegment &s : segments)
        userKnown = userKnown || verdict(s.speaker) == Verdict::User;
    // Until the user is identified, unknown speakers are heard too, so that a question is not
    // lost. With S1 and S2 both unknown, both are fed; once S1 proves to be the user, S2 is left
    // out.
    auto fed = [&](const std::optional<QString> &code) {
        const Verdict v = verdict(code);
        return v == Verdict::User || (v == Verdict::Unknown && !userKnown);
    };
    if (segments.size() < m_askSegmentCursor)
        m_askSegmentCursor = 0; // the live transcript started again
    for (qsizetype i = m_askSegmentCursor; i < segments.size(); ++i)
        if (fed(segments[i].speaker))
            handleAsk(m_askCapture.observeSegment(segments[i].text, true, m_now()));
    // Lines that fed() turned down count as read too; they are not looked at again if their
    // speaker is identified later.
    m_askSegmentCursor = int(segments.size());
    if (const std::optional<TranscriptSegment> interim = m_transcription->interim();
        interim && fed(interim->speaker)) {
        // An interim line is fed again when its text changes, but not when a poll finds it as it
        // was. The id keeps two lines with the same words apart.
        const QString key = interim->id + u':' + interim->text;
        if (key != m_askInterimKey) {
            m_askInterimKey = key;
            handleAsk(m_askCapture.observeSegment(interim->text, false, m_now()));
        }
    }
}

// Opens the panel on request. Idle, listening and thinking stay as they are, so a question under
// way is not lost; a closed or failed panel becomes idle with an empty question.
void MeetingAssistantModel::openAsk()
{
    AssistantDiag::log(u"ask: open requested"_s);
    m_askClose.stop();
    if (m_askPhase == AskPhase::Idle || m_askPhase == AskPhase::Listening ||
        m_askPhase == AskPhase::Thinking)
        return;
    setAsk(AskPhase::Idle, {});
}

// Closes the panel and drops what was captured. A request already sent is not cancelled:
// submitAsk() finds the phase closed when the reply comes and discards it.
void MeetingAssistantModel::dismissAsk()
{
    AssistantDiag::log(u"ask: dismissed"_s);
    m_askClose.stop();
    m_askCapture.reset();
    setAsk(AskPhase::Closed, {});
    emit askSettled();
}

// Sends a question typed in the panel. A wake phrase is taken off, the rest is trimmed and cut to
// 600 characters, and the people and meetings tagged in it go along as mentions.
void MeetingAssistantModel::submitTypedQuestion(const QString &text)
{
    QString question = text.trimmed();
    if (const std::optional<AssistantWakeSplit> wake = AssistantWake::split(question, false))
        question = wake->after;
    question = ModelText::firstCharacters(question.trimmed(), 600);
    if (question.isEmpty()) {
        // With nothing left to ask, a closed panel opens as idle; in phases such as thinking the
        // question already shown stays.
        if (m_askPhase == AskPhase::Closed || m_askPhase == AskPhase::Idle)
            setAsk(AskPhase::Idle, {});
        return;
    }
    m_askClose.stop();
    // A half-heard spoken question could otherwise finish later and take the panel over from the
    // typed one.
    m_askCapture.reset();
    setAsk(AskPhase::Thinking, question);
    QList<AssistantAskMention> mentions;
    // Tags are matched against the names peopleNames() gives. A meeting carries its id, a person
    // the name and the tag's email.
    for (const AssistantAskTag &tag : AssistantAskTags::parse(question, peopleNames())) {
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
    submitAsk(question, u"typed"_s, mentions);
}

// The expected attendees together with the names observed in the call. Sorting makes the result
// independent of the order in which people were noticed.
QStringList MeetingAssistantModel::peopleNames() const
{
    QStringList names = m_attendees;
    for (const QString &name : m_observedNames)
        names << name;
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    return names;
}

void MeetingAssistantModel::scheduleAskClose(int ms)
{
    m_askClose.start(ms);
}

// Sends one question and files its answer. The parameters are taken by value because the coroutine
// outlives its caller's variables. During the await the model may be destroyed, the panel closed
// or another question asked, so these are checked before the reply changes anything.
QCoro::Task<> MeetingAssistantModel::submitAsk(QString question, QString source,
                                               QList<AssistantAskMention> mentions)
{
    QPointer<MeetingAssistantModel> self(this);
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    // Fails at once without a client, a team or a meeting. A closed panel is not reopened just to
    // show this.
    if (!m_api || !team || !m_statusReviewUriId) {
        if (m_askPhase != AskPhase::Closed)
            setAsk(AskPhase::Failed, m_askQuestion, u"Not connected to a meeting."_s);
        scheduleAskClose(m_timings.failureCloseMs);
        co_return;
    }
    AssistantDiag::log(
        u"ask: submitting \"%1\" (chat %2)"_s.arg(question, m_askChatId.value_or(u"new"_s)));
    // Copied before the await, so the request keeps the values of the moment it was asked while
    // the members may change.
    QPointer<APIClient> api = m_api;
    const QString teamId = *team;
    const QString meeting = *m_statusReviewUriId;
    const QString brief = m_contextBrief;
    const std::optional<QString> chat = m_askChatId;
    std::optional<AssistantAskResponse> response;
    QString failure;
    try {
        // At most 10 mentions are sent; the history entry below keeps the full list.
        response = co_await api->assistantAsk(teamId, question, brief, source, meeting, chat,
                                              mentions.mid(0, 10));
    } catch (const APIError &e) {
        // The text is for the log. What marks the failure is the response staying empty, and the
        // panel shows a fixed sentence instead.
        failure = e.message;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Has to come before any member is read after the await, since self is null once the model is
    // destroyed.
    if (!self)
        co_return;
    const bool voice = source == u"voice"_s;
    if (!response) {
        // The failure of a question no longer shown must not replace the one that is.
        if (m_askPhase == AskPhase::Closed || m_askQuestion != question)
            co_return;
        setAsk(AskPhase::Failed, question, u"The assistant could not answer right now."_s);
        AssistantDiag::log(u"ask: failed "_s + failure);
        // A spoken question closes its panel by itself; after a typed one the panel stays open for
        // the user to read and try again.
        if (voice)
            scheduleAskClose(m_timings.failureCloseMs);
        m_askCapture.reset();
        emit askSettled();
        co_return;
    }
    const QString answer = response->answer.value_or(QString()).trimmed();
    AssistantDiag::log(u"ask: answered route=%1 resolved=%2 chars=%3 chat=%4"_s.arg(
        response->route.value_or(u"?"_s), response->resolvedQuestion ? u"true"_s : u"false"_s,
        QString::number(answer.size()), response->chat ? response->chat->id : u"?"_s));
    // A newer question or a closed panel wins over a late answer.
    if (m_askPhase == AskPhase::Closed || m_askQuestion != question)
        co_return;
    // The next question is sent with this id and so stays in the same chat. It is stored after the
    // check for late answers, so a dropped reply does not switch the chat.
    if (response->chat)
        m_askChatId = response->chat->id;
    // When the service returns its own wording of the question, the history and the feed show that
    // in place of the words sent.
    const QString resolved = response->resolvedQuestion.value_or(QString()).trimmed();
    const QString shown = resolved.isEmpty() ? question : resolved;
    QStringList sourceLabels;
    QList<AssistantAskSource> kept;
    std::optional<AssistantSourceSegment> sourceSegment;
    for (const AssistantAskSource &s : response->sources.value_or(QList<AssistantAskSource>())) {
        const QString &label = s.label;
        // A source with no label, link or moment gives the user nothing to read or follow. One
        // with just a moment is kept with an empty label.
        if (label.isEmpty() && !s.url && !s.seconds)
            continue;
        kept << s;
        sourceLabels << label;
        // The first source that has a moment becomes the feed item's segment.
        if (!sourceSegment && s.seconds)
            sourceSegment = AssistantSourceSegment{std::nullopt, label, *s.seconds};
    }
    // The history keeps the answer as the service wrote it, markup included; the plain form made
    // below is for the feed.
    AskExchange exchange;
    exchange.question = shown;
    exchange.answer = answer.isEmpty() ? u"I could not find an answer."_s : answer;
    exchange.route = response->route;
    exchange.followUps = response->followUps.value_or(QStringList()).mid(0, 3);
    exchange.at = m_now();
    exchange.sources = kept;
    exchange.cards = response->cards.value_or(QList<AssistantAskCard>());
    exchange.mentions = mentions;
    // Appended before setAsk(), whose askChanged makes listeners read the history again: they then
    // find this exchange in it.
    m_askHistory.append(exchange);
    setAsk(AskPhase::Idle, {});
    refreshAskChips();
    // The card shows the answer's plain form: its markup gone, its citations their moments.
    QList<AskText::Source> cited;
    for (const AssistantAskSource &s : kept)
        cited.push_back(AskText::Source{s.label,
                                        s.url ? s.url->toString(QUrl::FullyEncoded) : QString(),
                                        s.seconds, s.meetingId.value_or(QString())});
    const QString plainAnswer = AskText::plain(answer, cited);
    // Emptiness is tested once the markup is gone, so an answer that held nothing else gets the
    // fallback text too.
    const AssistantSuggestionItem item =
        m_feed.addAnswer(shown, plainAnswer.isEmpty() ? u"No answer found."_s : plainAnswer,
                         sourceLabels, sourceSegment, m_now());
    ++m_pulse;
    m_statusDirty = true;
    emit feedChanged();
    showBubble(AssistantText::truncated(item.text, 80));
    if (voice)
        scheduleAskClose(m_timings.spokenAnswerCloseMs);
    m_askCapture.reset();
    emit askSettled();
}

// Flattens the exchanges into variant maps for the panel. Missing strings become empty, but a
// missing moment becomes an invalid QVariant, so that second 0 can be told from no moment.
QVariantList MeetingAssistantModel::askHistoryList() const
{
    QVariantList out;
    for (const AskExchange &e : m_askHistory) {
        QVariantList sources;
        for (const AssistantAskSource &s : e.sources)
            sources.append(
                QVariantMap{{u"label"_s, s.label},
                            {u"url"_s, s.url ? s.url->toString() : QString()},
                            {u"seconds"_s, s.seconds ? QVariant(*s.seconds) : QVariant()}});
        QVariantList cards;
        for (const AssistantAskCard &card : e.cards) {
            QVariantList items;
            for (const AssistantAskCard::ActionItem &item :
                 card.items.value_or(QList<AssistantAskCard::ActionItem>()))
                items.append(QVariantMap{{u"actionItemId"_s, item.actionItemId},
                                         {u"text"_s, item.text},
                                         {u"status"_s, item.status},
                                         {u"assignee"_s, item.assignee.value_or(QString())}});
            QVariantList speakers;
            for (const AssistantAskCard::Speaker &speaker :
                 card.speakers.value_or(QList<AssistantAskCard::Speaker>()))
                speakers.append(QVariantMap{{u"name"_s, speaker.name},
                                            {u"talkTimePercent"_s, speaker.talkTimePercent},
                                            {u"you"_s, speaker.you}});
            cards.append(QVariantMap{{u"kind"_s, card.kind},
                                     {u"title"_s, card.title.value_or(QString())},
                                     {u"items"_s, items},
                                     {u"speakers"_s, speakers}});
        }
        out.append(QVariantMap{{u"id"_s, e.id.toString(QUuid::WithoutBraces)},
                               {u"question"_s, e.question},
                               {u"answer"_s, e.answer},
                               {u"route"_s, e.route.value_or(QString())},
                               {u"followUps"_s, e.followUps},
                               {u"sources"_s, sources},
                               {u"cards"_s, cards}});
    }
    return out;
}

// Forgetting the chat id along with the exchanges makes the next question start a new chat. The
// phase and the question shown are left alone.
void MeetingAssistantModel::clearAskHistory()
{
    m_askHistory.clear();
    m_askChatId.reset();
    emit askChanged();
}

// ---- Chips and answer cards

QVariantList MeetingAssistantModel::askChipList() const
{
    QVariantList out;
    for (const AssistantContextChip &chip : m_askChips)
        out.append(QVariantMap{{u"label"_s, chip.label}, {u"question"_s, chip.question}});
    return out;
}

// Tests client, team and meeting here because fetchAskChips() reads the team id without testing
// it. Call that one through this method.
void MeetingAssistantModel::refreshAskChips()
{
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!m_api || !team || !m_statusReviewUriId)
        return;
    fetchAskChips(m_session);
}

QCoro::Task<> MeetingAssistantModel::fetchAskChips(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    QPointer<APIClient> api = m_api;
    const QString teamId = *m_auth->activeTeamId();
    const std::optional<QString> meeting = m_statusReviewUriId;
    std::optional<AssistantAskContext> context;
    // A throw just leaves the context empty, which the check below takes as no news; the user is
    // not told.
    try {
        context = co_await api->assistantContext(teamId, meeting);
    } catch (...) {
    }
    // A failed fetch keeps the chips shown; a newer session's are not replaced by an older one's.
    if (!self || !context || session != m_session)
        co_return;
    // At most four chips are kept.
    m_askChips = context->chips.value_or(QList<AssistantContextChip>()).mid(0, 4);
    emit askChipsChanged();
}

// Asks the service first and changes the cards afterwards, so they do not run ahead of what it has
// accepted. Gives false without a client or a team, or when the model is destroyed during the
// request.
QCoro::Task<bool> MeetingAssistantModel::setActionItemStatus(QString actionItemId, QString status)
{
    QPointer<MeetingAssistantModel> self(this);
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!m_api || !team)
        co_return false;
    QPointer<APIClient> api = m_api;
    const QString teamId = *team;
    QString failure;
    try {
        co_await api->setActionItemStatus(teamId, actionItemId, status);
    } catch (const APIError &e) {
        // An empty failure text means success further down, so an error without a message is given
        // one.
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
    // Goes through the whole history, as the same item may stand on the cards of several answers.
    // Items are changed in place, so askHistoryList() gives the new status from then on.
    for (AskExchange &exchange : m_askHistory)
        for (AssistantAskCard &card : exchange.cards) {
            if (card.kind != u"action_items"_s || !card.items)
                continue;
            for (AssistantAskCard::ActionItem &item : *card.items)
                if (item.actionItemId == actionItemId)
                    item.status = status;
        }
    emit askChanged();
    emit actionItemStatusChanged(actionItemId, status);
    co_return true;
}

// For callers that do not wait for the result: success reaches them through
// actionItemStatusChanged, a reported failure goes to the log.
void MeetingAssistantModel::changeActionItemStatus(const QString &actionItemId,
                                                   const QString &status)
{
    setActionItemStatus(actionItemId, status);
}

// ---- Voice

void MeetingAssistantModel::attachVoice(std::shared_ptr<MicSampleFanout> fanout)
{
    // Needed with and without the recogniser, so it starts before the preference is looked at.
    if (!m_askTimer.isActive())
        m_askTimer.start(m_timings.askTickMs);
    if (!DesktopPrefs::shared().voiceWakeOnDevice()) {
        m_voiceStatus = u"Voice: on-device listening off; using the live transcript"_s;
        emit voiceStatusChanged();
        return;
    }
    // Held back because startVoiceListener() wants the meeting's language. That method takes the
    // fan-out away, so a second start finds nothing to do.
    m_pendingFanout = std::move(fanout);
    // The meeting's details start it sooner; this is the latest.
    m_voiceStart.start(m_timings.voiceStartMs);
}

// Like attachVoice(), but with a microphone of its own. With on-device listening off no microphone
// is opened and the transcript does the hearing.
void MeetingAssistantModel::attachVoiceFromOwnMicrophone()
{
    if (!DesktopPrefs::shared().voiceWakeOnDevice()) {
        m_voiceStatus = u"Voice: on-device listening off; using the live transcript"_s;
        emit voiceStatusChanged();
        if (!m_askTimer.isActive())
            m_askTimer.start(m_timings.askTickMs);
        return;
    }
    openOwnMicrophone(m_session, std::make_shared<MicSampleFanout>());
}

// Asks for permission, then opens the microphone, checking after each await that the model and the
// session are still the same. A refusal or a failed start does not end the session: the status
// text says why, the tick timer runs and the transcript takes over.
QCoro::Task<> MeetingAssistantModel::openOwnMicrophone(quint64 session,
                                                       std::shared_ptr<MicSampleFanout> fanout)
{
    QPointer<MeetingAssistantModel> self(this);
    const bool granted = co_await MicCapture::requestPermission();
    if (!self || session != m_session)
        co_return;
    if (!granted) {
        m_voiceStatus = u"Voice: microphone permission denied; using the live transcript"_s;
        emit voiceStatusChanged();
        if (!m_askTimer.isActive())
            m_askTimer.start(m_timings.askTickMs);
        co_return;
    }
    // The system's default input; every block goes to the session's own fan-out.
    auto capture = std::make_shared<MicCapture>(
        QString(), [fanout](const std::vector<float> &samples) { fanout->publish(samples); });
    // The capture stays local until it has started, so the early returns below leave nothing
    // half-open in m_ownMic.
    const std::optional<RecordingError> failed = co_await capture->startAsync();
    if (!self || session != m_session) {
        capture->stop(); // the session ended while the microphone opened
        co_return;
    }
    if (failed) {
        qCWarning(lcAssistant).noquote()
            << "MeetingAssistant: own microphone capture failed:" << failed->description();
        m_voiceStatus = u"Voice: microphone unavailable; using the live transcript"_s;
        emit voiceStatusChanged();
        if (!m_askTimer.isActive())
            m_askTimer.start(m_timings.askTickMs);
        co_return;
    }
    // The model takes ownership first, which keeps samples flowing into the fan-out while the
    // recogniser is still to come.
    m_ownMic = std::move(capture);
    attachVoice(std::move(fanout));
}

// Turns the waiting fan-out into a recogniser. The first call empties m_pendingFanout and stops
// the fallback timer; later calls return at once.
void MeetingAssistantModel::startVoiceListener(const std::optional<QString> &language)
{
    if (!m_pendingFanout)
        return;
    std::shared_ptr<MicSampleFanout> fanout = std::move(m_pendingFanout);
    m_pendingFanout.reset();
    m_voiceStart.stop();
    // The people expected and those heard so far are the recogniser's hints.
    QStringList names = m_attendees;
    for (const QString &name : std::as_const(m_observedNames))
        if (!names.contains(name))
            names.append(name);
    if (const std::optional<QString> other = AssistantVoiceListener::otherLanguage(language))
        AssistantDiag::log(u"voice: no recogniser model for \""_s + *other +
                           u"\"; questions are heard in English"_s);
    // The recogniser loads its model in the background; the outcome decides.
    m_loadingVoice = std::make_unique<AssistantVoiceListener>(this, fanout, names);
    // A listener that is already loaded may have no signal left to send, so that case is handled
    // directly.
    if (m_loadingVoice->isLoaded())
        voiceListenerLoaded();
    else
        connect(m_loadingVoice.get(), &AssistantVoiceListener::loaded, this,
                &MeetingAssistantModel::voiceListenerLoaded);
}

// Adopts the listener once its model is loaded. It is moved out of m_loadingVoice first, so a
// repeated call finds nothing and returns.
void MeetingAssistantModel::voiceListenerLoaded()
{
    if (!m_loadingVoice || !m_loadingVoice->isLoaded())
        return;
    std::unique_ptr<AssistantVoiceListener> listener = std::move(m_loadingVoice);
    if (!listener->isListening()) {
        const QString reason = u"no on-device English recognizer for the wake phrase"_s;
        m_voiceStatus = u"Voice: "_s + reason + u"; using the live transcript"_s;
        AssistantDiag::log(u"voice: on-device wake listener unavailable ("_s + reason +
                           u"), using the live transcript"_s);
        emit voiceStatusChanged();
        return;
    }
    m_voice = std::move(listener);
    m_voiceStatus = u"Voice: on-device (en-US)"_s;
    AssistantDiag::log(u"voice: on-device wake listener active (en-US)"_s);
    emit voiceStatusChanged();
}
