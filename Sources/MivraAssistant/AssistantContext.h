#pragma once

// Which past meetings' summaries and which open action items the assistant may see as
// background, and the short context brief written from them.

#include "MivraAssistant/AssistantContextRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace AssistantContext {

// Lower-cased host and path of a call link, or the Google Meet room identity; none when the
// link has no dotted host.
std::optional<QString> normalizedMeetingLink(const std::optional<QString> &url);

QList<AssistantSummaryCandidate> selectSummaries(const QList<AssistantSummaryCandidate> &candidates,
                                                 const AssistantMeetingDescriptor &meeting,
                                                 AssistantContextLevel level, const QDateTime &now);
QList<AssistantActionItemCandidate>
selectActionItems(const QList<AssistantActionItemCandidate> &candidates,
                  const AssistantMeetingDescriptor &meeting, AssistantContextLevel level,
                  const QDateTime &now);
// Whether an action item's status says it is finished: "completed", and "complete" as some
// writers spell it.
bool isDone(const QString &status);
// Open: neither finished nor dismissed.
bool isOpen(const QString &status);
// At most 800 characters: one line per action item, then one per summary with an overview.
QString buildBrief(const QList<AssistantActionItemCandidate> &actionItems,
                   const QList<AssistantSummaryCandidate> &summaries);

} // namespace AssistantContext
