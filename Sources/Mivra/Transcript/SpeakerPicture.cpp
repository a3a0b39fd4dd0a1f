#include "Transcript/SpeakerPicture.h"

#include <algorithm>

namespace TranscriptSpeakers {

namespace {
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

std::optional<QString> picture(const QMap<QString, ReviewSpeakerMeta> &speakers,
                               const QList<TeamMemberUser> &members,
                               const std::optional<AuthUser> &user, const QString &code,
                               const QString &name)
{
    const auto meta = speakers.constFind(code);
    if (meta != speakers.cend()) {
        if (present(meta->pictureUrl))
            return meta->pictureUrl;
        if (present(meta->email)) {
            const QString email = meta->email->toLower();
            const auto member =
                std::find_if(members.cbegin(), members.cend(), [&](const TeamMemberUser &m) {
                    return m.email.value_or(QString()).toLower() == email;
                });
            if (member != members.cend() && present(member->pictureUrl))
                return member->pictureUrl;
        }
    }
    if (!user)
        return std::nullopt;
    if (name.trimmed().toLower() == user->displayName().trimmed().toLower() &&
        present(user->pictureUrl))
        return user->pictureUrl;
    return std::nullopt;
}

QMap<QString, PictureSource> pictureSources(const QMap<QString, ReviewSpeakerMeta> &speakers)
{
    QMap<QString, PictureSource> sources;
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it)
        sources.insert(it.key(), {it->pictureUrl, it->email});
    return sources;
}

} // namespace TranscriptSpeakers
