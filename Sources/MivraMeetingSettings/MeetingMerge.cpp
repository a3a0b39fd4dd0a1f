/*
 * Reads and writes the JSON of a merge request and its answer, builds the request path, and holds
 * the rules around linking. Both fromJson functions go through requiredText, which reports the
 * first key that fails. The eligibility, target list and redirect checks are separate functions
 * that share no state.
 */
#include "MivraMeetingSettings/MeetingMerge.h"

#include <QSet>
#include <QUrl>

namespace {

std::optional<QString> requiredText(const QJsonObject &object, const QString &key, QString *error)
{
    // An absent key reads as undefined, which is how the two error texts are told apart. JSON null
    // counts as "not a text", while an empty text is accepted.
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        if (error)
            *error = value.isUndefined() ? QStringLiteral("missing key \"%1\"").arg(key)
                                         : QStringLiteral("key \"%1\" is not a text").arg(key);
        return std::nullopt;
    }
    return value.toString();
}

QString segment(const QString &id)
{
    // Percent-encoding also covers the slash, so "a/b" becomes "a%2Fb" and stays one segment. The
    // result is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

QJsonObject MergeReviewRequest::toJson() const
{
    return {{QStringLiteral("canonical_review_id"), canonicalReviewId}};
}

std::optional<MergeReviewRequest> MergeReviewRequest::fromJson(const QJsonObject &object,
                                                               QString *error)
{
    const auto id = requiredText(object, QStringLiteral("canonical_review_id"), error);
    if (!id)
        return std::nullopt;
    return MergeReviewRequest{*id};
}

QJsonObject MergedReviewResponse::toJson() const
{
    return {{QStringLiteral("status"), status},
            {QStringLiteral("canonical_review_uri_id"), canonicalReviewUriId}};
}

std::optional<MergedReviewResponse> MergedReviewResponse::fromJson(const QJsonObject &object,
                                                                   QString *error)
{
    const auto status = requiredText(object, QStringLiteral("status"), error);
    if (!status)
        return std::nullopt;
    // Read only once the status has passed, so `error` names a single key even when both are bad.
    const auto canonical = requiredText(object, QStringLiteral("canonical_review_uri_id"), error);
    if (!canonical)
        return std::nullopt;
    // The status is not compared with "merged" here; any text gets through.
    return MergedReviewResponse{*status, *canonical};
}

namespace MergeReviewEndpoint {
QString path(const QString &teamId, const QString &sourceReviewUriId)
{
    return QStringLiteral("/team/") + segment(teamId) + QStringLiteral("/reviews/") +
           segment(sourceReviewUriId) + QStringLiteral("/merge");
}
} // namespace MergeReviewEndpoint

namespace MeetingMergeEligibility {
std::optional<QString> disabledReason(const QString &status, bool canEdit, bool hasRecording)
{
    // The order picks the reason shown: an unfinished meeting without a recording is reported as
    // still processing. None means linking is allowed.
    if (status != QLatin1String("ready"))
        return QStringLiteral("Available after this meeting finishes processing.");
    if (!hasRecording)
        return QStringLiteral("This meeting has no recording to link.");
    if (!canEdit)
        return QStringLiteral("You need edit access to link this meeting.");
    return std::nullopt;
}
} // namespace MeetingMergeEligibility

namespace MeetingMerge {

QList<MergeTargetEvidence> deduplicateMergeTargets(const QList<MergeTargetEvidence> &targets,
                                                   const QString &excluding)
{
    QList<MergeTargetEvidence> kept;
    QSet<QString> seen;
    for (const auto &target : targets) {
        // The first entry for an id wins and the order is kept: ids a, b, a with b excluded leave
        // only a.
        if (target.reviewUriId == excluding || seen.contains(target.reviewUriId))
            continue;
        seen.insert(target.reviewUriId);
        kept.append(target);
    }
    return kept;
}

QString canonicalRedirectURI(const QString &current, const QString &canonical)
{
    // A redirect to the current meeting would lead straight back to it, so it is refused just like
    // an empty one.
    if (canonical.isEmpty() || canonical == current)
        throw MeetingMergeRedirectError();
    return canonical;
}

} // namespace MeetingMerge
