/*
 * Decodes a full meeting or a merge redirect, then answers questions about the decoded data.
 * Decoding fills gaps as it goes: recordings can be rebuilt from captures, and the primary
 * recording id can be taken from the recordings, so the order of those steps matters. Display
 * texts are cut once at the end. The const methods then derive titles, dates, the transcript and
 * the inputs of the playback choice from the stored lists, with the primary recording id linking
 * files to a recording.
 */
#include "API/Models/ReviewDetail.h"

#include "API/Models/JsonDecode.h"
#include "MivraModelText/ModelText.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

// Builds a recording from a capture when the payload has no usable recordings list. A capture
// carries no processing state, so it is inferred from the status: "discarded" gives "failed",
// "recording" gives "processing", and "recorded" or an unfamiliar text gives "unprocessed". The
// failure reason stays unset, as a capture has none.
static ReviewRecording recordingFromCapture(const ReviewCapture &c)
{
    ReviewRecording r;
    r.id = c.id;
    r.source = c.source;
    r.status = c.status;
    if (c.status == u"failed"_s || c.status == u"discarded"_s)
        r.processingState = u"failed"_s;
    else if (c.status == u"recording"_s)
        r.processingState = u"processing"_s;
    else
        r.processingState = u"unprocessed"_s;
    r.isPrimary = c.isPrimary;
    r.startedAt = c.startedAt;
    r.endedAt = c.endedAt;
    r.durationSeconds = c.durationSeconds;
    r.user = c.user;
    r.recordingFileId = c.recordingFileId;
    r.recordingAvailability = c.recordingAvailability;
    r.recordingVersion = c.recordingVersion;
    return r;
}

namespace {

// What the page and the drawer only show of a meeting is cut as it is read, as a listed
// meeting's is (`ReviewLimits`): the overview and summary lines, the speakers who attended and a
// participant's reason. What is written back (the viewers) and what the versions, the pickers
// and the player read (files, recordings, captures) stay whole.
using ModelText::shortenList;

// A template because the texts passed in are both plain strings and optional ones, such as a
// participant's reason and first name.
template <typename Text> void cutLine(Text &text)
{
    ModelText::shorten(text, ReviewLimits::lineCharacters);
}

// Lists are shortened before their lines are cut, so no work is spent on entries that are dropped.
void cutShown(ReviewDetail &d)
{
    shortenList(d.overview, ReviewLimits::overviewLines);
    for (QString &line : d.overview)
        cutLine(line);
    shortenList(d.summaryLines, ReviewLimits::summaryItems);
    for (ReviewSummaryLine &line : d.summaryLines) {
        cutLine(line.emoji);
        cutLine(line.title);
        cutLine(line.sentence);
    }
    shortenList(d.transcriptSpeakers, ReviewLimits::speakers);
    for (ReviewTranscriptSpeaker &speaker : d.transcriptSpeakers) {
        cutLine(speaker.name);
        cutLine(speaker.email);
    }
    // Only the texts are cut here; the participant list keeps its full length.
    for (ReviewParticipant &participant : d.participants) {
        cutLine(participant.firstName);
        cutLine(participant.lastName);
        cutLine(participant.reason);
    }
}

} // namespace

ReviewDetail ReviewDetail::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewDetail");
    ReviewDetail d;
    d.id = Json::requiredString(o, "id"_L1);
    d.uriId = Json::requiredString(o, "uriId"_L1);
    d.title = Json::lenientString(o, "title"_L1);
    d.callAt = Json::lenientDate(o, "callAt"_L1);
    d.callUrl = Json::lenientString(o, "callUrl"_L1);
    d.description = Json::lenientString(o, "description"_L1);
    // A status that is missing or not text becomes unknown here instead of failing the meeting.
    d.status = ReviewStatuses::fromJson(o.value("status"_L1)).value_or(ReviewStatus::unknown);
    d.exitReason = Json::lenientString(o, "exitReason"_L1);
    d.style = Json::lenientString(o, "style"_L1);
    d.language = Json::lenientString(o, "language"_L1);
    d.recordVideo = Json::lenientBool(o, "recordVideo"_L1);
    d.isRecurring = Json::lenientBool(o, "isRecurring"_L1).value_or(false);
    d.recordedVia = Json::lenientString(o, "recordedVia"_L1);
    // Captures must be decoded before the recordings, which may be built from them.
    d.captures = Json::lenientList(o, "captures"_L1, &ReviewCapture::fromJson)
                     .value_or(QList<ReviewCapture>());
    // A list that decodes counts even when it is empty; the captures step in only when there is no
    // list at all.
    if (auto recordings = Json::lenientList(o, "recordings"_L1, &ReviewRecording::fromJson)) {
        d.recordings = *recordings;
    } else {
        for (const ReviewCapture &c : std::as_const(d.captures))
            d.recordings.append(recordingFromCapture(c));
    }
    d.primaryRecordingId = Json::lenientString(o, "primary_recording_id"_L1);
    // An explicit id wins over the flags. Otherwise the first recording flagged primary is taken,
    // and with none flagged the id stays absent, which changes what primaryFiles() matches.
    if (!d.primaryRecordingId) {
        for (const ReviewRecording &r : std::as_const(d.recordings)) {
            if (r.isPrimary) {
                d.primaryRecordingId = r.id;
                break;
            }
        }
    }
    // Without the key the meeting counts as editable; canManagePrivacy below defaults to true in
    // the same way.
    d.canEdit = Json::lenientBool(o, "can_edit"_L1).value_or(true);
    d.owner = Json::lenientRecord(o, "owner"_L1, &Person::fromJson);
    d.createdAt = Json::lenientDate(o, "createdAt"_L1);
    d.files = Json::lenientList(o, "files"_L1, &ReviewDetailFile::fromJson)
                  .value_or(QList<ReviewDetailFile>());
    d.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    d.participants = Json::lenientList(o, "participants"_L1, &ReviewParticipant::fromJson)
                         .value_or(QList<ReviewParticipant>());
    d.viewers =
        Json::lenientList(o, "viewers"_L1, &ReviewViewer::fromJson).value_or(QList<ReviewViewer>());
    d.canManagePrivacy = Json::lenientBool(o, "canManagePrivacy"_L1).value_or(true);
    d.overview = Json::lenientStringList(o, "overview"_L1).value_or(QStringList());
    d.summaryLines = Json::lenientList(o, "summary"_L1, &ReviewSummaryLine::fromJson)
                         .value_or(QList<ReviewSummaryLine>());
    d.calendarInfo = Json::lenientRecord(o, "calendarEvent"_L1, &ReviewCalendarInfo::fromJson);
    d.transcriptSpeakers =
        Json::lenientList(o, "transcriptSpeakers"_L1, &ReviewTranscriptSpeaker::fromJson)
            .value_or(QList<ReviewTranscriptSpeaker>());
    // Runs last, once every list it shortens has been filled.
    cutShown(d);
    return d;
}

QString ReviewDetail::displayTitle() const
{
    const QString t = title.value_or(QString()).trimmed();
    return t.isEmpty() ? u"Untitled meeting"_s : t;
}

// The call time wins over the creation time; a meeting with neither has no date.
std::optional<QDateTime> ReviewDetail::date() const
{
    if (callAt)
        return callAt->date();
    if (createdAt)
        return createdAt->date();
    return std::nullopt;
}

bool ReviewDetail::hasActiveBotCapture() const
{
    return std::any_of(captures.begin(), captures.end(), [](const ReviewCapture &c) {
        return c.source == u"bot"_s && c.status == u"recording"_s;
    });
}

// Prefers the overview lines and otherwise joins the non-empty summary sentences with spaces:
// "A.", an empty one and "B." give "A. B.". On a decoded meeting both sources are already cut, so
// this is display text and not the full original.
std::optional<QString> ReviewDetail::overviewText() const
{
    if (!overview.isEmpty())
        return overview.join(u' ');
    QStringList sentences;
    for (const ReviewSummaryLine &line : summaryLines) {
        if (line.sentence && !line.sentence->isEmpty())
            sentences.append(*line.sentence);
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(u' ');
}

QList<ReviewDetailFile> ReviewDetail::primaryFiles() const
{
    QList<ReviewDetailFile> out;
    for (const ReviewDetailFile &f : files) {
        // With a primary id, only files carrying that same id match, so a file without a recording
        // id is left out. Without one, the test flips and only files tied to no recording match.
        if (primaryRecordingId ? f.recordingId == primaryRecordingId : !f.recordingId)
            out.append(f);
    }
    return out;
}

// Gives undated files a sortable value below every finite time, so they come after dated ones in
// newest-first order.
static double instant(const std::optional<FlexibleDate> &date)
{
    return date ? date->msecsSinceEpoch : -std::numeric_limits<double>::infinity();
}

std::optional<ReviewDetailFile> ReviewDetail::transcriptFile() const
{
    std::optional<ReviewDetailFile> choice;
    for (const ReviewDetailFile &f : primaryFiles()) {
        if (f.type != u"transcript"_s)
            continue;
        // The strict comparison keeps the earlier file in the list on a tie. Two undated files tie
        // as well, so the first of them stays until a dated one replaces it.
        if (!choice || instant(f.createdAt) > instant(choice->createdAt))
            choice = f;
    }
    return choice;
}

QList<RecordingMedia> ReviewDetail::recordingMedia() const
{
    // Sorts pointers to avoid copying whole documents with their metadata. They point into the
    // files member, which must not change while they are in use.
    QList<const ReviewDetailFile *> sorted;
    for (const ReviewDetailFile &f : files)
        sorted.append(&f);
    // A stable sort keeps files with equal or missing times in the order they were received, so
    // the result is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReviewDetailFile *a, const ReviewDetailFile *b) {
                         return instant(a->createdAt) > instant(b->createdAt);
                     });
    QList<RecordingMedia> media;
    for (const ReviewDetailFile *f : std::as_const(sorted)) {
        if (f->type != u"recording"_s && f->type != u"audio"_s)
            continue;
        RecordingMedia m;
        m.id = f->id;
        m.uploadId = f->uploadId;
        m.captureId = f->recordingId;
        m.kind = f->type;
        // A file without a MIME type counts as not video, even when its type is "recording".
        m.isVideo = f->mimeType && f->mimeType->startsWith(u"video/"_s);
        m.availability = f->recordingAvailability;
        m.version = f->recordingVersion;
        media.append(m);
    }
    return media;
}

QList<RecordingCapture> ReviewDetail::recordingCaptures() const
{
    QList<RecordingCapture> out;
    for (const ReviewRecording &r : recordings)
        out.append(
            RecordingCapture{r.id, r.recordingFileId, r.recordingAvailability, r.recordingVersion});
    return out;
}

bool ReviewDetail::allowsPlayback() const
{
    // Depends on the declaration order of ReviewStatus: each status placed between recorded and
    // failed allows playback, so reordering or inserting enumerators changes the answer.
    return status >= ReviewStatus::recorded && status <= ReviewStatus::failed;
}

RecordingSelection
ReviewDetail::recordingSelection(const std::optional<QString> &preferredFileId,
                                 const std::optional<QString> &preferredCaptureId) const
{
    // Preferences are handed over as given, together with the full media and capture lists; the
    // choice itself is made by RecordingSelection.
    return RecordingSelection(uriId, status == ReviewStatus::ready, recordingMedia(),
                              recordingCaptures(), primaryRecordingId, preferredFileId,
                              preferredCaptureId, allowsPlayback());
}

ReviewDetailOrRedirect ReviewDetailOrRedirect::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewDetailOrRedirect");
    // Read strictly, unlike the status in ReviewDetail::fromJson, because it decides which of the
    // two shapes the payload has.
    const auto status = Json::optionalString(o, "status"_L1);
    // An absent status compares unequal to "merged", so such a payload is decoded as a meeting.
    if (status == u"merged"_s) {
        QString error;
        auto merged = MergedReviewResponse::fromJson(o, &error);
        // An unreadable redirect fails the decode and doesn't fall back to a meeting; the parser's
        // own message is kept when it gives one.
        if (!merged)
            Json::fail(error.isEmpty() ? u"merged meeting: unreadable redirect"_s : error);
        return ReviewDetailOrRedirect{*merged};
    }
    return ReviewDetailOrRedirect{ReviewDetail::fromJson(value)};
}
