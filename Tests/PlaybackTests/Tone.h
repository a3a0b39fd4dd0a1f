#pragma once

// Test recordings made on the spot: a sine tone as a 16-bit mono WAV file, and the strongest
// frequency of 16-bit audio.

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace PlaybackTestSupport {

inline QByteArray toneWav(double seconds, double frequency = 440, int rate = 16000)
{
    const qint64 samples = qint64(seconds * rate);
    QByteArray wav(44 + samples * 2, Qt::Uninitialized);
    char *p = wav.data();
    auto u32 = [&p](quint32 v) {
        qToLittleEndian(v, p);
        p += 4;
    };
    auto u16 = [&p](quint16 v) {
        qToLittleEndian(v, p);
        p += 2;
    };
    memcpy(p, "RIFF", 4);
    p += 4;
    u32(quint32(36 + samples * 2));
    memcpy(p, "WAVEfmt ", 8);
    p += 8;
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    memcpy(p, "data", 4);
    p += 4;
    u32(quint32(samples * 2));
    for (qint64 i = 0; i < samples; ++i)
        u16(quint16(qint16(8000 * std::sin(2 * M_PI * frequency * double(i) / rate))));
    return wav;
}

// The frequency between `low` and `high` (1 Hz steps) where the first channel of interleaved
// 16-bit audio has the most energy.
inline double dominantFrequency(const QByteArray &pcm, int rate, int channels, double low = 200,
                                double high = 1200)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype n = pcm.size() / 2 / channels;
    double best = 0;
    double bestPower = -1;
    for (double f = low; f <= high; f += 1) {
        // Goertzel at f.
        const double w = 2 * M_PI * f / rate;
        const double c = 2 * std::cos(w);
        double s1 = 0;
        double s2 = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const double s0 = s[i * channels] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

} // namespace PlaybackTestSupport
