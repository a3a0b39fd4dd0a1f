#include "Contracts/AskDock.h"

#include <utility>

void AskDock::open(const QString &question, Scope scope, const QString &meetingId, bool newChat)
{
    const QString text = question.trimmed();
    const Scope applied = scope == Scope::Meeting && meetingId.isEmpty() ? Scope::Keep : scope;
    applyOpening(applied, meetingId, newChat);
    if (!text.isEmpty())
        setPending(
            AskQuestion(text, scope == Scope::Meeting ? meetingId : QString(), ++m_handOvers));
    setOpen(true);
    afterOpening(applied);
}

void AskDock::ask(const QString &text, const QString &meetingId)
{
    open(text, meetingId.isEmpty() ? Scope::Keep : Scope::Meeting, meetingId, true);
}

AskQuestion AskDock::takePendingQuestion()
{
    const AskQuestion question = m_pending;
    setPending(AskQuestion());
    return question;
}

void AskDock::takePendingQuestion(int key)
{
    if (!m_pending.isEmpty() && m_pending.key() == key)
        setPending(AskQuestion());
}

void AskDock::setPending(const AskQuestion &question)
{
    if (question == m_pending && question.key() == m_pending.key())
        return;
    m_pending = question;
    Q_EMIT pendingQuestionChanged();
}

void AskDock::setSeekHandler(QObject *owner, const QString &meetingId,
                             std::function<void(double)> seek)
{
    m_seekOwner = owner;
    m_seekMeeting = meetingId;
    m_seek = std::move(seek);
}

void AskDock::clearSeekHandler(QObject *owner)
{
    if (m_seekOwner != owner)
        return;
    m_seekOwner = nullptr;
    m_seek = nullptr;
}

bool AskDock::seekOnPage(const QString &meetingId, double seconds) const
{
    if (!m_seekOwner || !m_seek || meetingId.isEmpty() || meetingId != m_seekMeeting)
        return false;
    m_seek(seconds);
    return true;
}
