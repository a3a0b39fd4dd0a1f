/*
 * Runs one prompt card at a time: show() replaces the current card and starts the timer, while a
 * timeout, a button that ends the card or a successful invitation closes it through dismiss(),
 * which clears its state. A CallPrompt, when set, feeds the panel through signals that lead to
 * show() and updateBotStatus(). An invitation runs as a coroutine and carries the value of m_card
 * it started with, so a late answer can't alter another card.
 */
#include "MeetingPromptPanel.h"

#include "API/APIError.h"
#include "Contracts/CallPrompt.h"

#include <QTimer>

MeetingPromptPanel::MeetingPromptPanel(QObject *parent)
    : QObject(parent), m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &MeetingPromptPanel::dismiss);
}

MeetingPromptPanel::~MeetingPromptPanel() = default;

void MeetingPromptPanel::setCallPrompt(CallPrompt *prompt)
{
    if (m_callPrompt == prompt)
        return;
    // Drops both connections at once, so the former prompt can no longer put up cards here.
    if (m_callPrompt)
        disconnect(m_callPrompt, nullptr, this, nullptr);
    m_callPrompt = prompt;
    if (prompt) {
        connect(prompt, &CallPrompt::meetingPromptRequested, this,
                [this](const DetectedMeeting &meeting, const QString &botStatus) {
                    // Held weakly, because the card's actions may be run after the prompt object
                    // is gone.
                    QPointer<CallPrompt> calls = m_callPrompt;
                    show(
                        meeting, botMeetingStatusFromRawValue(botStatus),
                        [calls, meeting]() -> QCoro::Task<MeetingBotInviteResult> {
                            QString already;
                            if (calls)
                                already = co_await calls->inviteBot(meeting);
                            // Text that maps to a status means the notetaker was there already;
                            // otherwise the call counts as a new invitation.
                            const std::optional<BotMeetingStatus> status =
                                botMeetingStatusFromRawValue(already);
                            if (status)
                                co_return MeetingBotInviteResult::alreadyInvited(*status);
                            co_return MeetingBotInviteResult::invited();
                        },
                        [calls, meeting] {
                            if (calls)
                                calls->recordDetectedMeeting(meeting);
                        },
                        {});
                });
        connect(prompt, &CallPrompt::botStatusChanged, this,
                [this](const QString &callId, const QString &botStatus) {
                    updateBotStatus(callId, botMeetingStatusFromRawValue(botStatus));
                });
    }
    Q_EMIT callPromptChanged();
}

void MeetingPromptPanel::show(const DetectedMeeting &meeting,
                              std::optional<BotMeetingStatus> botStatus, InviteAction onInviteBot,
                              Action onRecord, Action onDismiss)
{
    // Clears the old card's running flag and error too. Replacing a card moves m_card twice: from
    // 1 to 2 here, then to 3 below.
    dismiss();
    ++m_card;
    m_meeting = meeting;
    m_botStatus = botStatus;
    m_onInviteBot = std::move(onInviteBot);
    m_onRecord = std::move(onRecord);
    m_onDismiss = std::move(onDismiss);
    m_timeout->start(m_timeoutMs);
    Q_EMIT cardChanged();
    Q_EMIT stateChanged();
}

void MeetingPromptPanel::updateBotStatus(const QString &callId,
                                         std::optional<BotMeetingStatus> status)
{
    if (!m_meeting || m_meeting->id() != callId || m_botStatus == status)
        return;
    m_botStatus = status;
    Q_EMIT stateChanged();
}

void MeetingPromptPanel::dismiss()
{
    m_timeout->stop();
    if (!m_meeting)
        return;
    // Counting on closing as well makes an invitation still waiting see a different number and
    // drop its answer.
    ++m_card;
    m_meeting.reset();
    m_botStatus.reset();
    m_onInviteBot = {};
    m_onRecord = {};
    m_onDismiss = {};
    m_inviting = false;
    m_errorMessage.clear();
    Q_EMIT cardChanged();
    Q_EMIT stateChanged();
}

void MeetingPromptPanel::record()
{
    if (!m_meeting || !recordEnabled())
        return;
    // Copied first, since dismiss() empties the members. The action runs after the card is closed,
    // so a new card it may show is not wiped by this call.
    const Action onRecord = m_onRecord;
    dismiss();
    if (onRecord)
        onRecord();
}

void MeetingPromptPanel::close()
{
    if (!m_meeting)
        return;
    const Action onDismiss = m_onDismiss;
    dismiss();
    if (onDismiss)
        onDismiss();
}

void MeetingPromptPanel::inviteBot()
{
    if (!m_meeting || m_inviting || !inviteLooksEnabled() || !m_onInviteBot)
        return;
    m_errorMessage.clear();
    // Raised before the coroutine starts, because its body runs at once up to the first suspension
    // and may lower the flag itself.
    setInviting(true);
    runInvite(m_card);
}

QCoro::Task<> MeetingPromptPanel::runInvite(quint64 card)
{
    // The panel can be destroyed during the wait, so after it members are reached only through
    // this pointer, once it has been checked.
    QPointer<MeetingPromptPanel> self(this);
    // The coroutine made by the action reads its lambda's captures after resuming. This copy keeps
    // them alive when dismiss() empties m_onInviteBot in the meantime.
    const InviteAction invite = m_onInviteBot;
    std::optional<MeetingBotInviteResult> result;
    std::optional<QString> failure; // none with no result: cancelled, nothing to say
    try {
        result = co_await invite();
    } catch (const MeetingInviteError &error) {
        failure = error.message();
    } catch (...) {
        const FailureText text = describeFailure(std::current_exception());
        if (!text.isCancelled)
            failure = text.message;
    }
    // The card may have closed or been replaced meanwhile: the answer is not about it.
    if (!self || card != self->m_card)
        co_return;
    if (result && result->kind == MeetingBotInviteResult::Kind::invited) {
        self->dismiss();
        co_return;
    }
    // An existing invitation leaves the card open, and its status now decides the button text and
    // what is enabled.
    if (result)
        self->m_botStatus = result->status;
    if (failure)
        self->m_errorMessage = *failure;
    // Status and error are set before this, so a listener to the signal it emits reads the
    // finished outcome.
    self->setInviting(false);
    Q_EMIT self->stateChanged();
}

void MeetingPromptPanel::setInviting(bool inviting)
{
    if (m_inviting == inviting)
        return;
    m_inviting = inviting;
    Q_EMIT stateChanged();
}

QString MeetingPromptPanel::title() const
{
    return m_meeting ? QStringLiteral("Meeting started in ") + m_meeting->platformName()
                     : QString();
}

QString MeetingPromptPanel::inviteTitle() const
{
    return m_inviting ? QStringLiteral("Inviting...")
                      : BotMeetingLogic::actions(m_botStatus).botTitle;
}

bool MeetingPromptPanel::inviteLooksEnabled() const
{
    return BotMeetingLogic::actions(m_botStatus).botActionEnabled;
}

// Follows the status alone; recordEnabled() adds the check for a running invitation, and record()
// relies on that one.
bool MeetingPromptPanel::recordLooksEnabled() const
{
    return BotMeetingLogic::actions(m_botStatus).localRecordingEnabled;
}
