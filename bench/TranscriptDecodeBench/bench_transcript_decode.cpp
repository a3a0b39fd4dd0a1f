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
    constexpr int rounds = 5;
    qint64 parseNs = 0, recordsNs = 0;
    qsizetype segments = 0;
    for (int r = 0; r < rounds + 1; ++r) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const qint64 parsed = timer.nsecsElapsed();
        timer.restart();
        const auto payload = Json::decode<TranscriptFilePayload>(bytes);
        const qint64 decoded = timer.nsecsElapsed();
        segments = payload.segments.size();
        if (r == 0 || doc.isNull())
            continue; // warm-up
        parseNs += parsed;
        recordsNs += decoded;
    }
    const double mb = bytes.size() / 1e6;
    const double mbPerSecond = mb * rounds / (recordsNs / 1e9);
    QTextStream(stdout) << QStringLiteral("transcript decode: %1 MB/s into records (%2 segments, "
                                          "%3 MB), %4x the raw QJsonDocument parse (target < 2x)")
                               .arg(mbPerSecond, 0, 'f', 1)
                               .arg(segments)
                               .arg(mb, 0, 'f', 1)
                               .arg(double(recordsNs) / double(parseNs), 0, 'f', 2)
                        << Qt::endl;
    return segments == 20000 ? 0 : 1;
}
