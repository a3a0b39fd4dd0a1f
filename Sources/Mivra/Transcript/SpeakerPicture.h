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

// What `picture` reads of one speaker entry.
struct PictureSource {
    std::optional<QString> pictureUrl;
    std::optional<QString> email;
    friend bool operator==(const PictureSource &, const PictureSource &) = default;
};

// Each entry's picture source by speaker code: while these, the team members and the user stay
// the same, every block keeps its picture (an entry's name or colour does not matter to it).
QMap<QString, PictureSource> pictureSources(const QMap<QString, ReviewSpeakerMeta> &speakers);

} // namespace TranscriptSpeakers
