#include "Contracts/AskDock.h"

#include <utility>

void AskDock::ask(const QString &text, const QString &meetingId)
{
    const QString question = text.trimmed();
    if (!question.isEmpty())
        setPending(AskQuestion(question, meetingId));
    setOpen(true);
}

AskQuestion AskDock::takePendingQuestion()
{
    const AskQuestion question = m_pending;
    setPending(AskQuestion());
    return question;
}

void AskDock::setPending(const AskQuestion &question)
{
    if (question == m_pending)
        return;
    m_pending = question;
    Q_EMIT pendingQuestionChanged();
}
