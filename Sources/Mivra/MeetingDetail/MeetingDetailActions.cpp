// The page's actions on the meeting: action items, summary refreshes, speaker suggestions,
// assistant findings, title, summary style and deletion. Each works in the workspace shown and
// applies its answer only while the same meeting is still shown; a failure is put in
// `actionError` (a cancelled request says nothing), and a failed refresh keeps what is shown.

#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"
#include "MivraMeetingSettings/MeetingSettings.h"

using namespace Qt::StringLiterals;

namespace {

// The status a toggle writes: done items reopen, everything else is completed.
QString toggled(const std::optional<QString> &status)
{
    return status && MeetingDetailModel::isDone(*status) ? u"open"_s : u"completed"_s;
}

} // namespace

// ---- Action items

QCoro::Task<bool> MeetingDetailModel::reloadActionItems(QString team, Epoch epoch)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    if (!api)
        co_return false;
    try {
        const QList<ActionItem> items = co_await api->getActionItems(team);
        if (!self || !current(epoch))
            co_return false;
        setActionItems(ofThisMeeting(items));
        co_return true;
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<void> MeetingDetailModel::toggleActionItem(ActionItem item)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    const Epoch epoch = m_epoch;
    try {
        co_await api->patchActionItem(team, item.id, toggled(item.status),
                                      item.sortOrder.value_or(0));
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return;
    }
    if (!self || !current(epoch))
        co_return;
    co_await reloadActionItems(team, epoch);
    if (self && current(epoch))
        co_await refreshSummaryAfterActionChange();
}

QCoro::Task<void> MeetingDetailModel::toggleById(QString itemId,
                                                 std::optional<QString> currentStatus)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    const Epoch epoch = m_epoch;
    try {
        co_await api->patchActionItem(team, itemId, toggled(currentStatus));
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return;
    }
    if (!self || !current(epoch))
        co_return;
    co_await reloadActionItems(team, epoch);
    if (self && current(epoch))
        co_await refreshSummaryAfterActionChange();
}

QCoro::Task<void> MeetingDetailModel::refreshSummaryAfterActionChange()
{
    QPointer<MeetingDetailModel> self(this);
    if (!m_detail)
        co_return;
    const Epoch epoch = m_epoch;
    try {
        const auto summary = co_await fetchSummary(*m_detail, selectedVersion());
        if (self && current(epoch) && hasContent(summary))
            setSummary(summary);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
    }
}

QCoro::Task<void> MeetingDetailModel::refreshSummary()
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api) {
        setSummaryRefreshing(false);
        co_return;
    }
    const Epoch epoch = m_epoch;
    const QString uriId = m_review.uriId;
    auto valid = [&] { return self && current(epoch); };

    // Issued together, applied in the order detail, summary, action items.
    auto detailTask = api->getReview(team, uriId);
    auto summaryTask = api->getSummary(team, uriId);
    auto itemsTask = api->getActionItems(team);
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
        setActionItems(ofThisMeeting(items));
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
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    const Epoch epoch = m_epoch;
    const QString uriId = m_review.uriId;
    // (No conditional expressions that make objects inside the coroutines here: the compiler
    // we build with destroys such temporaries twice.)
    std::optional<QString> candidateId;
    if (candidate)
        candidateId = candidate->id;
    AssignSpeakerResult result;
    try {
        result = co_await api->approveSpeakerSuggestion(team, uriId, suggestion.id, candidateId);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return;
    }
    if (!self || !current(epoch))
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
    QList<SpeakerSuggestion> rest;
    for (const SpeakerSuggestion &s : m_speakerSuggestions)
        if (s.label != suggestion.label)
            rest.append(s);
    setSpeakerSuggestions(rest);
    // The statistics follow the new name.
    co_await m_document->refreshSpeakerStats();
}

QCoro::Task<void> MeetingDetailModel::dismissSuggestion(SpeakerSuggestion suggestion)
{
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    QList<SpeakerSuggestion> rest;
    for (const SpeakerSuggestion &s : m_speakerSuggestions)
        if (s.id != suggestion.id)
            rest.append(s);
    setSpeakerSuggestions(rest);
    try {
        co_await api->dismissSpeakerSuggestion(team, m_review.uriId, suggestion.id);
    } catch (...) {
        // Dismissed here whatever the service says.
    }
}

// ---- Assistant findings

QCoro::Task<void> MeetingDetailModel::dismissAssistantFinding(AssistantFinding finding)
{
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    QList<AssistantFinding> rest;
    for (const AssistantFinding &f : m_assistantFindings)
        if (f.id != finding.id)
            rest.append(f);
    setAssistantFindings(rest);
    try {
        co_await api->dismissAssistantFinding(team, m_review.uriId, finding.id);
    } catch (...) {
        // Dismissed here whatever the service says.
    }
}

QCoro::Task<std::optional<AssistantFinding>>
MeetingDetailModel::classifyAssistantFinding(AssistantFinding finding)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return std::nullopt;
    const Epoch epoch = m_epoch;
    AssistantFinding updated;
    try {
        updated = co_await api->classifyAssistantFinding(team, m_review.uriId, finding.id);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return std::nullopt;
    }
    if (!self || !current(epoch))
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
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    const Epoch epoch = m_epoch;
    try {
        co_await api->convertAssistantFinding(team, m_review.uriId, finding.id,
                                              std::optional<QString>(text));
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return;
    }
    if (!self || !current(epoch))
        co_return;
    QList<AssistantFinding> rest;
    for (const AssistantFinding &f : m_assistantFindings)
        if (f.id != finding.id)
            rest.append(f);
    setAssistantFindings(rest);
    co_await reloadActionItems(team, epoch);
}

// ---- Title, style, deletion

QCoro::Task<bool> MeetingDetailModel::updateTitle(QString title)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return false;
    const Epoch epoch = m_epoch;
    ReviewEditPayload payload;
    payload.title = title;
    try {
        co_await api->editReview(team, m_review.uriId, payload);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return false;
    }
    if (!self || !current(epoch))
        co_return false;
    setEditedTitle(title);
    co_return true;
}

QCoro::Task<void> MeetingDetailModel::updateStyle(QString style)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    const Epoch epoch = m_epoch;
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
        co_await api->editReview(team, m_review.uriId, payload);
    } catch (...) {
        if (!self || !current(epoch))
            co_return;
        setEditedStyle(previousStyle);
        setSummary(previousSummary);
        setSummaryRefreshing(false);
        reportFailure(std::current_exception());
        co_return;
    }
    if (!self || !current(epoch) || !ready)
        co_return;
    co_await refreshSummary();
    // A refresh that brought no summary puts back the one shown before the change.
    if (self && current(epoch) && !m_summary && previousSummary)
        setSummary(previousSummary);
}

QCoro::Task<bool> MeetingDetailModel::deleteMeeting()
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return false;
    const Epoch epoch = m_epoch;
    try {
        co_await api->cancelReview(team, m_review.uriId);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return false;
    }
    co_return true;
}

// ---- The same for views

void MeetingDetailModel::toggleItem(const QString &itemId)
{
    for (const ActionItem &item : m_actionItems)
        if (item.id == itemId) {
            toggleActionItem(item);
            return;
        }
}

void MeetingDetailModel::toggleBullet(const QString &itemId, const QString &currentStatus)
{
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
    for (const SpeakerSuggestion &s : m_speakerSuggestions)
        if (s.id == suggestionId) {
            dismissSuggestion(s);
            return;
        }
}

void MeetingDetailModel::dismissFinding(const QString &findingId)
{
    for (const AssistantFinding &f : m_assistantFindings)
        if (f.id == findingId) {
            dismissAssistantFinding(f);
            return;
        }
}

void MeetingDetailModel::classifyFinding(const QString &findingId)
{
    for (const AssistantFinding &f : m_assistantFindings)
        if (f.id == findingId) {
            classifyAssistantFinding(f);
            return;
        }
}

void MeetingDetailModel::convertFinding(const QString &findingId, const QString &text)
{
    for (const AssistantFinding &f : m_assistantFindings)
        if (f.id == findingId) {
            convertAssistantFinding(f, text);
            return;
        }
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
