#pragma once

// Folds the calendar copies of one meeting (one per team member whose calendar holds it) into a
// group with the copy to show, whose calendars hold it, and which copy carries the review.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

template <typename T> struct MeetingGroup {
    T representative;
    QList<T> copies; // the representative first
    QStringList memberIds;
    bool recordingOn = false;
    T reviewSource;
};

namespace MeetingGrouping {

// "key:<meeting key>|<seconds>" or "title:<normalised title>|<seconds>", "none" for no start.
QString key(const std::optional<QString> &meetingKey, const std::optional<QString> &title,
            const std::optional<QDateTime> &start);

// Accessors read the facts from an item: meetingKey, title, memberId -> optional<QString>;
// start -> optional<QDateTime>; isOrganizerCopy, recordingOn, hasReview -> bool.
template <typename T, typename MeetingKey, typename Title, typename Start, typename MemberId,
          typename IsOrganizerCopy, typename RecordingOn, typename HasReview>
QList<MeetingGroup<T>> group(const QList<T> &items, const std::optional<QString> &viewerUserId,
                             MeetingKey meetingKey, Title title, Start start, MemberId memberId,
                             IsOrganizerCopy isOrganizerCopy, RecordingOn recordingOn,
                             HasReview hasReview)
{
    QStringList order;
    QHash<QString, QList<qsizetype>> buckets;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString k = key(meetingKey(items[i]), title(items[i]), start(items[i]));
        auto it = buckets.find(k);
        if (it == buckets.end()) {
            order.append(k);
            it = buckets.insert(k, {});
        }
        it->append(i);
    }

    const auto isSame = [&](const T &a, const T &b) {
        return memberId(a) == memberId(b) && start(a) == start(b) && title(a) == title(b);
    };

    QList<MeetingGroup<T>> groups;
    for (const QString &k : order) {
        const QList<qsizetype> &indexes = buckets[k];
        std::optional<qsizetype> rep;
        if (viewerUserId) {
            for (qsizetype i : indexes) {
                if (memberId(items[i]) == viewerUserId) {
                    rep = i;
                    break;
                }
            }
        }
        if (!rep) {
            for (qsizetype i : indexes) {
                if (isOrganizerCopy(items[i])) {
                    rep = i;
                    break;
                }
            }
        }
        const T &representative = items[rep.value_or(indexes.first())];

        MeetingGroup<T> result{representative, {representative}, {}, false, representative};
        bool reviewFound = hasReview(representative);
        QSet<QString> members; // the ids in memberIds, looked up without a scan
        for (qsizetype i : indexes) {
            const T &item = items[i];
            if (const std::optional<QString> member = memberId(item);
                member && !members.contains(*member)) {
                members.insert(*member);
                result.memberIds.append(*member);
            }
            if (!reviewFound && hasReview(item)) {
                result.reviewSource = item;
                reviewFound = true;
            }
            if (!isSame(item, representative))
                result.copies.append(item);
            result.recordingOn = result.recordingOn || recordingOn(item);
        }
        groups.append(std::move(result));
    }
    return groups;
}

} // namespace MeetingGrouping
