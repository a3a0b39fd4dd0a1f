#pragma once

// The assistant tab's small rules as pure functions, tested as tables: the seat chip's label, a
// briefing line's covered mark and a section's "covered/all" count, an earlier meeting's label
// under a carried-over item, and the kind legend's tooltips.

#include "MivraAssistant/AssistantFeed.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantMemory.h"
#include "MivraAssistant/AssistantPrepContext.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace OverlayAssistantRules {

// The label of the seat `side` of `type`, else of the type's first seat.
QString seatLabel(AssistantMeetingType type, const QString &side);

// Whether a prepared line is ticked: its scope's list holds its normalized source line as
// covered (an uncovered duplicate does not hide a covered one).
bool covered(const AssistantPreparedItem &item, const QList<AssistantCoverageLine> &personal,
             const QList<AssistantCoverageLine> &shared);
// "2/5" for two of five ticked; none for no items.
std::optional<QString> coverageStat(const QList<AssistantPreparedItem> &items,
                                    const QList<AssistantCoverageLine> &personal,
                                    const QList<AssistantCoverageLine> &shared);

// "Meeting" without a title; " · " and the day in the user's time and locale ("Dec 3, 2026") when
// the date is known.
QString carryoverSourceLabel(const AssistantCarryoverSource &source,
                             const QLocale &locale = QLocale());

// The legend's wording for a kind: "say this", and "Turn off say this cards" or "Turn on …".
QString legendLabel(AssistantSuggestionKind kind);
QString legendToolTip(AssistantSuggestionKind kind, bool on);

} // namespace OverlayAssistantRules
