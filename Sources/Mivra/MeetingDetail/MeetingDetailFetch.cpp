/*
 * Coroutines here read an opened meeting's summary and transcript, using the workspace, client and
 * epoch held in the shared state. The summary reads hand their result back to the caller, while
 * the transcript load writes into the state and its document itself. Each suspension can outlast
 * the meeting shown, the client or this object, so the transcript load checks again after each one
 * before it touches anything shared. The transcript passes through a token, the file download and
 * the grouping before it is shown.
 */
#include "MeetingDetail/MeetingDetailFetch.h"

#include "API/APIError.h"
#include "API/FilesApi.h"
#include "API/LiveApi.h"

using namespace Qt::StringLiterals;
using LiveSource = MeetingDetailState::LiveSource;
using TranscriptState = MeetingDetailState::TranscriptState;
using Epoch = MeetingDetailState::Epoch;

MeetingDetailFetch::MeetingDetailFetch(MeetingDetailState &state, QObject *parent)
    : QObject(parent), m_state(state)
{
}

QCoro::Task<std::optional<LiveSummaryContent>>
MeetingDetailFetch::fetchSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    const QString team = m_state.teamId();
    QPointer<APIClient> api = m_state.api();
    // Without a workspace, a client or a ready meeting the result is none and no request is sent.
    if (team.isEmpty() || !api || detail.status != ReviewStatus::ready)
        co_return std::nullopt;
    const std::optional<MeetingVersion> pinned = m_state.pinnedVersion();
    // The stored file serves only a version other than the pinned one, with no live source. With
    // "v2" pinned, "v1" is read from its file if that has an upload id, while "v2", or any version
    // when none is pinned, goes to the live summary below.
    if (m_state.liveSource() == LiveSource::None && version && pinned &&
        version->id != pinned->id && version->summaryFile && version->summaryFile->uploadId) {
        const QString token = co_await api->files().downloadToken(detail.uriId);
        // The client may be gone after the wait. From here on only it and the coroutine's own
        // copies are used, not the state.
        if (!api)
            co_return std::nullopt;
        co_return co_await api->files().summaryFile(*version->summaryFile->uploadId,
                                                    version->summaryFile->id, token);
    }
    co_return co_await api->live().getSummary(team, detail.uriId);
}

QCoro::Task<MeetingDetailFetch::SummaryRead>
MeetingDetailFetch::readSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    try {
        std::optional<LiveSummaryContent> summary =
            co_await fetchSummary(std::move(detail), std::move(version));
        co_return SummaryRead{std::move(summary), true};
    } catch (const APIError &error) {
        // A 404 gives no summary with `answered` true. Another status, such as 500, leaves it
        // false, so a caller can keep what it shows.
        co_return SummaryRead{std::nullopt, error.status == 404};
    } catch (...) {
        co_return SummaryRead{};
    }
}

QCoro::Task<MeetingDetailFetch::TranscriptRead>
MeetingDetailFetch::loadTranscript(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    QPointer<MeetingDetailFetch> self(this);
    MeetingDetailState &s = m_state;
    QPointer<APIClient> api = s.api();
    const Epoch epoch = s.epoch();
    // A newer transcript load (another version chosen meanwhile) wins over this one.
    const quint64 generation = ++m_transcriptGen;
    // Cleared before any early return, so a failure left by an earlier load is not taken for this
    // one's.
    m_transcriptFailure = nullptr;
    // `self` is tested first, because the generation is a member and cannot be read once this
    // object is gone. If load 1 is waiting when load 2 starts, load 1 finds 2 in `m_transcriptGen`
    // and ends without writing.
    auto stale = [&] { return !self || !s.current(epoch) || generation != m_transcriptGen; };
    std::optional<ReviewDetailFile> file;
    // A version given without a transcript file does not fall back to the meeting's file; it ends
    // as Missing below.
    if (version)
        file = version->transcriptFile;
    else if (s.liveSource() == LiveSource::None)
        file = detail.transcriptFile();

    if (!api)
        co_return TranscriptRead::Failed;
    if (!file || !file->uploadId) {
        if (!s.usingLiveTranscript())
            s.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::noTranscriptText(detail.status));
        co_return TranscriptRead::Missing;
    }

    TranscriptFilePayload payload;
    try {
        const QString token = co_await api->files().downloadToken(detail.uriId);
        if (stale() || !api)
            co_return TranscriptRead::Failed;
        // A named list: a temporary made in the co_await's own expression is not safe here.
        QList<ReviewTranscriptBlock> layout;
        if (file->metadata && file->metadata->blocks)
            layout = *file->metadata->blocks;
        payload = co_await api->files().transcriptFile(*file->uploadId, file->id, token,
                                                       std::move(layout));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A stale or cancelled load leaves the pane as it is, so this comes before the state is
        // changed.
        if (stale() || describeFailure(failure).isCancelled)
            co_return TranscriptRead::Failed;
        // Live lines standing in stay without a word; a final transcript read again that
        // cannot be read now stays on screen.
        if (s.usingLiveTranscript())
            co_return TranscriptRead::Failed;
        if (s.transcriptState() == TranscriptState::Ready && !s.transcript().isEmpty())
            m_transcriptFailure = failure;
        else
            s.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::loadFailureText(failure));
        co_return TranscriptRead::Failed;
    }
    if (stale())
        co_return TranscriptRead::Failed;
    // The blocks are grouped on a pool thread; they reach the document only while this load is
    // still the current one.
    std::optional<ReviewFileMetadata> overlay = file->metadata;
    // The metadata is copied, not moved out of `file`, whose id is still needed once the grouping
    // is done.
    TranscriptDocument::Grouped grouped =
        co_await TranscriptDocument::group(std::move(payload), std::move(overlay));
    if (stale())
        co_return TranscriptRead::Failed;

    // The document takes the blocks (or groups again with any edit still waiting to be saved
    // laid over the file); what it shows is the final transcript.
    s.unfollowDocument();
    TranscriptDocument *document = s.document();
    document->setGrouped(std::move(grouped), file->id);
    // Checked on the document after it took the blocks, since grouping again with waiting edits
    // can change the result. Live lines on screen stay when it is empty.
    if (document->groups().isEmpty()) {
        if (!s.usingLiveTranscript()) {
            s.setTranscript({}, false);
            s.setTranscriptState(TranscriptState::Unavailable, u"The transcript is empty."_s);
        }
        co_return TranscriptRead::Missing;
    }
    s.setTranscript(document->groups(), true, true);
    s.setTranscriptState(TranscriptState::Ready);
    // The summary's flag is passed back as it stands, so a finished transcript does not decide
    // whether the live summary is still used.
    s.setLiveFallback(s.usingLiveSummary(), false);
    s.setEditingTranscript(false);
    co_return TranscriptRead::Shown;
}
