#include "WavFile.h"

#include <QtEndian>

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

} // namespace LocalService
