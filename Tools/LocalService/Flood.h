#pragma once

// The service's flood mode: every answer it sends is inflated on its way out, so a client can be
// tried against lists and texts far longer than real ones. Every list of objects or texts grows
// to `entries` by repeating its own entries (each copy with a fresh "id" and "uriId", or the same
// ones with `repeatIds`), and every text that reads as prose grows to `textCharacters`, both only
// while the answer stays within `budgetBytes`: shallow lists first, each list of a depth an even
// share of what is left, then the texts.

#include <QJsonValue>

namespace LocalService {

struct FloodOptions {
    int entries = 0;        // 0: lists keep their length
    int textCharacters = 0; // 0: texts keep their length
    bool repeatIds = false;
    // The most an answer grows to: what the client reads of one (a test may ask for less).
    qint64 answerBytes = qint64(60) << 20;

    bool isOn() const { return entries > 0 || textCharacters > 0; }
};

// What one event of a stream grows to (the client reads 4 MiB of one; an answer of events repeats
// the whole answer so far in each one).
inline constexpr qint64 floodEventBytes = qint64(1) << 20;

QJsonValue flooded(const QJsonValue &value, const FloodOptions &options, qint64 budgetBytes);

// The data of an event as it goes out in flood mode: JSON inflated, anything else as it is.
QByteArray floodedEventData(const QByteArray &data, const FloodOptions &options);

} // namespace LocalService
