// Decoding a three-hour meeting's transcript file (about 20,000 segments with word timings) into
// records, against parsing the same bytes with QJsonDocument alone. Target: the records cost less
// than twice the raw parse.

#include "API/Models/Envelope.h"
#include "API/Models/Transcript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTextStream>
#include <limits>

static QByteArray generateTranscript(int segments)
{
    static const char *const words[] = {"we",      "should", "ship",    "the",    "release",
                                        "on",      "friday", "budget",  "review", "customer",
                                        "pricing", "next",   "quarter", "plan",   "agreed"};
    QRandomGenerator rng(42);
    QByteArray out = "{\"segments\":[";
    double t = 0;
    for (int i = 0; i < segments; ++i) {
        const int count = 8 + int(rng.bounded(12));
        QByteArray text, wordList;
        double w = t;
        for (int k = 0; k < count; ++k) {
            const char *word = words[rng.bounded(int(std::size(words)))];
            text += (k ? " " : "") + QByteArray(word);
            wordList += (k ? "," : "") + QByteArray("{\"text\":\"") + word +
                        "\",\"start\":" + QByteArray::number(w, 'f', 2) +
                        ",\"end\":" + QByteArray::number(w + 0.25, 'f', 2) + "}";
            w += 0.3;
        }
        out += (i ? "," : "") + QByteArray("{\"id\":\"seg-") + QByteArray::number(i) +
               "\",\"start\":" + QByteArray::number(t, 'f', 2) +
               ",\"end\":" + QByteArray::number(w, 'f', 2) + ",\"speaker\":\"S" +
               QByteArray::number(rng.bounded(6)) + "\",\"text\":\"" + text + "\",\"words\":[" +
               wordList + "]}";
        t = w + 0.2;
    }
    return out + "]}";
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray bytes = generateTranscript(20000);
    // The fastest of several rounds of each, so other work on the machine weighs less.
    constexpr int rounds = 7;
    qint64 parseNs = std::numeric_limits<qint64>::max(), recordsNs = parseNs;
    qsizetype segments = 0;
    // Each side is timed from the bytes to its result and back to nothing: the raw parse frees
    // its document, the records free the document they were read from and then themselves.
    for (int r = 0; r < rounds + 1; ++r) {
        QElapsedTimer timer;
        timer.start();
        bool parsedOk = false;
        {
            const QJsonDocument doc = QJsonDocument::fromJson(bytes);
            parsedOk = doc.isObject();
        }
        const qint64 parsed = timer.nsecsElapsed();
        timer.restart();
        {
            const auto payload = Json::decode<TranscriptFilePayload>(bytes);
            segments = payload.segments.size();
        }
        const qint64 decoded = timer.nsecsElapsed();
        if (r == 0 || !parsedOk)
            continue; // warm-up
        parseNs = std::min(parseNs, parsed);
        recordsNs = std::min(recordsNs, decoded);
    }
    const double mb = bytes.size() / 1e6;
    const double mbPerSecond = mb / (recordsNs / 1e9);
    QTextStream(stdout) << QStringLiteral("transcript decode: %1 MB/s into records (%2 segments, "
                                          "%3 MB), %4x the raw QJsonDocument parse (target < 2x)")
                               .arg(mbPerSecond, 0, 'f', 1)
                               .arg(segments)
                               .arg(mb, 0, 'f', 1)
                               .arg(double(recordsNs) / double(parseNs), 0, 'f', 2)
                        << Qt::endl;
    return segments == 20000 ? 0 : 1;
}
