#pragma once

// The filter over the assistant's suggestion list: hidden kinds go, then the selected kind alone
// stays; order is kept.

#include "MivraAssistant/AssistantTypes.h"

#include <QList>
#include <optional>

namespace AssistantSuggestionPresentation {
QList<AssistantSuggestionItem> visible(const QList<AssistantSuggestionItem> &items,
                                       std::optional<AssistantSuggestionKind> selectedKind,
                                       const AssistantKindSet &hiddenKinds);
} // namespace AssistantSuggestionPresentation
