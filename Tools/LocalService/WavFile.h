#pragma once

// Signed 16-bit mono samples (little-endian) as a WAV file: the 44-byte header with the true
// sizes, then the samples.

#include <QByteArray>

namespace LocalService {

QByteArray wavFile(const QByteArray &pcm, quint32 rate);
// The 44-byte header alone, for `dataBytes` bytes of samples that follow.
QByteArray wavHeader(quint32 dataBytes, quint32 rate);

} // namespace LocalService
