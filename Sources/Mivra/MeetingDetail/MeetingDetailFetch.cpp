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
    if (team.isEmpty() || !api || detail.status != ReviewStatus::ready)
        co_return std::nullopt;
    const std::optional<MeetingVersion> pinned = m_state.pinnedVersion();
    if (m_state.liveSource() == LiveSource::None && version && pinned &&
        version->id != pinned->id && version->summaryFile && version->summaryFile->uploadId) {
        const QString token = co_await api->files().downloadToken(detail.uriId);
        if (!api)
            co_return std::nullopt;
        co_return co_await api->files().summaryFile(*version->summaryFile->uploadId,
                                                    version->summaryFile->id, token);
    }
    co_return co_await api->live().getSummary(team, detail.uriId);
}

QCoro::Task<std::optional<LiveSummaryContent>>
MeetingDetailFetch::loadSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    try {
        co_return co_await fetchSummary(std::move(detail), std::move(version));
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> MeetingDetailFetch::loadTranscript(ReviewDetail detail,
                                                     std::optional<MeetingVersion> version)
{
    QPointer<MeetingDetailFetch> self(this);
    MeetingDetailState &s = m_state;
    QPointer<APIClient> api = s.api();
    const Epoch epoch = s.epoch();
    // A newer transcript load (another version chosen meanwhile) wins over this one.
    const quint64 generation = ++m_transcriptGen;
    auto stale = [&] { return !self || !s.current(epoch) || generation != m_transcriptGen; };
    std::optional<ReviewDetailFile> file;
    if (version)
        file = version->transcriptFile;
    else if (s.liveSource() == LiveSource::None)
        file = detail.transcriptFile();

    if (!file || !file->uploadId || !api) {
        if (!s.usingLiveTranscript())
            s.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::noTranscriptText(detail.status));
        co_return false;
    }

    TranscriptFilePayload payload;
    try {
        const QString token = co_await api->files().downloadToken(detail.uriId);
        if (stale() || !api)
            co_return false;
        // A named list: a temporary made in the co_await's own expression is not safe here.
        QList<ReviewTranscriptBlock> layout;
        if (file->metadata && file->metadata->blocks)
            layout = *file->metadata->blocks;
        payload = co_await api->files().transcriptFile(*file->uploadId, file->id, token,
                                                       std::move(layout));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (stale() || describeFailure(failure).isCancelled)
            co_return false;
        if (!s.usingLiveTranscript())
            s.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::loadFailureText(failure));
        co_return false;
    }
    if (stale())
        co_return false;
    // The blocks are grouped on a pool thread; they reach the document only while this load is
    // still the current one.
    std::optional<ReviewFileMetadata> overlay = file->metadata;
    TranscriptDocument::Grouped grouped =
        co_await TranscriptDocument::group(std::move(payload), std::move(overlay));
    if (stale())
        co_return false;

    // The document takes the blocks (or groups again with any edit still waiting to be saved
    // laid over the file); what it shows is the final transcript.
    s.unfollowDocument();
    TranscriptDocument *document = s.document();
    document->setGrouped(std::move(grouped), file->id);
    if (document->groups().isEmpty()) {
        if (!s.usingLiveTranscript()) {
            s.setTranscript({}, false);
            s.setTranscriptState(TranscriptState::Unavailable, u"The transcript is empty."_s);
        }
        co_return false;
    }
    s.setTranscript(document->groups(), true, true);
    s.setTranscriptState(TranscriptState::Ready);
    s.setLiveFallback(s.usingLiveSummary(), false);
    s.setEditingTranscript(false);
    co_return true;
}
