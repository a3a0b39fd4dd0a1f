#pragma once

// Signed 16-bit mono samples (little-endian) as a WAV file: the 44-byte header with the true
// sizes, then the samples.

#include <QByteArray>

#include <functional>

namespace LocalService {

QByteArray wavFile(const QByteArray &pcm, quint32 rate);
// The 44-byte header alone, for `dataBytes` bytes of samples that follow.
QByteArray wavHeader(quint32 dataBytes, quint32 rate);
// Bytes [from, from + length) of the WAV file of `samples` samples at `rate`, each made by
// `sampleAt(n)` only when the range holds it: a recording of any length without its file. A sample
// must depend only on its index, so any range reads the same however the file is read.
QByteArray wavRange(qint64 samples, quint32 rate, const std::function<qint16(qint64)> &sampleAt,
                    qint64 from, qint64 length);
// The size of that file.
constexpr qint64 wavSize(qint64 samples)
{
    return 44 + 2 * samples;
}

} // namespace LocalService
