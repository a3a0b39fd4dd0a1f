#pragma once

// The texts the on-device model receives (system instructions and one tick's prompt), the reading
// of its reply, and the post-processing every brain's result passes before the assistant shows it.

#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistant/AssistantTypes.h"
#include "MivraAssistantEngine/AssistantTickPayload.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace AssistantPromptBuilder {

QString instructions(const std::optional<QString> &userName, const QString &themeInstruction);
QString prompt(const AssistantTickInput &input);

// Strips a leading code fence and reads the reply; throws AssistantBrainError (text that is not
// valid UTF-16) or AssistantPayloadError (not the expected JSON).
AssistantTickPayload decode(const QString &reply);

// The payload's first six suggestions as a raw output, finished by finalizeRaw.
AssistantTickOutput finalize(const AssistantTickPayload &payload, const AssistantTickInput &input,
                             const std::optional<QString> &userName);
// The shared rule set: the sanitizer's shape, then the contract echoes removed.
AssistantTickOutput finalizeRaw(const AssistantTickOutput &raw, const AssistantTickInput &input,
                                const std::optional<QString> &userName);

// Descriptions of output fields the model sometimes copies into values.
const QStringList &contractEchoPhrases();

namespace Text {
extern const char16_t *const blockA;
extern const char16_t *const blockB;
} // namespace Text

} // namespace AssistantPromptBuilder
