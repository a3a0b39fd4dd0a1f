#include "MeetingDetail/MeetingVersions.h"

#include <algorithm>
#include <map>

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

Source sourceOf(const ReviewDetailFile &file)
{
    return {runOf(file), file.recordingId};
}

bool styleMatches(const ReviewDetailFile &summary, const std::optional<QString> &meetingStyle)
{
    const std::optional<QString> style = summary.metadata ? summary.metadata->style : std::nullopt;
    return !style || (meetingStyle && *meetingStyle == *style);
}

std::optional<QString> newestId(const QList<MeetingVersion> &versions)
{
    if (versions.isEmpty())
        return std::nullopt;
    const MeetingVersion *best = &versions.first();
    for (const MeetingVersion &v : versions)
        if (newer(v.createdAt.value_or(QDateTime()), best->createdAt.value_or(QDateTime())))
            best = &v;
    return best->id;
}

} // namespace

QList<MeetingVersion> all(const ReviewDetail &detail)
{
    // The summaries by the run and recording they were made from, in the files' order: a
    // transcript looks only at those of its own.
    std::map<Source, QList<const ReviewDetailFile *>> summaries;
    QList<ReviewDetailFile> transcripts;
    for (const ReviewDetailFile &file : detail.files) {
        if (file.type == QStringLiteral("summary"))
            summaries[sourceOf(file)].append(&file);
        else if (file.type == QStringLiteral("transcript"))
            transcripts.append(file);
    }
    std::stable_sort(transcripts.begin(), transcripts.end(),
                     [](const ReviewDetailFile &a, const ReviewDetailFile &b) {
                         if (isPinnedFile(a) != isPinnedFile(b))
                             return isPinnedFile(a);
                         return newer(dateOf(a.createdAt), dateOf(b.createdAt));
                     });
    QList<MeetingVersion> out;
    for (const ReviewDetailFile &t : transcripts) {
        MeetingVersion v;
        v.runId = runOf(t);
        v.id = v.runId.value_or(t.id);
        v.transcriptFile = t;
        const ReviewDetailFile *best = nullptr;
        if (const auto made = summaries.find(sourceOf(t)); made != summaries.end())
            for (const ReviewDetailFile *s : made->second)
                if (styleMatches(*s, detail.style) &&
                    (!best || newer(dateOf(s->createdAt), dateOf(best->createdAt))))
                    best = s;
        if (best)
            v.summaryFile = *best;
        if (t.createdAt)
            v.createdAt = t.createdAt->date();
        v.isPinned = isPinnedFile(t);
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
        if (snapshotRecordingFileId)
            for (const MeetingVersion &v : kept)
                if (v.recordingFileId == snapshotRecordingFileId)
                    return v.id;
        return status == ReviewStatus::ready ? newestId(kept) : std::nullopt;
    case LiveKind::none:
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
