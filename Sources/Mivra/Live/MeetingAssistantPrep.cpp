// The session's preparation and memory: the meeting's notes loaded and followed, the status
// section read back and kept current in the personal notes, the start-up briefing, and the
// reminders and "your area" cards reported as the meeting's findings.

#include "Live/MeetingAssistantModel.h"

#include "API/APIError.h"
#include "Live/CloudBrain.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantText.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

using namespace Qt::StringLiterals;

QCoro::Task<bool> MeetingAssistantModel::prepareSessionContext(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    const QString id = m_reviewUriId;
    QPointer<PrepNotesModel> shared = m_prep;
    co_await shared->load(id);
    if (!self || session != m_session)
        co_return false;
    m_prep->startLiveUpdates(id);
    m_statusReviewUriId = id;
    emit preparedChanged();

    if (!m_personalNotes->loadedReviewId())
        m_personalNotes->setScope(NotesScope::personal);
    QPointer<PrepNotesModel> personal = m_personalNotes;
    co_await personal->load(id);
    if (!self || session != m_session)
        co_return false;
    m_personalNotes->startLiveUpdates(id);

    // What an earlier session of this meeting left in the status section.
    const AssistantStatusReport::ParsedStatus parsed =
        AssistantStatusReport::parse(m_personalNotes->text());
    if (parsed.themeType && parsed.themeSide) {
        const std::optional<AssistantMeetingType> type =
            fromRawValue<AssistantMeetingType>(*parsed.themeType);
        if (type) {
            const QList<AssistantSeat> seats = AssistantMeetingTypes::sides(*type);
            if (std::any_of(seats.cbegin(), seats.cend(),
                            [&](const AssistantSeat &s) { return s.value == *parsed.themeSide; })) {
                setMeetingType(*type);
                setSide(*parsed.themeSide);
                m_themeWasCustomized = true;
            }
        }
    }
    const AssistantSeatProfile profile = AssistantSeatProfile::profile(m_meetingType, m_side);
    const AssistantPrepContext context = currentPrepContext(profile.prepPriority);
    m_feed.setPrep(context.personalText, context.sharedText);
    for (const QString &line : parsed.coveredPersonalLines)
        m_feed.setCovered(AssistantPrepScope::Personal, line, true);
    for (const QString &line : parsed.coveredSharedLines)
        m_feed.setCovered(AssistantPrepScope::Shared, line, true);
    publishCoverage();

    m_serverCursor = parsed.transcriptCursor;
    static const QRegularExpression digits(u"^\\d+$"_s);
    if (m_cloud && m_serverCursor && digits.match(*m_serverCursor).hasMatch())
        m_cloud->setTranscriptCursor(*m_serverCursor);

    if (!parsed.openItems.isEmpty() || !parsed.resolvedTexts.isEmpty() ||
        !parsed.openPromises.isEmpty()) {
        m_feed.restore(parsed.openItems, parsed.resolvedTexts, parsed.openPromises, m_now());
        emit feedChanged();
        publishCoverage();
    }

    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!team || !m_api)
        co_return false;
    QPointer<APIClient> api = m_api;
    const QString teamId = *team;
    std::optional<ReviewDetail> details;
    try {
        details = co_await api->getReview(teamId, id);
    } catch (...) {
    }
    if (!self || session != m_session || !details)
        co_return false;

    startVoiceListener(details->language);
    if (!m_themeWasCustomized) {
        const AssistantMeetingType type = AssistantMeetingTypes::fromSummaryStyle(details->style);
        setMeetingType(type);
        setSide(AssistantMeetingTypes::defaultSide(
            type, details->calendarInfo ? details->calendarInfo->role : std::nullopt));
    }

    co_await rebuildContextBrief();
    if (!self || session != m_session)
        co_return false;

    // The status section is written and saved before the first step; three tries.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        m_statusDirty = true;
        m_lastStatusWrite = QDateTime();
        writeStatusIfNeeded();
        personal = m_personalNotes;
        const bool ok = co_await personal->flush(id);
        if (!self || session != m_session)
            co_return false;
        if (ok)
            co_return true;
        qCWarning(lcAssistant) << "MeetingAssistant: the status section was not saved, attempt"
                               << attempt;
        if (attempt < 3) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(m_timings.statusRetryMs));
            if (!self || session != m_session)
                co_return false;
        }
    }
    co_return false;
}

AssistantPrepContext MeetingAssistantModel::currentPrepContext(AssistantPrepPriority priority) const
{
    AssistantPrepContext context;
    context.personalText = AssistantStatusReport::strippingSection(m_personalNotes->text());
    context.sharedText = AssistantStatusReport::strippingSection(m_prep->text());
    context.personalAvailable = m_personalNotes->loaded() && !m_personalNotes->loadFailed();
    context.priority = priority;
    return context;
}

QList<AssistantPreparedItem>
MeetingAssistantModel::deterministicItems(const AssistantPrepContext &context) const
{
    return AssistantPrepDisplay::items(context.personalText, AssistantPrepScope::Personal)
        .mid(0, 8);
}

QList<AssistantPreparedItem> MeetingAssistantModel::sharedItems(const AssistantPrepContext &context)
{
    return AssistantPrepDisplay::items(context.sharedText, AssistantPrepScope::Shared).mid(0, 8);
}

QList<AssistantPreparedItem>
MeetingAssistantModel::preparedItems(const QList<AssistantBriefingItem> &items,
                                     AssistantPrepScope expectedScope)
{
    QList<AssistantPreparedItem> out;
    for (const AssistantBriefingItem &item : items) {
        const QString line = item.sourceLine.value_or(item.sourcePrepLine.value_or(QString()));
        if (line.isEmpty())
            continue;
        if (item.sourceScope) {
            const std::optional<AssistantPrepScope> scope =
                fromRawValue<AssistantPrepScope>(*item.sourceScope);
            if (scope && *scope != expectedScope)
                continue;
        }
        QString title = item.title.trimmed();
        if (title.isEmpty())
            title = AssistantPrepDisplay::displayTitle(line, expectedScope);
        if (title.isEmpty())
            continue;
        out.append({title, item.details, line, expectedScope});
    }
    return out;
}

void MeetingAssistantModel::setTalkingPointsFrom(const QList<AssistantPreparedItem> &items)
{
    m_personalTalkingPoints = items;
    m_talkingPoints.clear();
    for (const AssistantPreparedItem &item : items)
        m_talkingPoints.append({item.title, item.details, item.sourceLine});
}

QCoro::Task<> MeetingAssistantModel::refreshStartupBriefing(QString teamId)
{
    QPointer<MeetingAssistantModel> self(this);
    if (!m_meeting.uriId || !m_api)
        co_return;
    const AssistantPrepPriority priority =
        AssistantSeatProfile::profile(m_meetingType, m_side).prepPriority;
    const AssistantPrepContext context = currentPrepContext(priority);
    m_personalPrepAvailable = context.personalAvailable;
    m_usesSharedFallback = false;
    auto signatureOf = [this](const AssistantPrepContext &c) {
        return AssistantText::normalized(c.personalText + u'\n' + c.sharedText + u'\n' +
                                         (c.personalAvailable ? u"true"_s : u"false"_s) + u'\n' +
                                         m_contextBrief);
    };
    const QString signature = signatureOf(context);
    // Until the service answers (or when it does not), the notes themselves are the briefing.
    if (m_personalTalkingPoints.isEmpty())
        setTalkingPointsFrom(deterministicItems(context));
    if (m_sharedAgendaItems.isEmpty())
        m_sharedAgendaItems = sharedItems(context);
    emit briefingChanged();
    if (signature == m_briefingSignature)
        co_return;

    QPointer<APIClient> api = m_api;
    const QString meeting = *m_meeting.uriId;
    const QString brief = m_contextBrief;
    std::optional<AssistantBriefingResponse> response;
    try {
        response = co_await api->assistantBriefing(teamId, meeting, brief);
    } catch (const APIError &e) {
        qCWarning(lcAssistant).noquote() << "MeetingAssistant briefing failed:" << e.message;
    } catch (const std::exception &e) {
        qCWarning(lcAssistant) << "MeetingAssistant briefing failed:" << e.what();
    }
    if (!self)
        co_return;
    if (!response) {
        emit briefingRefreshed();
        co_return;
    }
    // The notes or the brief changed while the request ran: a later refresh asks again.
    const AssistantPrepContext now = currentPrepContext(priority);
    if (signatureOf(now) != signature) {
        emit briefingRefreshed();
        co_return;
    }
    m_briefingSummary = response->understanding.value_or(response->summary.value_or(QString()));
    m_personalPrepAvailable = response->personalAvailable.value_or(now.personalAvailable);
    m_usesSharedFallback = response->usesSharedFallback.value_or(false);
    const QList<AssistantBriefingItem> personalPoints = response->personalTalkingPoints.value_or(
        response->talkingPoints.value_or(QList<AssistantBriefingItem>()));
    QList<AssistantPreparedItem> personal =
        preparedItems(personalPoints, m_usesSharedFallback ? AssistantPrepScope::Shared
                                                           : AssistantPrepScope::Personal);
    QList<AssistantPreparedItem> agenda =
        preparedItems(response->sharedAgendaItems.value_or(QList<AssistantBriefingItem>()),
                      AssistantPrepScope::Shared);
    if (personal.isEmpty())
        personal = deterministicItems(now);
    if (agenda.isEmpty())
        agenda = sharedItems(now);
    setTalkingPointsFrom(personal);
    m_sharedAgendaItems = agenda;
    m_briefingSignature = signature;
    emit briefingChanged();
    emit briefingRefreshed();
}

// ---- Status section

void MeetingAssistantModel::writeStatusIfNeeded()
{
    if (!m_statusDirty || !m_statusReviewUriId)
        return;
    if (!m_personalNotes->loaded() || m_personalNotes->loadFailed())
        return; // stays dirty: written once the notes are there
    const QDateTime now = m_now();
    if (m_lastStatusWrite.isValid() && m_lastStatusWrite.msecsTo(now) < 20000)
        return;
    upsertFindings();
    const QString report = AssistantStatusReport::render(
        m_feed.suggestions(), m_feed.resolvedTexts(), m_feed.personalPrepLines(),
        m_feed.prepLines(), m_feed.commitmentLines(), m_usesSharedFallback, rawValue(m_meetingType),
        m_side, m_objective, m_serverCursor);
    const QString text = AssistantStatusReport::splice(m_personalNotes->text(), report);
    m_statusDirty = false;
    if (text == m_personalNotes->text())
        return;
    m_lastStatusWrite = now;
    m_personalNotes->setText(text);
    m_personalNotes->scheduleSave(*m_statusReviewUriId);
}

void MeetingAssistantModel::upsertFindings()
{
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!team || !m_api || !m_statusReviewUriId)
        return;
    QList<AssistantFindingDraft> drafts;
    for (const AssistantSuggestionItem &item : m_feed.suggestions()) {
        QString kind;
        if (item.kind == AssistantSuggestionKind::Reminder)
            kind = u"reminder"_s;
        else if (item.kind == AssistantSuggestionKind::YourArea)
            kind = u"your_area"_s;
        else
            continue;
        AssistantFindingDraft draft{kind, item.text, {}, {}, {}};
        if (item.source) {
            draft.sourceStartSeconds = item.source->startSeconds;
            draft.sourceEndSeconds = item.source->startSeconds;
            draft.sourceSpeaker = item.source->speaker;
        }
        drafts.append(draft);
    }
    if (!drafts.isEmpty())
        sendFindings(*team, *m_statusReviewUriId, drafts);
}

QCoro::Task<> MeetingAssistantModel::sendFindings(QString teamId, QString reviewUriId,
                                                  QList<AssistantFindingDraft> drafts)
{
    QPointer<APIClient> api = m_api;
    if (!api)
        co_return;
    try {
        co_await api->upsertAssistantFindings(teamId, reviewUriId, drafts);
    } catch (...) {
        // The next rewrite of the status section sends the whole list again.
    }
}
