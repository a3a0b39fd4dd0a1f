#pragma once

// What the service does with a recorded meeting. While it is recorded, the audio streamed over
// the live socket is recognised (one recogniser per connection, each on its own thread) into the
// live transcript: finished lines, the line under way, speakers and their talk time. Once the
// recording is completed, the meeting moves through "transcribing" (its lines: the live ones, or
// the uploaded WAV decoded when no live session heard it), "analyzing" (the transcript is stored)
// and "ready" (the summary made from what was said is stored), a few seconds per step.
//
// The live transcript is kept in the state under "liveTranscripts", by meeting uri id:
//   {"segments": [{"id", "startMs", "endMs", "speaker", "text"}], "interim": {...}, "speakers":
//    {code: {"name", "color"}}, "spans": [{"name", "start", "end"}], "voicedSeconds": {code:
//    seconds of audio loud enough to be speech}, "audioSeconds", "streaming", "recognized",
//    "updatedAt"}
// Tests and the program choose the options; recognition is off unless asked for.

#include "MeetingSummary.h"
#include "SpeechRecognizer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

namespace LocalService {

class Server;

class Pipeline : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool recognition = false;
        QString modelDir = SpeechRecognizer::defaultModelDir();
        int stepMs = 1500; // the least time each processing step takes
        // Without recognition, a live socket of a meeting that has heard nothing hears the
        // notetaker's sample call at once (its lines, speakers and talk time), so the live
        // transcript and notes have something to show without speech.
        bool scriptedLines = false;
    };

    // A child of `server`.
    explicit Pipeline(Server &server);
    ~Pipeline() override;
    // Stops every recogniser and step at once; what they had not written is lost.
    void shutdown();

    void setOptions(Options options) { m_options = std::move(options); }
    const Options &options() const { return m_options; }
    // Recognition is asked for, built in and its model is present.
    bool recognitionAvailable() const;

    // A live socket of meeting `reviewUriId` opened; the returned id names it in the calls below.
    int openLive(const QString &reviewUriId);
    void liveAudio(int connection, const QByteArray &pcm);
    // A "speaker.events" message: the complete list of spans so far.
    void liveSpeakerEvents(int connection, const QJsonArray &events);
    // "audio.done" or the socket went away: what is queued is still recognised.
    void liveEnded(int connection);

    // The recording of `reviewUriId` was completed: run the steps. A completion while the
    // meeting's steps run already is ignored.
    void complete(const QString &reviewUriId, const QString &uploadUriId, const QString &fileId,
                  const QJsonArray &speakerSpans);
    bool isProcessing(const QString &reviewUriId) const { return m_jobs.contains(reviewUriId); }
    // Runs the steps again for meetings a previous run left in "transcribing" or "analyzing"
    // (their uploaded audio is gone with that run; the lines heard live are kept).
    void resumeUnfinished();

    // The live transcript entry of a meeting (empty when none), and its lines as transcript
    // segments {"id", "start", "end", "text", "speaker"} in seconds.
    QJsonObject liveEntry(const QString &reviewUriId) const;
    static QJsonArray transcriptSegmentsOf(const QJsonObject &liveEntry);
    // The live notes of a meeting made from its live lines; empty when it has none.
    QJsonObject liveSummary(const QString &reviewUriId) const;

Q_SIGNALS:
    // The steps moved meeting `reviewUriId` to `status` ("transcribing", "analyzing", "ready").
    void statusChanged(const QString &reviewUriId, const QString &status);

private:
    struct Connection {
        QString uriId;
        double offset = 0; // seconds of the meeting's audio before this connection
        double fed = 0;    // seconds fed over this connection
        QPointer<SpeechRecognizer> recognizer;
    };
    struct Job;

    void setLiveEntry(const QString &uriId, const QJsonObject &entry);
    void changeLive(const QString &uriId, const std::function<void(QJsonObject &)> &change);
    QString speakerAt(const QJsonObject &entry, double start, double end) const;
    void connectionFinished(int connection);
    // The live lines of a meeting whose completion waited for them go on to the next step.
    void liveLinesReady(const QString &uriId);
    bool hasLiveConnections(const QString &uriId) const;

    void startJob(Job *job);
    void transcribed(const QString &uriId, QList<SpokenLine> lines);
    void finishJob(const QString &uriId);
    std::optional<QJsonObject> review(const QString &uriId) const;
    void setStatus(const QString &uriId, const QString &status);

    Server &m_server;
    Options m_options;
    int m_nextConnection = 1;
    QHash<int, Connection> m_connections;
    QHash<QString, Job *> m_jobs;
    QList<Job *> m_retired; // finished jobs, deleted on the next turn of the event loop
};

} // namespace LocalService
