/*
 * Builds 16-bit mono WAV bytes, either whole from samples in memory or as a byte window whose
 * samples are computed on demand. Both take their header from wavHeader, so windows read
 * separately join into one consistent file.
 */
#include "WavFile.h"

#include <QtEndian>

#include <algorithm>

namespace LocalService {

QByteArray wavFile(const QByteArray &pcm, quint32 rate)
{
    return wavHeader(quint32(pcm.size()), rate) + pcm;
}

QByteArray wavHeader(quint32 dataBytes, quint32 rate)
{
    QByteArray wav("RIFF");
    auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    // The RIFF size counts what follows its own field: the 44 header bytes less the first 8, plus
    // the samples.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1); // integer PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // block align
    u16(16);       // bits per sample
    wav += "data";
    u32(dataBytes);
    return wav;
}

QByteArray wavRange(qint64 samples, quint32 rate, const std::function<qint16(qint64)> &sampleAt,
                    qint64 from, qint64 length)
{
    constexpr qint64 headerBytes = 44;
    const QByteArray header = wavHeader(quint32(samples * 2), rate);
    // Zero-filled, so bytes asked for past the last sample read as 0.
    QByteArray out(length, '\0');
    char *data = out.data();
    const qint64 end = from + length;
    for (qint64 at = from; at < std::min(end, headerBytes); ++at)
        data[at - from] = header.at(at);
    if (end <= headerBytes)
        return out;
    // Rounds down to the sample holding the first byte: from = 47 gives sample 1, at bytes 46 and
    // 47, and the check below drops byte 46.
    const qint64 first = (std::max(from, headerBytes) - headerBytes) / 2;
    const qint64 last = std::min(samples - 1, (end - 1 - headerBytes) / 2);
    for (qint64 n = first; n <= last; ++n) {
        char bytes[2];
        qToLittleEndian(sampleAt(n), bytes);
        for (int b = 0; b < 2; ++b) {
            const qint64 at = headerBytes + 2 * n + b;
            if (at >= from && at < end)
                data[at - from] = bytes[b];
        }
    }
    return out;
}

} // namespace LocalService
