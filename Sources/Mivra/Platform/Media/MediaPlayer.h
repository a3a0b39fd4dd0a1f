#pragma once

// One media stream played through GStreamer (playbin with scaletempo as its audio filter, so a
// faster speed keeps the pitch). The bus is read on the Qt main loop: every signal arrives on the
// thread that made the player. Only the messages of the current stream count; unload() or a new
// load() makes the old stream's late messages harmless.
//
// Addresses may carry a token in their query: the player never writes an address to a log.

#include <QByteArray>
#include <QObject>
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
    ~MediaPlayer() override; // stops the stream at once

    // Where the sound goes; read by the next load().
    void setOutput(Output output) { m_output = output; }
    // Sends the audio to `tap` instead of an output; read by the next load().
    void setAudioTap(AudioTap tap) { m_tap = std::move(tap); }

    // Opens `url` and prerolls it (paused); emits ready() once it can play, or failed().
    void load(const QUrl &url);
    // Stops and drops the stream; no signal of it arrives afterwards.
    void unload();
    bool isLoaded() const;
    bool isReady() const { return m_ready; }

    // Starts playback at `rate` (1.0 = normal speed).
    void play(double rate);
    void pause();
    bool isPlaying() const { return m_playing; }
    // Moves to `seconds` exactly (a flushing seek); seekFinished() follows once the first buffer
    // at the new position reached the output.
    void seek(double seconds);
    // Changes the speed of a playing stream, keeping the position.
    void setRate(double rate);

    // Seconds; 0 without a stream. The duration is negative while unknown.
    double position() const;
    double duration() const;

Q_SIGNALS:
    void ready();
    void seekFinished();
    void durationChanged();
    void endOfStream();
    // The first failure of a burst (GStreamer reports one failure from several elements); the
    // text is GStreamer's short message, never its debug detail (which holds the address).
    void failed(const QString &message);

private:
    struct Stream;
    void onMessage(void *pipeline, void *message);
    void applyRate(double rate, bool flush);

    std::shared_ptr<Stream> m_stream;
    Output m_output = Output::Speakers;
    AudioTap m_tap;
    double m_rate = 1.0;
    bool m_ready = false;
    bool m_playing = false;
    bool m_seeking = false;
    bool m_failed = false;
};
