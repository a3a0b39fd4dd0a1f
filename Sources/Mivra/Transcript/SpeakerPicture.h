#pragma once

// Which picture a transcript block's speaker shows, wherever the block is drawn (reading or
// editing). Pure.

#include "API/Models/Account.h"
#include "API/Models/ReviewDetailFile.h"
#include "API/Models/Workspace.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace TranscriptSpeakers {

// The speaker entry's own picture; else, when the entry has an e-mail address, the picture of the
// first team member with that address (letter case aside; that member decides even without a
// picture); else the signed-in user's when the block's speaker name is the user's display name
// (trimmed, letter case aside); none else. Empty addresses count as none.
std::optional<QString> picture(const QMap<QString, ReviewSpeakerMeta> &speakers,
                               const QList<TeamMemberUser> &members,
                               const std::optional<AuthUser> &user, const QString &code,
                               const QString &name);

} // namespace TranscriptSpeakers
