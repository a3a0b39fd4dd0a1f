#pragma once

// Linking a meeting's recording into a canonical meeting: the request body and path, the redirect
// record a merged meeting answers with, why linking is not offered, and the target list.

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

struct MergeReviewRequest {
    QString canonicalReviewId;

    QJsonObject toJson() const;
    // None when "canonical_review_id" is missing or not a text; `error` says which.
    static std::optional<MergeReviewRequest> fromJson(const QJsonObject &object,
                                                      QString *error = nullptr);
    bool operator==(const MergeReviewRequest &) const = default;
};

struct MergedReviewResponse {
    QString status;               // "merged"
    QString canonicalReviewUriId; // the meeting to show instead

    QJsonObject toJson() const;
    static std::optional<MergedReviewResponse> fromJson(const QJsonObject &object,
                                                        QString *error = nullptr);
    bool operator==(const MergedReviewResponse &) const = default;
};

struct MergeTargetEvidence {
    QString reviewUriId;
    QString title;
    bool operator==(const MergeTargetEvidence &) const = default;
};

// A redirect that is empty or points back at the meeting itself.
class MeetingMergeRedirectError : public std::exception {
public:
    enum Code { invalidCanonicalURI };
    Code code() const { return invalidCanonicalURI; }
    const char *what() const noexcept override { return "invalid canonical meeting"; }
    bool operator==(const MeetingMergeRedirectError &) const { return true; }
    // All of them are equal, so all hash alike.
    friend size_t qHash(const MeetingMergeRedirectError &, size_t seed = 0) noexcept
    {
        return qHash(int(invalidCanonicalURI), seed);
    }
};

namespace MergeReviewEndpoint {
// "/team/<team>/reviews/<source>/merge", each id percent-encoded as one path segment.
QString path(const QString &teamId, const QString &sourceReviewUriId);
} // namespace MergeReviewEndpoint

namespace MeetingMergeEligibility {
std::optional<QString> disabledReason(const QString &status, bool canEdit, bool hasRecording);
} // namespace MeetingMergeEligibility

namespace MeetingMerge {
QList<MergeTargetEvidence> deduplicateMergeTargets(const QList<MergeTargetEvidence> &targets,
                                                   const QString &excluding);
// Throws MeetingMergeRedirectError for an empty canonical id or one equal to `current`.
QString canonicalRedirectURI(const QString &current, const QString &canonical);
} // namespace MeetingMerge
