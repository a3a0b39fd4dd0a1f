#pragma once

// The small rules of naming a transcript's speakers: the names a suggestion shows, the texts of
// its candidates, and the speaker picker's lists (speakers already named in the transcript, team
// members and whether a typed name is new) narrowed by what is typed. Pure.

#include "API/Models/ReviewDetailFile.h"
#include "API/Models/Speakers.h"
#include "API/Models/Workspace.h"

#include <QList>
#include <QMap>
#include <QString>

namespace SpeakerNaming {

using SpeakerMetaMap = QMap<QString, ReviewSpeakerMeta>;

// Suggestions still waiting for an answer ("pending", exactly), in their order.
QList<SpeakerSuggestion> pending(const QList<SpeakerSuggestion> &suggestions);
// The speaker's name now: its entry's name, else the code itself.
QString currentName(const SpeakerMetaMap &speakers, const QString &code);
// The name a suggestion proposes: its first "context" candidate's, else its own.
QString proposedName(const SpeakerSuggestion &suggestion);
// "context", "participant", "member" or "contact" (any other kind).
QString kindLabel(const QString &kind);
// The same in capitals, for the picker's tags.
QString kindTag(const QString &kind);
// A candidate in the banner's menu: "Name · email  (kind)".
QString candidateTitle(const SpeakerSuggestionCandidate &candidate);

struct PredefinedSpeaker {
    QString code;
    QString name; // the entry's name, else the code
    std::optional<QString> email;
    friend bool operator==(const PredefinedSpeaker &, const PredefinedSpeaker &) = default;
};

// Every speaker of the transcript's overlay, by name (case-insensitive, the user's locale).
QList<PredefinedSpeaker> predefinedSpeakers(const SpeakerMetaMap &speakers);
// The typed text trimmed and lower-cased.
QString queryOf(const QString &input);
// Those whose name, e-mail or code contains the query (all for an empty one).
QList<PredefinedSpeaker> filterSpeakers(const QList<PredefinedSpeaker> &speakers,
                                        const QString &query);
// Members whose name or e-mail contains the query (all for an empty one).
QList<TeamMemberUser> filterMembers(const QList<TeamMemberUser> &members, const QString &query);
// The typed name is offered as a new speaker: not blank, and no speaker has exactly that name.
bool offersCustomName(const QString &input, const QList<PredefinedSpeaker> &speakers);

} // namespace SpeakerNaming
