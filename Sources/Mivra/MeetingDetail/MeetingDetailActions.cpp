// The page's actions on the meeting: action items, summary refreshes, speaker suggestions,
// assistant findings, title, summary style and deletion. Each works in the workspace shown and
// applies its answer only while the same meeting is still shown; a failure is put in
// `actionError` (a cancelled request says nothing), and a failed refresh keeps what is shown.

#include "MeetingDetail/MeetingDetailActions.h"

#include "MeetingDetail/MeetingDetailLoad.h"

#include "API/APIError.h"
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

MeetingDetailActions::MeetingDetailActions(MeetingDetailModel &model) : QObject(&model), m(model) {}

MeetingDetailActions::Scope MeetingDetailActions::scope() const
{
    return Scope{&m, m.teamId(), m.m_api, m.m_epoch};
}

void MeetingDetailActions::Scope::fail(const std::exception_ptr &failure) const
{
    if (live())
        self->reportFailure(failure);
}

// ---- Action items

QCoro::Task<bool> MeetingDetailActions::reloadActionItems(QString team, Epoch epoch)
{
    QPointer<MeetingDetailModel> self(&m);
    QPointer<APIClient> api = m.m_api;
    if (!api)
        co_return false;
    const quint64 ticket = m.m_lists->sendItemRead();
    try {
        const QList<ActionItem> items = co_await api->getActionItems(team);
        if (!self || !m.current(epoch))
            co_return false;
        m.m_lists->publishActionItems(ticket, items, m.m_review.id);
        co_return true;
    } catch (...) {
        if (self && m.current(epoch))
            m.reportFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<void> MeetingDetailActions::toggleActionItem(ActionItem item)
{
    // (Converted here: the private coroutine takes it as it stands.)
    const std::optional<qint64> sortOrder = item.sortOrder.value_or(0);
    co_await toggleById(item.id, item.status, sortOrder);
}

QCoro::Task<void> MeetingDetailActions::toggleById(QString itemId,
                                                   std::optional<QString> currentStatus,
                                                   std::optional<qint64> sortOrder)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    try {
        co_await call.api->patchActionItem(call.team, itemId, toggled(currentStatus), sortOrder);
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
    QPointer<MeetingDetailModel> self(&m);
    if (!m.m_detail)
        co_return;
    const Epoch epoch = m.m_epoch;
    const quint64 ticket = ++m_summarySent;
    const std::optional<QString> version = m.m_selectedVersionId;
    try {
        const auto summary = co_await m.m_load->fetchSummary(*m.m_detail, m.selectedVersion());
        // Only the newest re-read applies, and only to the version it was read for.
        if (self && m.current(epoch) && MeetingDetailModel::hasContent(summary) &&
            m.m_selectedVersionId == version && ticket > m_summaryShown) {
            m_summaryShown = ticket;
            m.setSummary(summary);
        }
    } catch (...) {
        if (self && m.current(epoch))
            m.reportFailure(std::current_exception());
    }
}

QCoro::Task<void> MeetingDetailActions::refreshSummary()
{
    const Scope call = scope();
    if (!call.ready()) {
        m.setSummaryRefreshing(false);
        co_return;
    }
    const QString uriId = m.m_review.uriId;
    auto valid = [&] { return call.live(); };

    // Issued together, applied in the order detail, summary, action items. The summary is the
    // shown version's, and only the newest read of it applies.
    auto detailTask = call.api->getReview(call.team, uriId);
    const quint64 summaryTicket = ++m_summarySent;
    const std::optional<QString> version = m.m_selectedVersionId;
    auto summaryTask =
        m.m_load->fetchSummary(m.m_detail.value_or(ReviewDetail()), m.selectedVersion());
    const quint64 itemsTicket = m.m_lists->sendItemRead();
    auto itemsTask = call.api->getActionItems(call.team);
    try {
        ReviewDetail detail = co_await std::move(detailTask);
        if (!valid())
            co_return;
        m.setDetail(std::move(detail));
    } catch (...) {
        if (!valid())
            co_return;
    }
    try {
        const auto summary = co_await std::move(summaryTask);
        if (!valid())
            co_return;
        if (MeetingDetailModel::hasContent(summary) && m.m_selectedVersionId == version &&
            summaryTicket > m_summaryShown) {
            m_summaryShown = summaryTicket;
            m.setSummary(summary);
        }
    } catch (...) {
        if (!valid())
            co_return;
        m.reportFailure(std::current_exception());
    }
    try {
        const QList<ActionItem> items = co_await std::move(itemsTask);
        if (!valid())
            co_return;
        m.m_lists->publishActionItems(itemsTicket, items, m.m_review.id);
    } catch (...) {
        if (!valid())
            co_return;
        m.reportFailure(std::current_exception());
    }
    m.setSummaryRefreshing(false);
}

// ---- Speaker suggestions

QCoro::Task<void> MeetingDetailActions::approve(SpeakerSuggestion suggestion,
                                                std::optional<SpeakerSuggestionCandidate> candidate)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    const QString uriId = m.m_review.uriId;
    // (No conditional expressions that make objects inside the coroutines here: the compiler
    // we build with destroys such temporaries twice.)
    std::optional<QString> candidateId;
    if (candidate)
        candidateId = candidate->id;
    AssignSpeakerResult result;
    try {
        result = co_await call.api->approveSpeakerSuggestion(call.team, uriId, suggestion.id,
                                                             candidateId);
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
    m.m_document->applySpeakerEntry(suggestion.label, entry);
    m.m_lists->setSpeakerSuggestions(
        L::without(m.speakerSuggestions(), &SpeakerSuggestion::label, suggestion.label));
    // The statistics follow the new name.
    co_await m.m_document->refreshSpeakerStats();
}

QCoro::Task<void> MeetingDetailActions::dismissSuggestion(SpeakerSuggestion suggestion)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    // Gone at once; back in its place, with the reason, when the service refuses.
    const qsizetype at = L::indexOfId(m.speakerSuggestions(), suggestion.id);
    const qsizetype position = at < 0 ? m.speakerSuggestions().size() : at;
    m.m_lists->setSpeakerSuggestions(
        L::without(m.speakerSuggestions(), &SpeakerSuggestion::id, suggestion.id));
    try {
        co_await call.api->dismissSpeakerSuggestion(call.team, m.m_review.uriId, suggestion.id);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!call.live())
            co_return;
        if (L::indexOfId(m.speakerSuggestions(), suggestion.id) < 0)
            m.m_lists->setSpeakerSuggestions(
                L::putBack(m.speakerSuggestions(), position, suggestion));
        // A cancelled dismissal only puts the suggestion back.
        if (!describeFailure(failure).isCancelled)
            m.reportFailure(failure);
    }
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
        result = co_await call.api->assignSpeaker(call.team, m.m_review.uriId, label, userId,
                                                  contactId, email, sentName);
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
    m.m_document->applySpeakerEntry(label, entry);
    co_await m.m_document->refreshSpeakerStats();
    if (call.live())
        co_await refreshSummary();
    co_return true;
}

// ---- Assistant findings

QCoro::Task<void> MeetingDetailActions::dismissAssistantFinding(AssistantFinding finding)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    // Out of the list at once; a refusal puts it back where it was and says why, so a finding
    // the service still holds open never silently disappears until the next load (one the
    // service no longer has stays out).
    const qsizetype at = L::indexOfId(m.assistantFindings(), finding.id);
    if (at < 0)
        co_return;
    const AssistantFinding shown = m.assistantFindings().at(at);
    m.m_lists->setAssistantFindings(
        L::without(m.assistantFindings(), &AssistantFinding::id, finding.id));
    std::exception_ptr dismissRefused;
    try {
        co_await call.api->dismissAssistantFinding(call.team, m.m_review.uriId, finding.id);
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
        if (L::indexOfId(m.assistantFindings(), finding.id) < 0)
            m.m_lists->setAssistantFindings(L::putBack(m.assistantFindings(), at, shown));
        call.fail(dismissRefused);
    }
}

QCoro::Task<std::optional<AssistantFinding>>
MeetingDetailActions::classifyAssistantFinding(AssistantFinding finding)
{
    const Scope call = scope();
    if (!call.ready())
        co_return std::nullopt;
    AssistantFinding updated;
    try {
        updated =
            co_await call.api->classifyAssistantFinding(call.team, m.m_review.uriId, finding.id);
    } catch (...) {
        call.fail(std::current_exception());
        co_return std::nullopt;
    }
    if (!call.live())
        co_return std::nullopt;
    for (qsizetype i = 0; i < m.assistantFindings().size(); ++i)
        if (m.assistantFindings().at(i).id == updated.id) {
            QList<AssistantFinding> findings = m.assistantFindings();
            findings.replace(i, updated);
            m.m_lists->setAssistantFindings(findings);
            break;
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
        co_await call.api->convertAssistantFinding(call.team, m.m_review.uriId, finding.id,
                                                   std::optional<QString>(text));
    } catch (...) {
        call.fail(std::current_exception());
        co_return;
    }
    if (!call.live())
        co_return;
    m.m_lists->setAssistantFindings(
        L::without(m.assistantFindings(), &AssistantFinding::id, finding.id));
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
        co_await call.api->editReview(call.team, m.m_review.uriId, payload);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    if (!call.live())
        co_return false;
    m.setEditedTitle(title);
    co_return true;
}

QCoro::Task<void> MeetingDetailActions::updateStyle(QString style)
{
    const Scope call = scope();
    if (!call.ready())
        co_return;
    const ReviewStatus status = m.m_detail ? m.m_detail->status : m.m_review.status;
    const bool ready = status == ReviewStatus::ready;
    const std::optional<QString> previousStyle = m.m_editedStyle;
    const std::optional<LiveSummaryContent> previousSummary = m.m_summary;
    m.setEditedStyle(style);
    if (ready) {
        m.setSummary(std::nullopt);
        m.setSummaryRefreshing(true);
    }
    m.setActionError({});
    ReviewEditPayload payload;
    payload.style = style;
    try {
        co_await call.api->editReview(call.team, m.m_review.uriId, payload);
    } catch (...) {
        if (!call.live())
            co_return;
        m.setEditedStyle(previousStyle);
        m.setSummary(previousSummary);
        m.setSummaryRefreshing(false);
        m.reportFailure(std::current_exception());
        co_return;
    }
    if (!call.live() || !ready)
        co_return;
    co_await refreshSummary();
    // A refresh that brought no summary puts back the one shown before the change.
    if (call.live() && !m.m_summary && previousSummary)
        m.setSummary(previousSummary);
}

QCoro::Task<bool> MeetingDetailActions::deleteMeeting()
{
    const Scope call = scope();
    if (!call.ready())
        co_return false;
    try {
        co_await call.api->cancelReview(call.team, m.m_review.uriId);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    co_return true;
}

// ---- Deletion for views

namespace {
QCoro::Task<void> removeTask(QPointer<MeetingDetailModel> model,
                             QPointer<MeetingDetailActions> actions)
{
    const bool ok = co_await actions->deleteMeeting();
    if (!model)
        co_return;
    if (ok)
        emit model->meetingDeleted();
    else
        emit model->deleteFailed();
}
} // namespace

void MeetingDetailActions::remove()
{
    removeTask(&m, this);
}
