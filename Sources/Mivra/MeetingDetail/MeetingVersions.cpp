/*
 * Pairs each transcript of a meeting with a summary from the same source, orders the pairs, and
 * picks the one to show. all() does the pairing and sorting, ofPrimaryRecording() filters its
 * result, and chooseSelection() works on a list of versions and returns an id that find() can turn
 * back into a version. Everything is computed from the arguments, so no state survives between
 * calls.
 */
#include "MeetingDetail/MeetingVersions.h"

#include <algorithm>
#include <map>
#include <vector>

namespace MeetingVersions {

namespace {

std::optional<QString> runOf(const ReviewDetailFile &file)
{
    return file.metadata ? file.metadata->runId : std::nullopt;
}

// The distant past for a missing date, so it sorts last among "newest first".
QDateTime dateOf(const std::optional<FlexibleDate> &date)
{
    return date ? date->date() : QDateTime();
}

// A strict order in which an invalid date is older than a valid one. Two invalid dates are newer
// in neither direction, so they count as equal, as a sort comparison requires.
bool newer(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid())
        return false;
    if (!b.isValid())
        return true;
    return a > b;
}

bool isPinnedFile(const ReviewDetailFile &file)
{
    return file.metadata && file.metadata->pinned.value_or(false);
}

// What a file was made from: its run and its recording. A summary belongs to the transcript of
// the same source.
using Source = std::pair<std::optional<QString>, std::optional<QString>>;

// An absent run or recording is part of the key too: files that lack both share one source and can
// be paired.
Source sourceOf(const ReviewDetailFile &file)
{
    return {runOf(file), file.recordingId};
}

bool styleMatches(const ReviewDetailFile &summary, const std::optional<QString> &meetingStyle)
{
    const std::optional<QString> style = summary.metadata ? summary.metadata->style : std::nullopt;
    // A summary without a style fits any meeting, while one with a style is refused when the
    // meeting has none.
    return !style || (meetingStyle && *meetingStyle == *style);
}

std::optional<QString> newestId(const QList<MeetingVersion> &versions)
{
    if (versions.isEmpty())
        return std::nullopt;
    // The list may start with an older pinned version, so position does not tell the newest and
    // the dates are compared. Of equal dates the earlier entry wins.
    const MeetingVersion *best = &versions.first();
    for (const MeetingVersion &v : versions)
        if (newer(v.createdAt.value_or(QDateTime()), best->createdAt.value_or(QDateTime())))
            best = &v;
    return best->id;
}

} // namespace

QList<MeetingVersion> all(const ReviewDetail &detail)
{
    // The newest summary in the meeting's style of each run and recording (the first listed of
    // equals): a transcript takes the one of its own source.
    struct Newest {
        // Points into detail.files, which outlives these local containers.
        const ReviewDetailFile *file;
        QDateTime date;
    };
    std::map<Source, Newest> summaries;
    // The transcripts with their dates read once: pinned first, then newest first.
    struct Dated {
        const ReviewDetailFile *file;
        bool pinned;
        QDateTime date;
    };
    std::vector<Dated> transcripts;
    for (const ReviewDetailFile &file : detail.files) {
        if (file.type == QStringLiteral("summary")) {
            if (!styleMatches(file, detail.style))
                continue;
            const QDateTime date = dateOf(file.createdAt);
            // try_emplace leaves an existing entry alone, and `first` tells whether this file
            // opened the entry. With summaries of one source dated 10:00, 12:00 and 12:00, the
            // second replaces the first and the third is ignored because it is not strictly newer.
            const auto [at, first] = summaries.try_emplace(sourceOf(file), Newest{&file, date});
            if (!first && newer(date, at->second.date))
                at->second = {&file, date};
        } else if (file.type == QStringLiteral("transcript"))
            transcripts.push_back({&file, isPinnedFile(file), dateOf(file.createdAt)});
    }
    std::stable_sort(transcripts.begin(), transcripts.end(), [](const Dated &a, const Dated &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return newer(a.date, b.date);
    });
    QList<MeetingVersion> out;
    out.reserve(qsizetype(transcripts.size()));
    for (const Dated &dated : transcripts) {
        const ReviewDetailFile &t = *dated.file;
        MeetingVersion v;
        v.runId = runOf(t);
        v.id = v.runId.value_or(t.id);
        v.transcriptFile = t;
        // The entry stays in the map, so several transcripts of one source all get the same
        // summary; without an entry summaryFile stays empty.
        if (const auto made = summaries.find(sourceOf(t)); made != summaries.end())
            v.summaryFile = *made->second.file;
        // An undated transcript leaves createdAt empty instead of carrying the invalid date used
        // for sorting.
        if (t.createdAt)
            v.createdAt = dated.date;
        v.isPinned = dated.pinned;
        v.recordingId = t.recordingId;
        v.recordingFileId = t.metadata ? t.metadata->recordingFileId : std::nullopt;
        out.append(v);
    }
    return out;
}

QList<MeetingVersion> ofPrimaryRecording(const ReviewDetail &detail)
{
    QList<MeetingVersion> kept;
    for (const MeetingVersion &v : all(detail))
        if (v.recordingId == detail.primaryRecordingId)
            kept.append(v);
    return kept;
}

std::optional<QString> chooseSelection(const QList<MeetingVersion> &kept, ReviewStatus status,
                                       LiveKind live, const std::optional<QString> &current,
                                       const std::optional<QString> &snapshotRecordingFileId)
{
    switch (live) {
    case LiveKind::localRecording:
        // Without this guard an empty snapshot id would equal the empty recordingFileId of a
        // version that names no file. A match is taken whatever the status; otherwise nothing is
        // chosen until the review is ready.
        if (snapshotRecordingFileId)
            for (const MeetingVersion &v : kept)
                if (v.recordingFileId == snapshotRecordingFileId)
                    return v.id;
        return status == ReviewStatus::ready ? newestId(kept) : std::nullopt;
    case LiveKind::none:
        // The shown version is kept only while it is still in the list; after that the first entry
        // takes over, which is a pinned one if the list keeps the order of all().
        if (current && find(kept, current))
            return current;
        return kept.isEmpty() ? std::nullopt : std::optional<QString>(kept.first().id);
    case LiveKind::remoteBot:
        return status == ReviewStatus::ready ? newestId(kept) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<MeetingVersion> pinned(const QList<MeetingVersion> &versions)
{
    for (const MeetingVersion &v : versions)
        if (v.isPinned)
            return v;
    if (versions.isEmpty())
        return std::nullopt;
    return versions.first();
}

std::optional<MeetingVersion> find(const QList<MeetingVersion> &versions,
                                   const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const MeetingVersion &v : versions)
        if (v.id == *id)
            return v;
    return std::nullopt;
}

} // namespace MeetingVersions
