#pragma once

// The program's own listener for spoken questions: a keyword search hears the wake phrase ("hey
// mivra", "okay mivra") and the stop phrases ("mivra stop", "mivra cancel", "mivra never mind");
// after a wake the speech segment it began in is fed again to the language-model search of the
// same decoder, which follows the question until the speaker pauses (or 15 s), and then goes back
// to listening for the wake phrase. The decoder runs on a worker thread behind a queue (a
// question's last pass can take a third of a second); the signals arrive on the thread the
// recogniser lives on. Audio is 16 kHz mono; what waits beyond 10 s is dropped.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class WakeRecognizer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString modelDir;
        double wakeThreshold = 1e-20;
        double okayThreshold = 1e-10;
        double stopThreshold = 1e-10;
        double maxQuestionSeconds = 15;
        // Names the questions may hold (the people of the call).
        QStringList hints;
        // A model of the meeting's language (empty: none): a second decoder follows each
        // question in it, fed the same audio from the same moment.
        QString questionModelDir;
    };
    static Options defaultOptions();
    // Whether the decoder and its model are there.
    static bool isAvailable();

    explicit WakeRecognizer(Options options = defaultOptions(), QObject *parent = nullptr);
    ~WakeRecognizer() override;

    // Any thread: 16 kHz mono samples in -1…1.
    void feed(const float *samples, size_t count);
    void feed(const std::vector<float> &samples) { feed(samples.data(), samples.size()); }
    // Any thread: the question being followed is dropped; listening for the wake phrase again.
    void restart();
    // Any thread: while listening for the wake phrase, its utterance starts afresh (what it
    // spotted so far is let go, so a long call keeps the decoder small); a question being
    // followed is left alone.
    void renew();
    // Seconds of audio decoded so far (worker's count, any thread).
    double decodedSeconds() const { return m_decodedSamples.load() / 16000.0; }
    // The decoder loads on the worker shortly after construction: `isValid` is known (and
    // `loaded` emitted) once `isLoaded`.
    bool isValid() const { return m_valid.load(); }
    bool isLoaded() const { return m_loaded.load(); }
    // Whether the decoder of the meeting's language loaded too (known once `isLoaded`).
    bool hasQuestionLane() const { return m_questionLane.load(); }

Q_SIGNALS:
    // The decoder loaded (`ok`: it listens) or could not.
    void loaded(bool ok);
    // The wake phrase ended about `atSeconds` into the audio fed.
    void woke(double atSeconds);
    // The question so far, without the wake phrase (provisional: the last words change), and as
    // the decoder of the meeting's language hears it (its words from a quarter of a second before
    // the wake phrase ended; empty without that decoder).
    void interim(const QString &text, const QString &inLanguage);
    // The finished question, without the wake phrase (may be empty), and as the decoder of the
    // meeting's language heard it.
    void question(const QString &text, const QString &inLanguage);
    // "mivra stop", "mivra cancel" or "mivra never mind".
    void stopped();

private:
    void run();

    const Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<qint16>> m_queue;
    size_t m_queued = 0;
    std::vector<qint16> m_pending; // less than one block, waiting for more
    bool m_restart = false;
    bool m_renew = false;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_valid = false;
    std::atomic<bool> m_loaded = false;
    std::atomic<bool> m_questionLane = false;
    std::atomic<qint64> m_decodedSamples = 0;
    std::thread m_worker;
};
