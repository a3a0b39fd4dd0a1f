#pragma once

// What the assistant is given per seat, and the user's responsibility topics and the team's open
// tasks derived from past action items.

#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantPrepContext.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QDateTime>
#include <QStringList>

struct AssistantSeatProfile {
    bool includesTeamTasks = false;
    bool includesResponsibilities = false;
    bool includesBackground = false;
    AssistantKindSet allowedKinds;
    AssistantPrepPriority prepPriority = AssistantPrepPriority::PersonalFirst;

    // Every kind except "your_area".
    static const AssistantKindSet &coreKinds();
    static AssistantSeatProfile profile(AssistantMeetingType type, const QString &side);

    friend bool operator==(const AssistantSeatProfile &, const AssistantSeatProfile &) = default;
};

namespace AssistantResponsibilities {
QStringList topics(const QList<AssistantActionItemCandidate> &items,
                   const std::optional<QString> &userName, const std::optional<QString> &userEmail,
                   const QDateTime &now);
QStringList ranked(const QStringList &topics, const QString &window);
QStringList mentioned(const QStringList &topics, const QString &window);
QStringList remaining(const QStringList &topics, const QStringList &resolvedTexts);
QStringList teamTaskLines(const QList<AssistantActionItemCandidate> &items, int cap,
                          const QStringList &presentNames);
} // namespace AssistantResponsibilities
