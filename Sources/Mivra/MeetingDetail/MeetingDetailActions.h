#pragma once

// The page's actions on an opened meeting, a part of `MeetingDetailModel`: action items, summary
// refreshes, speaker suggestions and links, assistant findings, title, summary style and
// deletion. Each works in the workspace shown when it started and applies its answer only while
// the same meeting is still shown; a failure goes to the model's `actionError` (a cancelled
// request says nothing), and a failed refresh keeps what is shown.
//
// (The model's plain functions call these coroutines with their arguments as they stand: an
// argument converted at a coroutine's call is destroyed twice by the compiler we build with.)

#include "MeetingDetail/MeetingDetailModel.h"

#include <QObject>

class MeetingDetailActions : public QObject {
    Q_OBJECT
public:
    explicit MeetingDetailActions(MeetingDetailModel &model);

    QCoro::Task<void> toggleActionItem(ActionItem item);
    QCoro::Task<void> toggleById(QString itemId, std::optional<QString> currentStatus,
                                 std::optional<qint64> sortOrder);
    // The summary read again after an action item changed; only the newest re-read applies, and
    // only to the version it was read for.
    QCoro::Task<void> refreshSummaryAfterActionChange();
    // The detail, the summary and the action items read again.
    QCoro::Task<void> refreshSummary();
    QCoro::Task<void> approve(SpeakerSuggestion suggestion,
                              std::optional<SpeakerSuggestionCandidate> candidate);
    QCoro::Task<void> dismissSuggestion(SpeakerSuggestion suggestion);
    QCoro::Task<bool> linkSpeaker(QString label, std::optional<QString> userId,
                                  std::optional<QString> contactId, std::optional<QString> email,
                                  QString name);
    QCoro::Task<void> dismissAssistantFinding(AssistantFinding finding);
    QCoro::Task<std::optional<AssistantFinding>> classifyAssistantFinding(AssistantFinding finding);
    QCoro::Task<void> convertAssistantFinding(AssistantFinding finding, QString text);
    QCoro::Task<bool> updateTitle(QString title);
    QCoro::Task<void> updateStyle(QString style);
    QCoro::Task<bool> deleteMeeting();
    // Deletes the meeting; the outcome is the model's `meetingDeleted` or `deleteFailed`.
    void remove();

private:
    using Epoch = MeetingDetailModel::Epoch;
    // What an action holds while it waits on the service: the model (empty once destroyed), the
    // workspace and client it started with, and the meeting shown then.
    struct Scope {
        QPointer<MeetingDetailModel> self;
        QString team;
        QPointer<APIClient> api;
        Epoch epoch = 0;
        // A workspace and a client to act with.
        bool ready() const { return !team.isEmpty() && api; }
        // The model is still there and shows the same meeting.
        bool live() const { return self && self->current(epoch); }
        // Reports a failure while the same meeting is still shown.
        void fail(const std::exception_ptr &failure) const;
    };
    // An action's scope in the workspace shown now.
    Scope scope() const;
    QCoro::Task<bool> reloadActionItems(QString teamId, Epoch epoch);

    MeetingDetailModel &m;
    // The summary re-reads after action changes: numbered as sent, the newest answer wins.
    quint64 m_summarySent = 0;
    quint64 m_summaryShown = 0;
};
