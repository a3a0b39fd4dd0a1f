#pragma once

// The page's actions on an opened meeting: action items, summary refreshes, speaker suggestions
// and links, assistant findings, title, summary style and deletion. Each works in the workspace
// shown when it started and applies its answer only while the same meeting is still shown; a
// failure goes to the state's `actionError` (a cancelled request says nothing), and a failed
// refresh keeps what is shown.
//
// Views call the invokables, by id, with the outcome in the state or in signals; C++ awaits the
// coroutines. (Where a caller may convert an argument, the entry is a plain function over a
// coroutine: an argument converted at a coroutine's call is destroyed twice by the compiler we
// build with.)

#include "MeetingDetail/MeetingDetailFetch.h"
#include "MeetingDetail/MeetingDetailState.h"
#include "Models/QueuedWrite.h"
#include "Models/SaveKeeperWatch.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MeetingDetailActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The actions belong to their MeetingDetailModel.")
public:
    MeetingDetailActions(MeetingDetailState &state, MeetingDetailFetch &fetch,
                         QObject *parent = nullptr);
    ~MeetingDetailActions() override;

    // ---- Action items: done items reopen, everything else is completed; the list and the
    // summary are read again.
    QCoro::Task<void> toggleActionItem(ActionItem item);
    // A summary bullet's item, by id and the status the bullet shows.
    QCoro::Task<void> toggleActionItem(QString itemId, std::optional<QString> currentStatus);
    Q_INVOKABLE void toggleItem(const QString &itemId);
    Q_INVOKABLE void toggleBullet(const QString &itemId, const QString &currentStatus);
    // The summary read again after an action item changed; only the newest re-read applies, and
    // only to the version it was read for.
    QCoro::Task<void> refreshSummaryAfterActionChange();
    // The detail, the summary and the action items read again.
    QCoro::Task<void> refreshSummary();

    // ---- Speakers
    QCoro::Task<void> approveSuggestion(SpeakerSuggestion suggestion,
                                        std::optional<SpeakerSuggestionCandidate> candidate);
    // Removed at once; restored with the failure reported when the service refuses.
    QCoro::Task<void> dismissSuggestion(SpeakerSuggestion suggestion);
    Q_INVOKABLE void dismissSpeakerSuggestion(const QString &suggestionId);
    // Links the transcript speaker `label` to a team member (`userId`) or a contact
    // (`contactId`); the entry the service answers (else the name and e-mail sent) becomes the
    // speaker's, then the statistics and the summary follow. False when nothing changed.
    QCoro::Task<bool> linkSpeaker(QString label, std::optional<QString> userId,
                                  std::optional<QString> contactId, std::optional<QString> email,
                                  QString name);

    // ---- Assistant findings
    // Removes the finding at once; when the service refuses, it is put back and the failure
    // reported.
    QCoro::Task<void> dismissAssistantFinding(AssistantFinding finding);
    Q_INVOKABLE void dismissFinding(const QString &findingId);
    QCoro::Task<std::optional<AssistantFinding>> classifyAssistantFinding(AssistantFinding finding);
    QCoro::Task<void> convertAssistantFinding(AssistantFinding finding, QString text);

    // ---- The meeting
    QCoro::Task<bool> updateTitle(QString title);
    // Shown at once; a style chosen while another is sent waits for it (the newest only), and is
    // sent also when the meeting or the page is left meanwhile: the program's keeper knows the
    // styles on their way (quitting waits for them). A page showing the meeting again joins the
    // one on its way; a style refused with no page showing it is told by the next.
    QCoro::Task<void> updateStyle(QString style);
    Q_INVOKABLE void changeStyle(const QString &style) { updateStyle(style); }
    QCoro::Task<bool> deleteMeeting();
    // Deletes the meeting; the outcome is `meetingDeleted` or `deleteFailed`.
    Q_INVOKABLE void remove();

    SaveKeeper *saveKeeper() const { return m_keeper.keeper(); }
    void setSaveKeeper(SaveKeeper *keeper);
    // The meeting shown changed: its style still on its way is joined (it shows, and a choice
    // waits behind it), and one the keeper could not save is told.
    void showKeptWrites();

Q_SIGNALS:
    void meetingDeleted();
    void deleteFailed();

private:
    using Epoch = MeetingDetailState::Epoch;
    // What an action holds while it waits on the service: the actions (empty once destroyed),
    // the workspace and client it started with, and the meeting shown then.
    struct Scope {
        QPointer<MeetingDetailActions> self;
        MeetingDetailState *state = nullptr;
        QString team;
        QPointer<APIClient> api;
        Epoch epoch = 0;
        // A workspace and a client to act with.
        bool ready() const { return !team.isEmpty() && api; }
        // The meeting shown is still the same.
        bool live() const { return self && state->current(epoch); }
        // Reports a failure while the same meeting is still shown.
        void fail(const std::exception_ptr &failure) const;
    };
    // An action's scope in the workspace shown now.
    Scope scope() const;
    QCoro::Task<void> toggleById(QString itemId, std::optional<QString> currentStatus,
                                 std::optional<qint64> sortOrder);
    QCoro::Task<bool> reloadActionItems(QString teamId, Epoch epoch);
    QCoro::Task<void> approve(SpeakerSuggestion suggestion,
                              std::optional<SpeakerSuggestionCandidate> candidate);
    // Sends one style; false when it was refused (the style and summary shown before are back).
    QCoro::Task<bool> sendStyle(Scope call, QString style, std::optional<QString> previousStyle);
    // Sends a style of a meeting no longer shown; why it failed (empty: it was taken).
    static QCoro::Task<QString> sendStyleUnseen(QPointer<APIClient> api, QString team,
                                                QString uriId, QString style);

    MeetingDetailState &m_state;
    MeetingDetailFetch &m_fetch;
    // The summary re-reads after action changes: numbered as sent, the newest answer wins.
    quint64 m_summarySent = 0;
    quint64 m_summaryShown = 0;
    // The style edit on its way, with the style chosen since (sent after it), and the meeting
    // shown when it started. It outlives the page and the meeting shown.
    using StyleWrite = QueuedWrite<QString>;
    QPointer<StyleWrite> m_styleWrite;
    Epoch m_styleEpoch = 0;
    static QString styleKind() { return QStringLiteral("summary-style"); }
    SaveKeeper::Key styleKey(const QString &team, const QString &uriId) const;
    void reclaimStyles();
    void joinedStyleEnded(StyleWrite *write, Epoch epoch);
    SaveKeeperWatch m_keeper{this,
                             [this](const SaveKeeper::Key &key) {
                                 return key == styleKey(m_state.teamId(), m_state.review().uriId);
                             },
                             [this] { reclaimStyles(); }};
};
