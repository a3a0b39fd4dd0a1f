#pragma once

// Speech to text for the stand-in service: 16 kHz mono signed 16-bit PCM in, recognised lines
// out. Each recogniser owns one worker thread with its own decoder, so a slow decode never holds
// up the service's event loop; the signals arrive on the thread the recogniser lives on. Built
// with pocketsphinx when the build found it, and used only when its model is on disk; otherwise
// `isAvailable` says no and a recogniser yields no lines at all (it still reports `finished`).

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace LocalService {

class SpeechRecognizer : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The folder holding "en-us/", "en-us.lm.bin" and "cmudict-en-us.dict".
        QString modelDir = defaultModelDir();
        // Audio waiting for the worker beyond this is dropped (the newest is lost), so a decoder
        // that falls behind cannot grow memory without bound.
        double maxQueuedSeconds = 120;
        // An utterance is cut after this long even without a pause: the decoder's memory grows
        // with the length of an utterance.
        double maxUtteranceSeconds = 15;
    };

    static QString defaultModelDir();
    // Whether this build has a recogniser and its model files exist under `modelDir`.
    static bool isAvailable(const QString &modelDir);

    explicit SpeechRecognizer(Options options, QObject *parent = nullptr);
    SpeechRecognizer() : SpeechRecognizer(Options()) {}
    // Stops the worker at once; lines still being decoded are dropped.
    ~SpeechRecognizer() override;

    // Queues PCM (little-endian signed 16-bit, 16 kHz, mono; an odd last byte is ignored).
    void feed(const QByteArray &pcm);
    // No more audio: the worker decodes what is queued, reports the last line and then finished().
    void finish();

    // Seconds of audio dropped because the queue was full.
    double droppedSeconds() const;

Q_SIGNALS:
    // The words heard so far in the utterance under way, with its start and the current end.
    void interim(const QString &text, double startSeconds, double endSeconds);
    // A finished utterance: its text (never empty) and its times in seconds of fed audio.
    void line(const QString &text, double startSeconds, double endSeconds);
    // Everything fed has been decoded (or the recogniser is unavailable).
    void finished();

private:
    void run();
    void markFinished();

    const Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;
    qsizetype m_queuedBytes = 0;
    qint64 m_droppedBytes = 0;
    bool m_ending = false;                // finish() was called
    std::atomic<bool> m_stopping = false; // the destructor runs
    bool m_finished = false;              // main thread only
    std::thread m_worker;
};

// Turns a recogniser's lower-case words into a sentence: a capital first letter and a full stop.
QString sentenceOf(const QString &words);

} // namespace LocalService
