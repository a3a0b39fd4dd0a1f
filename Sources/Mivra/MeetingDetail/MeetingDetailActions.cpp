// The page's actions on the meeting: action items, summary refreshes, speaker suggestions,
// assistant findings, title, style and deletion. Each works in the workspace shown and applies
// its answer only while the same meeting is still shown; a failure is put in `actionError` (a
// cancelled request says nothing), and a failed refresh keeps what is shown.

#include "MeetingDetail/MeetingDetailActions.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/TranscriptApi.h"
#include "MivraMeetingSettings/MeetingSettings.h"

using namespace Qt::StringLiterals;

namespace {

// The status a toggle writes: done items reopen, everything else is completed.
QString toggled(const std::optional<QString> &status)
{
    return status && MeetingDetailLists::isDone(*status) ? u"open"_s : u"completed"_s;
}

using L = MeetingDetailLists;

} // namespace

MeetingDetailActions::MeetingDetailActions(MeetingDetailState &state, MeetingDetailFetch &fetch,
                                           QObject *parent)
    : QObject(parent), m_state(state), m_fetch(fetch)
{
}

MeetingDetailActions::~MeetingDetailActions()
{
    // The styles sent, and those waiting behind them, reach the service without the page (also
    // one of a meeting shown before).
    for (QueuedWriteBase *write : findChildren<QueuedWriteBase *>(Qt::FindDirectChildrenOnly))
        write->outlive(this);
}

void MeetingDetailActions::setSaveKeeper(SaveKeeper *keeper)
{
    if (m_keeper.setKeeper(keeper))
        showKeptWrites();
}

SaveKeeper::Key MeetingDetailActions::styleKey(const QString &team, const QString &uriId) const
{
    return {m_state.userId(), team, styleKind(), uriId};
}

void MeetingDetailActions::showKeptWrites()
{
    // The styles on their way are of a meeting no longer shown: the keeper holds them now, so a
    // refusal is told when the meeting shows again, and a showing joins its own.
    if (m_keeper.keeper())
        for (QueuedWriteBase *write : findChildren<QueuedWriteBase *>(Qt::FindDirectChildrenOnly))
            write->outlive(this);
    const Scope call = scope();
    if (!m_keeper.keeper() || !call.ready() || m_state.review().uriId.isEmpty())
        return;
    reclaimStyles();
    if (m_styleWrite && m_styleWrite->isSaving() && m_styleEpoch == call.epoch)
        return;
    StyleWrite *write = m_keeper.join<QString>(
        styleKey(call.team, m_state.review().uriId),
        [this, epoch = call.epoch](StyleWrite *ended) { joinedStyleEnded(ended, epoch); });
    if (!write)
        return;
    m_styleWrite = write;
    m_styleEpoch = call.epoch;
    if (const std::optional<QString> newest = write->newest())
        m_state.setEditedStyle(newest);
}

void MeetingDetailActions::joinedStyleEnded(StyleWrite *write, Epoch epoch)
{
    if (m_styleWrite == write)
        m_styleWrite = nullptr;
    if (!m_state.current(epoch))
        return;
    if (!write->saveFailed()) {
        // The summary the service made for the style.
        const ReviewStatus status =
            m_state.detail() ? m_state.detail()->status : m_state.review().status;
        if (status == ReviewStatus::ready)
            refreshSummary();
        return;
    }
    // Refused: the meeting shows the style the service holds, and says why.
    m_state.setEditedStyle(write->held());
    m_state.setActionError(write->saveError());
    reclaimStyles();
}

void MeetingDetailActions::reclaimStyles()
{
    SaveKeeper *keeper = m_keeper.keeper();
    const QString uriId = m_state.review().uriId;
    if (!keeper || m_state.teamId().isEmpty() || uriId.isEmpty())
        return;
    // A style refused after its page went: the meeting shows what the service holds.
    QString refused;
    for (PendingSave *save : keeper->reclaim(styleKey(m_state.teamId(), uriId))) {
        refused = save->saveError();
        save->deleteLater();
    }
    if (!refused.isEmpty())
        m_state.setActionError(refused);
}

MeetingDetailActions::Scope MeetingDetailActions::scope() const
{
    return Scope{const_cast<MeetingDetailActions *>(this), &m_state, m_state.teamId(),
                 m_state.api(), m_state.epoch()};
}

void MeetingDetailActions::Scope::fail(const std::exception_ptr &failure) const
{
    if (live())
        state->reportFailure(failure);
}

// ---- Action items

QCoro::Task<bool> MeetingDetailActions::reloadActionItems(QString team, Epoch epoch)
{
    QPointer<MeetingDetailActions> self(this);
    MeetingDetailState &s = m_state;
    QPointer<APIClient> api = s.api();
    if (!api)
        co_return false;
    const quint64 ticket = s.lists().sendItemRead();
    try {
        const QList<ActionItem> items = co_await api->actionItems().getActionItems(team);
        if (!self || !s.current(epoch))
            co_return false;
        s.lists().publishActionItems(ticket, items, s.review().id);
        co_return true;
    } catch (...) {
        if (self && s.current(epoch))
            s.reportFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<void> MeetingDetailActions::toggleActionItem(ActionItem item)
{
    // (Converted here: the private coroutine takes it as it stands.)
    const std::optional<qint64> sortOrder = item.sortOrder.value_or(0);
    co_await toggleById(item.id, item.status, sortOrder);
}

QCoro::Task<void> MeetingDetailActions::toggleActionItem(QString itemId,
                                                         std::optional<QString> currentStatus)
{
    // (A plain function: an argument converted at its call, a status given as none, is
    // converted here, not at a coroutine's call.)
    const std::optional<qint64> sortOrder;
    return toggleById(std::move(itemId), std::move(currentStatus), sortOrder);
}

void MeetingDetailActions::toggleItem(const QString &itemId)
{
    if (const ActionItem *item = L::withId(m_state.lists().actionItems(), itemId))
        toggleActionItem(*item);
}

void MeetingDetailActions::toggleBullet(const QString &itemId, const QString &currentStatus)
{
    if (itemId.isEmpty())
        return; // a bullet that names no item has nothing to change
    const std::optional<QString> status =
        currentStatus.isEmpty() ? std::nullopt : std::optional<QString>(currentStatus);
    const std::optional<qint64> sortOrder;
    toggleById(itemId, status, sortOrder);
}

QCoro::Task<void> MeetingDetailActions::toggleById(QString itemId,
                                                   std::optional<QString> currentStatus,
                                                   std::optional<qint64> sortOrder)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    try {
        co_await call.api->actionItems().patchActionItem(call.team, itemId, toggled(currentStatus),
                                                         sortOrder);
    } catch (...) {
        call.fail(std::current_exception());
        co_return;
    }
    if (!call.live())
        co_return;
    co_await reloadActionItems(call.team, call.epoch);
    if (call.live())
        co_await refreshSummaryAfterActionChange();
}

QCoro::Task<void> MeetingDetailActions::refreshSummaryAfterActionChange()
{
    QPointer<MeetingDetailActions> self(this);
    MeetingDetailState &s = m_state;
    if (!s.detail())
        co_return;
    const Epoch epoch = s.epoch();
    const quint64 ticket = ++m_summarySent;
    const std::optional<QString> version = s.selectedVersionId();
    try {
        const auto summary = co_await m_fetch.fetchSummary(*s.detail(), s.selectedVersion());
        // Only the newest re-read applies, and only to the version it was read for.
        if (self && s.current(epoch) && MeetingDetailState::hasContent(summary) &&
            s.selectedVersionId() == version && ticket > m_summaryShown) {
            m_summaryShown = ticket;
            s.setSummary(summary);
        }
    } catch (...) {
        if (self && s.current(epoch))
            s.reportFailure(std::current_exception());
    }
}

QCoro::Task<void> MeetingDetailActions::refreshSummary()
{
    MeetingDetailState &s = m_state;
    const Scope call = scope();
    if (!call.ready()) {
        s.setSummaryRefreshing(false);
        co_return;
    }
    const QString uriId = s.review().uriId;
    auto valid = [&] { return call.live(); };

    // Issued together, applied in the order detail, summary, action items. The service's summary
    // is the pinned version's: it is shown only while that version is on screen (another
    // version's would be mislabelled), and only the newest read applies.
    auto detailTask = call.api->meetings().getReview(call.team, uriId);
    const quint64 summaryTicket = ++m_summarySent;
    const std::optional<QString> version = s.selectedVersionId();
    auto summaryTask = call.api->live().getSummary(call.team, uriId);
    const quint64 itemsTicket = s.lists().sendItemRead();
    auto itemsTask = call.api->actionItems().getActionItems(call.team);
    try {
        ReviewDetail detail = co_await std::move(detailTask);
        if (!valid())
            co_return;
        s.setDetail(std::move(detail));
    } catch (...) {
        if (!valid())
            co_return;
    }
    try {
        LiveSummaryContent summary = co_await std::move(summaryTask);
        if (!valid())
            co_return;
        const std::optional<MeetingVersion> selected = s.selectedVersion();
        const std::optional<MeetingVersion> pinned = s.pinnedVersion();
        const bool pinnedShown = !selected || !pinned || selected->id == pinned->id;
        // The summary read is shown as it came, with or without an overview: after a rename or a
        // style change the old one is out of date. Only no read at all keeps it.
        if (pinnedShown && s.selectedVersionId() == version && summaryTicket > m_summaryShown) {
            m_summaryShown = summaryTicket;
            s.setSummary(std::move(summary));
        }
    } catch (const APIError &error) {
        if (!valid())
            co_return;
        // A meeting with no summary yet (still processing) is not a failure to report.
        if (error.status != 404)
            s.reportFailure(std::current_exception());
    } catch (...) {
        if (!valid())
            co_return;
        s.reportFailure(std::current_exception());
    }
    try {
        const QList<ActionItem> items = co_await std::move(itemsTask);
        if (!valid())
            co_return;
        s.lists().publishActionItems(itemsTicket, items, s.review().id);
    } catch (...) {
        if (!valid())
            co_return;
        s.reportFailure(std::current_exception());
    }
    s.setSummaryRefreshing(false);
}

// ---- Speaker suggestions

QCoro::Task<void>
MeetingDetailActions::approveSuggestion(SpeakerSuggestion suggestion,
                                        std::optional<SpeakerSuggestionCandidate> candidate)
{
    // (A plain function: a candidate given as it stands is converted here.)
    return approve(std::move(suggestion), std::move(candidate));
}

QCoro::Task<void> MeetingDetailActions::approve(SpeakerSuggestion suggestion,
                                                std::optional<SpeakerSuggestionCandidate> candidate)
{
    MeetingDetailState &s = m_state;
    const Scope call = scope();
    if (!call.ready())
        co_return;
    const QString uriId = s.review().uriId;
    // (No conditional expressions that make objects inside the coroutines here: the compiler
    // we build with destroys such temporaries twice.)
    std::optional<QString> candidateId;
    if (candidate)
        candidateId = candidate->id;
    AssignSpeakerResult result;
    try {
        result = co_await call.api->transcript().approveSpeakerSuggestion(
            call.team, uriId, suggestion.id, candidateId);
    } catch (...) {
        call.fail(std::current_exception());
        co_return;
    }
    if (!call.live())
        co_return;

    ReviewSpeakerMeta entry;
    if (result.speaker) {
        entry = *result.speaker;
    } else if (candidate) {
        entry.name = candidate->name;
        entry.email = candidate->email;
    } else {
        entry.name = suggestion.name;
    }
    // Only the speaker's entry changes: the segment assignments, splits and blocks stay, and the
    // shown transcript follows the document's regrouping.
    s.document()->applySpeakerEntry(suggestion.label, entry);
    s.lists().setSpeakerSuggestions(
        L::without(s.lists().speakerSuggestions(), &SpeakerSuggestion::label, suggestion.label));
    // The statistics follow the new name.
    co_await s.document()->refreshSpeakerStats();
}

QCoro::Task<void> MeetingDetailActions::dismissSuggestion(SpeakerSuggestion suggestion)
{
    MeetingDetailLists &lists = m_state.lists();
    const Scope call = scope();
    if (!call.ready())
        co_return;
    // Gone at once; back in its place, with the reason, when the service refuses.
    const qsizetype at = L::indexOfId(lists.speakerSuggestions(), suggestion.id);
    const qsizetype position = at < 0 ? lists.speakerSuggestions().size() : at;
    lists.setSpeakerSuggestions(
        L::without(lists.speakerSuggestions(), &SpeakerSuggestion::id, suggestion.id));
    try {
        co_await call.api->transcript().dismissSpeakerSuggestion(call.team, m_state.review().uriId,
                                                                 suggestion.id);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!call.live())
            co_return;
        if (L::indexOfId(lists.speakerSuggestions(), suggestion.id) < 0)
            lists.setSpeakerSuggestions(
                L::putBack(lists.speakerSuggestions(), position, suggestion));
        // A cancelled dismissal only puts the suggestion back.
        call.fail(failure);
    }
}

void MeetingDetailActions::dismissSpeakerSuggestion(const QString &suggestionId)
{
    if (const SpeakerSuggestion *s = L::withId(m_state.lists().speakerSuggestions(), suggestionId))
        dismissSuggestion(*s);
}

QCoro::Task<bool> MeetingDetailActions::linkSpeaker(QString label, std::optional<QString> userId,
                                                    std::optional<QString> contactId,
                                                    std::optional<QString> email, QString name)
{
    const Scope call = scope();
    if (!call.ready())
        co_return false;
    const std::optional<QString> sentName = name;
    AssignSpeakerResult result;
    try {
        result = co_await call.api->transcript().assignSpeaker(
            call.team, m_state.review().uriId, label, userId, contactId, email, sentName);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    if (!call.live())
        co_return false;
    ReviewSpeakerMeta entry;
    if (result.speaker) {
        entry = *result.speaker;
    } else {
        entry.name = name;
        entry.email = email;
    }
    // Only the speaker's entry changes; the transcript's splits, blocks and segment speakers stay.
    TranscriptDocument *document = m_state.document();
    document->applySpeakerEntry(label, entry);
    co_await document->refreshSpeakerStats();
    if (call.live())
        co_await refreshSummary();
    co_return true;
}

// ---- Assistant findings

QCoro::Task<void> MeetingDetailActions::dismissAssistantFinding(AssistantFinding finding)
{
    MeetingDetailLists &lists = m_state.lists();
    const Scope call = scope();
    if (!call.ready())
        co_return;
    // Out of the list at once; a refusal puts it back where it was and says why, so a finding
    // the service still holds open never silently disappears until the next load (one the
    // service no longer has stays out).
    const qsizetype at = L::indexOfId(lists.assistantFindings(), finding.id);
    if (at < 0)
        co_return;
    const AssistantFinding shown = lists.assistantFindings().at(at);
    lists.setAssistantFindings(
        L::without(lists.assistantFindings(), &AssistantFinding::id, finding.id));
    std::exception_ptr dismissRefused;
    try {
        co_await call.api->assistant().dismissAssistantFinding(call.team, m_state.review().uriId,
                                                               finding.id);
    } catch (const APIError &error) {
        // The service no longer holds it: nothing to put back.
        if (error.status == 404)
            co_return;
        dismissRefused = std::current_exception();
    } catch (...) {
        dismissRefused = std::current_exception();
    }
    if (dismissRefused) {
        if (!call.live())
            co_return;
        if (L::indexOfId(lists.assistantFindings(), finding.id) < 0)
            lists.setAssistantFindings(L::putBack(lists.assistantFindings(), at, shown));
        call.fail(dismissRefused);
    }
}

void MeetingDetailActions::dismissFinding(const QString &findingId)
{
    if (const AssistantFinding *f = L::withId(m_state.lists().assistantFindings(), findingId))
        dismissAssistantFinding(*f);
}

QCoro::Task<std::optional<AssistantFinding>>
MeetingDetailActions::classifyAssistantFinding(AssistantFinding finding)
{
    const Scope call = scope();
    if (!call.ready())
        co_return std::nullopt;
    AssistantFinding updated;
    try {
        updated = co_await call.api->assistant().classifyAssistantFinding(
            call.team, m_state.review().uriId, finding.id);
    } catch (...) {
        call.fail(std::current_exception());
        co_return std::nullopt;
    }
    if (!call.live())
        co_return std::nullopt;
    MeetingDetailLists &lists = m_state.lists();
    const qsizetype at = L::indexOfId(lists.assistantFindings(), updated.id);
    if (at >= 0) {
        QList<AssistantFinding> findings = lists.assistantFindings();
        findings.replace(at, updated);
        lists.setAssistantFindings(findings);
    }
    co_return updated;
}

QCoro::Task<void> MeetingDetailActions::convertAssistantFinding(AssistantFinding finding,
                                                                QString text)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    try {
        co_await call.api->assistant().convertAssistantFinding(
            call.team, m_state.review().uriId, finding.id, std::optional<QString>(text));
    } catch (...) {
        call.fail(std::current_exception());
        co_return;
    }
    if (!call.live())
        co_return;
    MeetingDetailLists &lists = m_state.lists();
    lists.setAssistantFindings(
        L::without(lists.assistantFindings(), &AssistantFinding::id, finding.id));
    co_await reloadActionItems(call.team, call.epoch);
}

// ---- Title, style, deletion

QCoro::Task<bool> MeetingDetailActions::updateTitle(QString title)
{
    const Scope call = scope();
    if (!call.ready())
        co_return false;
    ReviewEditPayload payload;
    payload.title = title;
    try {
        co_await call.api->meetings().editReview(call.team, m_state.review().uriId, payload);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    if (!call.live())
        co_return false;
    m_state.setEditedTitle(title);
    co_return true;
}

QCoro::Task<void> MeetingDetailActions::updateStyle(QString style)
{
    MeetingDetailState &s = m_state;
    const Scope call = scope();
    if (!call.ready())
        co_return;
    // A style chosen while another of this meeting is on its way shows at once and is sent after
    // it, the newest only: two edits in flight could reach the service in either order.
    if (m_styleWrite && m_styleWrite->isSaving() && m_styleEpoch == call.epoch) {
        m_styleWrite->wait(style);
        s.setEditedStyle(style);
        co_return;
    }
    QPointer<StyleWrite> write = new StyleWrite(u"Summary style"_s, this);
    m_styleWrite = write;
    m_styleEpoch = call.epoch;
    const QString uriId = s.review().uriId;
    write->begin(m_keeper.keeper(), styleKey(call.team, uriId));
    std::optional<QString> confirmed = s.editedStyle();
    write->setHeld(confirmed);
    QString sending = style;
    QString failure;
    // A style goes only to the session it was chosen in: after a sign-out or an account switch
    // the client sends with another token, and what waits is not sent.
    const std::optional<QString> token = call.api ? call.api->currentToken() : std::nullopt;
    for (;;) {
        write->setLast(sending);
        bool sent = false;
        if (!call.api || call.api->currentToken() != token) {
            failure = u"Could not change the summary style"_s;
        } else if (call.live()) {
            sent = co_await sendStyle(call, sending, confirmed);
            if (!sent)
                failure = u"Could not change the summary style"_s;
        } else {
            // Another meeting shows, or none: the style waiting for this one is still sent.
            failure = co_await sendStyleUnseen(call.api, call.team, uriId, sending);
            sent = failure.isEmpty();
        }
        if (!write)
            co_return; // the program ends
        // A refused style takes the one waiting behind it back too (the style shown before the
        // refused one is back).
        const std::optional<QString> next = write->takeWaiting();
        if (!sent || !next || *next == sending)
            break;
        confirmed = sending;
        write->setHeld(confirmed);
        sending = *next;
    }
    write->end(failure);
    if (!call.self || write->viewGone())
        co_return; // the keeper has it (or nobody, and it goes by itself)
    if (m_styleWrite == write)
        m_styleWrite = nullptr;
    delete write.get();
}

QCoro::Task<QString> MeetingDetailActions::sendStyleUnseen(QPointer<APIClient> api, QString team,
                                                           QString uriId, QString style)
{
    if (!api)
        co_return u"Could not change the summary style"_s;
    ReviewEditPayload payload;
    payload.style = style;
    try {
        co_await api->meetings().editReview(team, uriId, payload);
    } catch (...) {
        const QString text = describeFailure(std::current_exception()).message;
        co_return text.isEmpty() ? u"Could not change the summary style"_s : text;
    }
    co_return QString();
}

QCoro::Task<bool> MeetingDetailActions::sendStyle(Scope call, QString style,
                                                  std::optional<QString> previousStyle)
{
    MeetingDetailState &s = m_state;
    const ReviewStatus status = s.detail() ? s.detail()->status : s.review().status;
    const bool ready = status == ReviewStatus::ready;
    const std::optional<LiveSummaryContent> previousSummary = s.summary();
    s.setEditedStyle(style);
    if (ready) {
        s.setSummary(std::nullopt);
        s.setSummaryRefreshing(true);
    }
    s.setActionError({});
    ReviewEditPayload payload;
    payload.style = style;
    try {
        co_await call.api->meetings().editReview(call.team, s.review().uriId, payload);
    } catch (...) {
        if (!call.live())
            co_return false;
        s.setEditedStyle(previousStyle);
        s.setSummary(previousSummary);
        s.setSummaryRefreshing(false);
        s.reportFailure(std::current_exception());
        co_return false;
    }
    if (!call.live() || !ready)
        co_return true;
    co_await refreshSummary();
    // A refresh that could not read the new summary (it said why) puts back the one shown
    // before the change rather than nothing.
    if (call.live() && !s.summary() && previousSummary)
        s.setSummary(previousSummary);
    co_return true;
}

QCoro::Task<bool> MeetingDetailActions::deleteMeeting()
{
    const Scope call = scope();
    if (!call.ready())
        co_return false;
    try {
        co_await call.api->meetings().cancelReview(call.team, m_state.review().uriId);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    co_return true;
}

namespace {
QCoro::Task<void> removeTask(QPointer<MeetingDetailActions> actions)
{
    const bool ok = co_await actions->deleteMeeting();
    if (!actions)
        co_return;
    if (ok)
        emit actions->meetingDeleted();
    else
        emit actions->deleteFailed();
}
} // namespace

void MeetingDetailActions::remove()
{
    removeTask(this);
}
