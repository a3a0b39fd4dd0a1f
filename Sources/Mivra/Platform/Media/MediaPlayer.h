#pragma once

// One media stream played through GStreamer (playbin with scaletempo as its audio filter, so a
// faster speed keeps the pitch). The bus is read on the Qt main loop: every signal arrives on the
// thread that made the player. Only the messages of the current stream count; unload() or a new
// load() makes the old stream's late messages harmless.
//
// Addresses may carry a token in their query: the player never writes an address to a log, and
// never follows a redirect (an answer sending it elsewhere fails the stream); whoever hands it an
// address checks each hop first.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Output {
        Speakers, // the desktop's sound output (falls back to a silent clocked sink)
        Silent,   // a clocked sink that plays nothing: the position still moves in real time
    };
    // Receives the decoded audio as it would be played (16-bit signed, interleaved), with the
    // stream time of its first sample; called on a streaming thread.
    using AudioTap =
        std::function<void(const QByteArray &pcm, int sampleRate, int channels, double at)>;

    explicit MediaPlayer(QObject *parent = nullptr);

    // Starts loading the media framework (its plugin registry: a fifth of a second) on a worker
    // thread, once per process, so the first player made later does not stop the window for it.
    // A player made before that ends waits for the rest.
    static void prepare();
    // Whether the framework and the player's plugins have finished loading; a player made before
    // then waits for it.
    static bool isPrepared();
    // Calls `then` on `context`'s thread once they have loaded (at once when they have),
    // unless `context` is gone by then; starts the loading if nothing did.
    static void whenPrepared(QObject *context, std::function<void()> then);
    ~MediaPlayer() override; // unload()s

    // Where the sound goes; read by the next load().
    void setOutput(Output output) { m_output = output; }
    // Sends the audio to `tap` instead of an output; read by the next load().
    void setAudioTap(AudioTap tap) { m_tap = std::move(tap); }
    // Keeps the pictures of a video stream for videoFrame() (read by the next load()); without
    // it they are decoded and dropped.
    void setVideoOutput(bool enabled) { m_videoOutput = enabled; }

    // Opens `url` and prerolls it (paused); emits ready() once it can play, or failed().
    void load(const QUrl &url);
    // Drops the stream: no signal, picture or tapped sound of it arrives afterwards, and it
    // stops at once on one of GStreamer's threads (stopping may wait for a network request).
    void unload();
    bool isLoaded() const;
    bool isReady() const { return m_ready; }

    // Starts playback at `rate` (1.0 = normal speed).
    void play(double rate);
    void pause();
    bool isPlaying() const { return m_playing; }
    // Moves to `seconds` exactly (a flushing seek, run off the main thread; a newer seek replaces
    // one not started yet); seekFinished() follows once the first buffer at the newest position
    // reached the output.
    void seek(double seconds);
    // Changes the speed of a playing stream, keeping the position.
    void setRate(double rate);

    // Seconds; 0 without a stream. The duration is negative while unknown.
    double position() const;
    double duration() const;

    // The picture showing now, as 32-bit RGB (QImage::Format_RGB32); null before the first one,
    // for a stream without pictures and without a video output. Sharing it costs no copy.
    QImage videoFrame() const;
    // The size the picture is meant to be seen at: its pixels with their aspect applied (a
    // stream may have non-square pixels). Empty without a picture.
    QSize videoSize() const;

Q_SIGNALS:
    void ready();
    void seekFinished();
    void durationChanged();
    void endOfStream();
    // A new picture is ready in videoFrame(). Pictures that come faster than the main loop takes
    // them are skipped: at most one notice waits at a time.
    void videoFrameChanged();
    // The first failure of a burst (GStreamer reports one failure from several elements); the
    // text is GStreamer's short message, never its debug detail (which holds the address).
    void failed(const QString &message);

private:
    struct Stream;
    void onMessage(void *pipeline, void *message, quint64 seekGeneration);
    void onVideoFrame(void *pipeline);
    void applyRate(double rate);

    std::shared_ptr<Stream> m_stream;
    Output m_output = Output::Speakers;
    AudioTap m_tap;
    bool m_videoOutput = false;
    double m_rate = 1.0;
    bool m_ready = false;
    bool m_playing = false;
    bool m_seeking = false;
    double m_seekTarget = 0; // seconds: where the newest seek goes (or went)
    quint64 m_seekGeneration = 0;
    bool m_failed = false;
};
