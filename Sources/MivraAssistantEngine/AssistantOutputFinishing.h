#pragma once

// The step every brain's raw tick output goes through before it reaches the feed: the sanitizer
// judged against the tick's own input, then the removal of echoed contract phrases.

#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace AssistantOutputFinishing {

// Prep notes as the sanitizer reads them: lines trimmed of blanks, empty lines dropped.
QStringList prepLines(const QString &notes);

AssistantTickOutput finished(const AssistantTickOutput &raw, const AssistantTickInput &input,
                             const std::optional<QString> &userName,
                             const QStringList &contractPhrases);

} // namespace AssistantOutputFinishing
