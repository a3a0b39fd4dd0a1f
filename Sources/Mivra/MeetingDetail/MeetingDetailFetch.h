#pragma once

// The summary and the finished transcript of the version an opened meeting shows, fetched for
// the load, the polls and the actions alike. A transcript download puts the file into the
// meeting's transcript document and shows its groups; a newer download wins over an older one.

#include "MeetingDetail/MeetingDetailState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <utility>

class MeetingDetailFetch : public QObject {
    Q_OBJECT
public:
    // A summary as read: `answered` is false when the request failed (the service saying it has
    // no summary, a 404, is an answer).
    struct SummaryRead {
        std::optional<LiveSummaryContent> summary;
        bool answered = false;
    };
    // How a transcript load ended: shown; read, but there is no final one (no file, or an empty
    // one); or not read (a failed, cancelled or superseded download).
    enum class TranscriptRead { Shown, Missing, Failed };

    explicit MeetingDetailFetch(MeetingDetailState &state, QObject *parent = nullptr);

    // The summary to show for the version; throws on failure. None when the meeting is not
    // ready.
    QCoro::Task<std::optional<LiveSummaryContent>> fetchSummary(ReviewDetail detail,
                                                                std::optional<MeetingVersion> v);
    // The same, with every failure read as none and told apart from an answer.
    QCoro::Task<SummaryRead> readSummary(ReviewDetail detail, std::optional<MeetingVersion> v);
    // Downloads the version's (or the meeting's) finished transcript into the document. A
    // failed download keeps a transcript on screen and leaves its failure to the caller
    // (`takeTranscriptFailure`); with none shown the pane says why.
    QCoro::Task<TranscriptRead> loadTranscript(ReviewDetail detail,
                                               std::optional<MeetingVersion> version);
    // The failure of the last transcript download that kept the transcript shown, once.
    std::exception_ptr takeTranscriptFailure() { return std::exchange(m_transcriptFailure, {}); }

private:
    MeetingDetailState &m_state;
    quint64 m_transcriptGen = 0; // the newest transcript download
    std::exception_ptr m_transcriptFailure;
};
