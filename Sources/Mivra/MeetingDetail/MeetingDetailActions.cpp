// The page's actions on the meeting: action items, summary refreshes, speaker suggestions,
// assistant findings, title, summary style and deletion. Each works in the workspace shown and
// applies its answer only while the same meeting is still shown; a failure is put in
// `actionError` (a cancelled request says nothing), and a failed refresh keeps what is shown.

#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The status a toggle writes: done items reopen, everything else is completed.
QString toggled(const std::optional<QString> &status)
{
    return status && MeetingDetailModel::isDone(*status) ? u"open"_s : u"completed"_s;
}

// The list without the records whose `key` is `value`.
template <typename Record>
QList<Record> without(const QList<Record> &records, QString Record::*key, const QString &value)
{
    QList<Record> rest;
    for (const Record &record : records)
        if (record.*key != value)
            rest.append(record);
    return rest;
}

// The record with the id, or none.
template <typename Record> const Record *withId(const QList<Record> &records, const QString &id)
{
    for (const Record &record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

// The position of the record with the id, or -1.
template <typename Record> qsizetype indexOfId(const QList<Record> &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).id == id)
            return i;
    return -1;
}

// `records` with `record` back at `at` (or at the end when the list has since shrunk): what an
// optimistic removal the service refused restores.
template <typename Record>
QList<Record> putBack(QList<Record> records, qsizetype at, const Record &record)
{
    records.insert(std::clamp<qsizetype>(at, 0, records.size()), record);
    return records;
}

} // namespace

MeetingDetailModel::ActionScope MeetingDetailModel::actionScope()
{
    return ActionScope{this, teamId(), m_api, m_epoch};
}

void MeetingDetailModel::ActionScope::fail(const std::exception_ptr &failure) const
{
    if (live())
        self->reportFailure(failure);
}

// ---- Action items

QCoro::Task<bool> MeetingDetailModel::reloadActionItems(QString team, Epoch epoch)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    if (!api)
        co_return false;
    const quint64 ticket = m_itemReads.send();
    try {
        const QList<ActionItem> items = co_await api->getActionItems(team);
        if (!self || !current(epoch))
            co_return false;
        publishActionItems(ticket, items);
        co_return true;
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<void> MeetingDetailModel::toggleActionItem(ActionItem item)
{
    // (Converted here: the private coroutine takes it as it stands.)
    const std::optional<qint64> sortOrder = item.sortOrder.value_or(0);
    co_await toggleById(item.id, item.status, sortOrder);
}

QCoro::Task<void> MeetingDetailModel::toggleById(QString itemId,
                                                 std::optional<QString> currentStatus,
                                                 std::optional<qint64> sortOrder)
{
    const ActionScope call = actionScope();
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

QCoro::Task<void> MeetingDetailModel::refreshSummaryAfterActionChange()
{
    QPointer<MeetingDetailModel> self(this);
    if (!m_detail)
        co_return;
    const Epoch epoch = m_epoch;
    const quint64 ticket = m_summaryReads.send();
    const std::optional<QString> version = m_selectedVersionId;
    try {
        const auto summary = co_await fetchSummary(*m_detail, selectedVersion());
        // Only the newest re-read applies, and only to the version it was read for.
        if (self && current(epoch) && hasContent(summary) && m_selectedVersionId == version &&
            m_summaryReads.admit(ticket))
            setSummary(summary);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
    }
}

QCoro::Task<void> MeetingDetailModel::refreshSummary()
{
    const ActionScope call = actionScope();
    if (!call.ready()) {
        setSummaryRefreshing(false);
        co_return;
    }
    const QString uriId = m_review.uriId;
    auto valid = [&] { return call.live(); };

    // Issued together, applied in the order detail, summary, action items.
    auto detailTask = call.api->getReview(call.team, uriId);
    auto summaryTask = call.api->getSummary(call.team, uriId);
    const quint64 itemsTicket = m_itemReads.send();
    auto itemsTask = call.api->getActionItems(call.team);
    try {
        ReviewDetail detail = co_await std::move(detailTask);
        if (!valid())
            co_return;
        setDetail(std::move(detail));
    } catch (...) {
        if (!valid())
            co_return;
    }
    try {
        LiveSummaryContent summary = co_await std::move(summaryTask);
        if (!valid())
            co_return;
        setSummary(std::move(summary));
    } catch (...) {
        if (!valid())
            co_return;
        reportFailure(std::current_exception());
    }
    try {
        const QList<ActionItem> items = co_await std::move(itemsTask);
        if (!valid())
            co_return;
        publishActionItems(itemsTicket, items);
    } catch (...) {
        if (!valid())
            co_return;
        reportFailure(std::current_exception());
    }
    setSummaryRefreshing(false);
}

// ---- Speaker suggestions

QCoro::Task<void> MeetingDetailModel::approve(SpeakerSuggestion suggestion,
                                              std::optional<SpeakerSuggestionCandidate> candidate)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return;
    const QString uriId = m_review.uriId;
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
    m_document->applySpeakerEntry(suggestion.label, entry);
    setSpeakerSuggestions(
        without(m_speakerSuggestions, &SpeakerSuggestion::label, suggestion.label));
    // The statistics follow the new name.
    co_await m_document->refreshSpeakerStats();
}

QCoro::Task<void> MeetingDetailModel::dismissSuggestion(SpeakerSuggestion suggestion)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return;
    // Gone at once; back in its place, with the reason, when the service refuses.
    const qsizetype at = indexOfId(m_speakerSuggestions, suggestion.id);
    const qsizetype position = at < 0 ? m_speakerSuggestions.size() : at;
    setSpeakerSuggestions(without(m_speakerSuggestions, &SpeakerSuggestion::id, suggestion.id));
    try {
        co_await call.api->dismissSpeakerSuggestion(call.team, m_review.uriId, suggestion.id);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!call.live() || describeFailure(failure).isCancelled)
            co_return;
        if (indexOfId(m_speakerSuggestions, suggestion.id) < 0)
            setSpeakerSuggestions(putBack(m_speakerSuggestions, position, suggestion));
        reportFailure(failure);
    }
}

QCoro::Task<bool> MeetingDetailModel::linkSpeaker(QString label, std::optional<QString> userId,
                                                  std::optional<QString> contactId,
                                                  std::optional<QString> email, QString name)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return false;
    const std::optional<QString> sentName = name;
    AssignSpeakerResult result;
    try {
        result = co_await call.api->assignSpeaker(call.team, m_review.uriId, label, userId,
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
    m_document->applySpeakerEntry(label, entry);
    co_await m_document->refreshSpeakerStats();
    if (call.live())
        co_await refreshSummary();
    co_return true;
}

// ---- Assistant findings

QCoro::Task<void> MeetingDetailModel::dismissAssistantFinding(AssistantFinding finding)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return;
    // Out of the list at once; a refusal puts it back where it was and says why, so a finding
    // the service still holds open never silently disappears until the next load (one the
    // service no longer has stays out).
    const qsizetype at = indexOfId(m_assistantFindings, finding.id);
    if (at < 0)
        co_return;
    const AssistantFinding shown = m_assistantFindings.at(at);
    setAssistantFindings(without(m_assistantFindings, &AssistantFinding::id, finding.id));
    std::exception_ptr dismissRefused;
    try {
        co_await call.api->dismissAssistantFinding(call.team, m_review.uriId, finding.id);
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
        if (indexOfId(m_assistantFindings, finding.id) < 0)
            setAssistantFindings(putBack(m_assistantFindings, at, shown));
        call.fail(dismissRefused);
    }
}

QCoro::Task<std::optional<AssistantFinding>>
MeetingDetailModel::classifyAssistantFinding(AssistantFinding finding)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return std::nullopt;
    AssistantFinding updated;
    try {
        updated =
            co_await call.api->classifyAssistantFinding(call.team, m_review.uriId, finding.id);
    } catch (...) {
        call.fail(std::current_exception());
        co_return std::nullopt;
    }
    if (!call.live())
        co_return std::nullopt;
    for (qsizetype i = 0; i < m_assistantFindings.size(); ++i)
        if (m_assistantFindings.at(i).id == updated.id) {
            QList<AssistantFinding> findings = m_assistantFindings;
            findings.replace(i, updated);
            setAssistantFindings(findings);
            break;
        }
    co_return updated;
}

QCoro::Task<void> MeetingDetailModel::convertAssistantFinding(AssistantFinding finding,
                                                              QString text)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return;
    try {
        co_await call.api->convertAssistantFinding(call.team, m_review.uriId, finding.id,
                                                   std::optional<QString>(text));
    } catch (...) {
        call.fail(std::current_exception());
        co_return;
    }
    if (!call.live())
        co_return;
    setAssistantFindings(without(m_assistantFindings, &AssistantFinding::id, finding.id));
    co_await reloadActionItems(call.team, call.epoch);
}

// ---- Title, style, deletion

QCoro::Task<bool> MeetingDetailModel::updateTitle(QString title)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return false;
    ReviewEditPayload payload;
    payload.title = title;
    try {
        co_await call.api->editReview(call.team, m_review.uriId, payload);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    if (!call.live())
        co_return false;
    setEditedTitle(title);
    co_return true;
}

QCoro::Task<void> MeetingDetailModel::updateStyle(QString style)
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return;
    const ReviewStatus status = m_detail ? m_detail->status : m_review.status;
    const bool ready = status == ReviewStatus::ready;
    const std::optional<QString> previousStyle = m_editedStyle;
    const std::optional<LiveSummaryContent> previousSummary = m_summary;
    setEditedStyle(style);
    if (ready) {
        setSummary(std::nullopt);
        setSummaryRefreshing(true);
    }
    setActionError({});
    ReviewEditPayload payload;
    payload.style = style;
    try {
        co_await call.api->editReview(call.team, m_review.uriId, payload);
    } catch (...) {
        if (!call.live())
            co_return;
        setEditedStyle(previousStyle);
        setSummary(previousSummary);
        setSummaryRefreshing(false);
        reportFailure(std::current_exception());
        co_return;
    }
    if (!call.live() || !ready)
        co_return;
    co_await refreshSummary();
    // A refresh that brought no summary puts back the one shown before the change.
    if (call.live() && !m_summary && previousSummary)
        setSummary(previousSummary);
}

QCoro::Task<bool> MeetingDetailModel::deleteMeeting()
{
    const ActionScope call = actionScope();
    if (!call.ready())
        co_return false;
    try {
        co_await call.api->cancelReview(call.team, m_review.uriId);
    } catch (...) {
        call.fail(std::current_exception());
        co_return false;
    }
    co_return true;
}

// ---- The same for views

void MeetingDetailModel::toggleItem(const QString &itemId)
{
    if (const ActionItem *item = withId(m_actionItems, itemId))
        toggleActionItem(*item);
}

void MeetingDetailModel::toggleBullet(const QString &itemId, const QString &currentStatus)
{
    if (itemId.isEmpty())
        return; // a bullet that names no item has nothing to change
    toggleActionItem(itemId, currentStatus.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(currentStatus));
}

void MeetingDetailModel::approveSpeakerSuggestion(const QString &suggestionId,
                                                  const QString &candidateId)
{
    for (const SpeakerSuggestion &s : m_speakerSuggestions) {
        if (s.id != suggestionId)
            continue;
        std::optional<SpeakerSuggestionCandidate> candidate;
        for (const SpeakerSuggestionCandidate &c : s.candidates)
            if (c.id == candidateId)
                candidate = c;
        approveSuggestion(s, candidate);
        return;
    }
}

void MeetingDetailModel::dismissSpeakerSuggestion(const QString &suggestionId)
{
    if (const SpeakerSuggestion *s = withId(m_speakerSuggestions, suggestionId))
        dismissSuggestion(*s);
}

void MeetingDetailModel::dismissFinding(const QString &findingId)
{
    if (const AssistantFinding *f = withId(m_assistantFindings, findingId))
        dismissAssistantFinding(*f);
}

void MeetingDetailModel::classifyFinding(const QString &findingId)
{
    if (const AssistantFinding *f = withId(m_assistantFindings, findingId))
        classifyAssistantFinding(*f);
}

void MeetingDetailModel::convertFinding(const QString &findingId, const QString &text)
{
    if (const AssistantFinding *f = withId(m_assistantFindings, findingId))
        convertAssistantFinding(*f, text);
}

namespace {
QCoro::Task<void> renameTask(QPointer<MeetingDetailModel> model, QString title)
{
    const bool ok = co_await model->updateTitle(title);
    if (model)
        emit model->titleSaved(ok);
}
QCoro::Task<void> removeTask(QPointer<MeetingDetailModel> model)
{
    const bool ok = co_await model->deleteMeeting();
    if (!model)
        co_return;
    if (ok)
        emit model->meetingDeleted();
    else
        emit model->deleteFailed();
}
} // namespace

void MeetingDetailModel::rename(const QString &title)
{
    renameTask(this, title);
}

void MeetingDetailModel::remove()
{
    removeTask(this);
}
