/*
 * Builds a filtered copy of a suggestion list in one pass, leaving the caller's list as it was.
 */
#include "MivraAssistant/AssistantSuggestionPresentation.h"

namespace AssistantSuggestionPresentation {

QList<AssistantSuggestionItem> visible(const QList<AssistantSuggestionItem> &items,
                                       std::optional<AssistantSuggestionKind> selectedKind,
                                       const AssistantKindSet &hiddenKinds)
{
    QList<AssistantSuggestionItem> out;
    for (const AssistantSuggestionItem &item : items) {
        // Hiding wins over selection: a selected kind that is also hidden gives an empty result.
        if (hiddenKinds.contains(item.kind))
            continue;
        if (selectedKind && item.kind != *selectedKind)
            continue;
        out.append(item);
    }
    return out;
}

} // namespace AssistantSuggestionPresentation
