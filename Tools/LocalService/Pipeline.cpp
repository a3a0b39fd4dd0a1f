/*
 * Takes a meeting from live or uploaded audio to a stored transcript, summary and "ready" status.
 * Live sockets come in through openLive, liveAudio, liveSpeakerEvents and liveEnded, and build up
 * one live entry per meeting in the server's state. complete then opens a job, which gets its
 * lines from that entry if recognition heard the meeting, else from decoding the uploaded WAV,
 * else goes on with no lines. Both ways meet in transcribed, which moves through "analyzing" to
 * "ready" on timers. Jobs are keyed by meeting and connections by number, so delayed callbacks
 * look them up again and do nothing once they are gone.
 */
#include "Pipeline.h"

#include "MeetingJson.h"
#include "Notetaker.h"
#include "RouteHelpers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>

#include <cmath>

namespace LocalService {

namespace {

const QString kLive = QStringLiteral("liveTranscripts");
constexpr int kBytesPerSecond = 32000; // 16 kHz, 16-bit, mono
constexpr double kMaxDecodedSeconds = 2 * 3600;
constexpr double kSpeechRms = 300; // about -40 dBFS
// Bounds the stored list, which speakerCodeAt walks in full for each line and each loud audio
// block.
constexpr qsizetype kMaxSpans = 10000;

const char *const kColors[] = {"#4F46E5", "#0EA5E9", "#10B981", "#F59E0B", "#EF4444", "#8B5CF6"};

// The index is a name's position in namesOf, so a code has meaning only together with the span
// list it was derived from.
QString codeOf(qsizetype index)
{
    return str("spk_") + QString::number(index);
}

// Speaker spans {"name", "start", "end"} as a client sent them: only well-formed ones count, and
// only so many of them.
QJsonArray wellFormedSpans(const QJsonArray &events)
{
    // The objects are rebuilt from three known fields, so anything else a client adds is not
    // stored. Blank names and spans that end before they start still pass; the readers cope with
    // both, as namesOf skips the former and speakerCodeAt counts no overlap for the latter.
    QJsonArray spans;
    for (const QJsonValue &value : events) {
        const QJsonObject span = value.toObject();
        if (!span.value(str("name")).isString() || !span.value(str("start")).isDouble() ||
            !span.value(str("end")).isDouble())
            continue;
        spans.append(QJsonObject{{str("name"), span.value(str("name")).toString().left(200)},
                                 {str("start"), span.value(str("start"))},
                                 {str("end"), span.value(str("end"))}});
        // The limit counts accepted spans, so malformed ones do not use it up.
        if (spans.size() == kMaxSpans)
            break;
    }
    return spans;
}

// The distinct speaker names of a list of spans {"name", "start", "end"}, in order of appearance.
QStringList namesOf(const QJsonArray &spans)
{
    QStringList names;
    for (const QJsonValue &value : spans) {
        const QString name = value.toObject().value(str("name")).toString().trimmed();
        // Names are compared after trimming, so "Ana" and " Ana " are one speaker. speakerCodeAt
        // has to trim in the same way, or its lookup by name would miss.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// The speaker table for those names; one unnamed speaker when there are none.
QJsonObject speakersOf(const QStringList &names)
{
    QJsonObject speakers;
    const QStringList shown = names.isEmpty() ? QStringList{str("Speaker 1")} : names;
    // Colours repeat after six speakers: index 6 gets the colour of index 0 again.
    for (qsizetype i = 0; i < shown.size(); ++i)
        speakers.insert(codeOf(i),
                        QJsonObject{{str("name"), shown[i]}, {str("color"), str(kColors[i % 6])}});
    return speakers;
}

// The code of the speaker whose spans overlap [start, end] the most (the nearest span when none
// overlaps); "spk_0" without spans.
QString speakerCodeAt(const QJsonArray &spans, double start, double end)
{
    // Overlap is summed per name over all their spans, then the largest sum wins. For a line from
    // 3 to 6 with Ana at 0-4 and Ben at 4-10, Ana gets 1 and Ben 2, so the result is "spk_1".
    const QStringList names = namesOf(spans);
    if (names.isEmpty())
        return codeOf(0);
    QHash<QString, double> overlap;
    QString nearest;
    double nearestGap = 1e300;
    for (const QJsonValue &value : spans) {
        const QJsonObject span = value.toObject();
        const QString name = span.value(str("name")).toString().trimmed();
        if (name.isEmpty())
            continue;
        const double a = span.value(str("start")).toDouble();
        const double b = span.value(str("end")).toDouble();
        // Clamped at zero, since a span elsewhere in the call would otherwise subtract from the
        // time the same speaker did overlap.
        overlap[name] += std::max(0.0, std::min(b, end) - std::max(a, start));
        // The gap is how far the span lies outside the range, and zero when they touch or overlap.
        // A span at 0-4 is 2 seconds from a line at 6-8, because 6 - 4 = 2 while 0 - 8 is
        // negative.
        const double gap = std::max({0.0, a - end, start - b});
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = name;
        }
    }
    QString best = nearest;
    double most = 0;
    // Goes through the names in order of appearance rather than through the hash, whose order is
    // not fixed. With the strict comparison, a tie goes to whoever appeared first.
    for (const QString &name : names)
        if (overlap.value(name) > most) {
            most = overlap.value(name);
            best = name;
        }
    return codeOf(std::max<qsizetype>(0, names.indexOf(best)));
}

qint64 millis(double seconds)
{
    return qint64(std::llround(seconds * 1000));
}

// The notetaker's sample call as if heard at once on a live socket: its lines four seconds each,
// the speakers' spans and talk time.
void hearScript(const QString &uriId, QJsonObject &entry)
{
    constexpr double lineSeconds = 4;
    QJsonArray segments;
    QJsonArray spans;
    QJsonObject voiced;
    QStringList names;
    // The script's own speaker codes are mapped to names first, because codes in a live entry must
    // follow the order of appearance that speakersOf uses.
    const QHash<QString, QString> nameOf{{str("S1"), str("Ana")}, {str("S2"), str("Ben")}};
    double at = 0;
    for (const auto &[speaker, text] : Notetaker::script()) {
        const QString name = nameOf.value(speaker);
        if (!names.contains(name))
            names.append(name);
        const QString code = codeOf(names.indexOf(name));
        segments.append(
            QJsonObject{{str("id"), uriId + str("-l") + QString::number(segments.size())},
                        {str("startMs"), millis(at)},
                        {str("endMs"), millis(at + lineSeconds)},
                        {str("speaker"), code},
                        {str("text"), text}});
        spans.append(
            QJsonObject{{str("name"), name}, {str("start"), at}, {str("end"), at + lineSeconds}});
        voiced.insert(code, voiced.value(code).toDouble() + lineSeconds);
        // Lines lie end to end without pauses, so the third one runs from 8000 to 12000 ms.
        at += lineSeconds;
    }
    entry.insert(str("segments"), segments);
    entry.insert(str("spans"), spans);
    entry.insert(str("speakers"), speakersOf(names));
    entry.insert(str("voicedSeconds"), voiced);
    entry.insert(str("updatedAt"), nowIso());
}

// The PCM of a WAV file when it is 16 kHz mono 16-bit PCM; empty otherwise.
QByteArray pcmOfWav(const QByteArray &wav)
{
    // The RIFF header takes 12 bytes: "RIFF", a size that is not looked at, and "WAVE". The chunks
    // start right after it.
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return {};
    bool formatOk = false;
    qsizetype at = 12;
    // Each chunk has an 8-byte header, a four-letter id and a little-endian size. The loop stops
    // when no whole header is left, so a file without a "data" chunk gives an empty result.
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= wav.size()) {
            const char *f = wav.constData() + body;
            // Format tag 1 is plain PCM, followed by one channel, the sample rate and, at offset
            // 14, the bits per sample. All four must match, since the rest of the code turns byte
            // counts into seconds with kBytesPerSecond and does not resample.
            formatOk = qFromLittleEndian<quint16>(f) == 1 &&
                       qFromLittleEndian<quint16>(f + 2) == 1 &&
                       qFromLittleEndian<quint32>(f + 4) == 16000 &&
                       qFromLittleEndian<quint16>(f + 14) == 16;
        } else if (id == "data") {
            // The format has to be known before the samples, so a "data" chunk that comes ahead of
            // "fmt " is refused as well.
            if (!formatOk)
                return {};
            // A recording cut short may declare more (or 0xFFFFFFFF) than it holds.
            const qsizetype available = wav.size() - body;
            return wav.mid(body, std::min<qsizetype>(qsizetype(size), available));
        }
        // RIFF chunks are padded to an even length that the size leaves out. A 5-byte chunk with
        // its body at 20 is followed by the next header at 26, not 25.
        at = body + qsizetype(size) + (size & 1);
    }
    return {};
}

} // namespace

// What one meeting needs between complete and finishJob. Members are destroyed in reverse order,
// so the decoder goes before `lines`, which its line handler appends to; keep it declared after
// them.
struct Pipeline::Job {
    QString uploadUriId;
    QString fileId;
    QJsonArray spans;        // from the completion
    double audioSeconds = 0; // length of the uploaded recording
    QElapsedTimer started;
    // Set while the job waits for open sockets to finish decoding. liveLinesReady clears it, so
    // only the first of several wake-ups carries the job on.
    bool waitingForLive = false;
    QList<SpokenLine> lines;
    std::unique_ptr<SpeechRecognizer> decoder;
    // Serves in turn as the limit on waiting for live sockets, the delay before the transcript and
    // the delay before the summary. Being owned by the job, it cannot fire after the job is
    // deleted.
    std::unique_ptr<QTimer> timer;
};

Pipeline::Pipeline(Server &server) : QObject(&server), m_server(server) {}

Pipeline::~Pipeline()
{
    shutdown();
}

void Pipeline::shutdown()
{
    // Each container is emptied before its contents are deleted, so a lookup made meanwhile does
    // not find a half-deleted object. It also makes a second call harmless, as when the destructor
    // runs after an explicit shutdown.
    qDeleteAll(std::exchange(m_jobs, {}));
    qDeleteAll(std::exchange(m_retired, {}));
    for (const Connection &c : std::exchange(m_connections, {}))
        delete c.recognizer.data();
}

bool Pipeline::recognitionAvailable() const
{
    return m_options.recognition && SpeechRecognizer::isAvailable(m_options.modelDir);
}

QJsonObject Pipeline::liveEntry(const QString &reviewUriId) const
{
    return m_server.state().value(kLive).toObject().value(reviewUriId).toObject();
}

void Pipeline::setLiveEntry(const QString &uriId, const QJsonObject &entry)
{
    setEntry(m_server, kLive, uriId, entry);
}

// Reads the entry, lets `change` edit the copy and writes it back whole. A meeting without an
// entry starts from an empty object, so the first change creates it. Do not nest calls for one
// meeting: the outer write would undo the inner one.
void Pipeline::changeLive(const QString &uriId, const std::function<void(QJsonObject &)> &change)
{
    QJsonObject entry = liveEntry(uriId);
    change(entry);
    setLiveEntry(uriId, entry);
}

// Live entries keep whole milliseconds while transcripts use seconds, so an endMs of 4500 becomes
// an end of 4.5.
QJsonArray Pipeline::transcriptSegmentsOf(const QJsonObject &liveEntry)
{
    QJsonArray out;
    for (const QJsonValue &value : liveEntry.value(str("segments")).toArray()) {
        const QJsonObject seg = value.toObject();
        out.append(QJsonObject{{str("id"), seg.value(str("id"))},
                               {str("start"), seg.value(str("startMs")).toDouble() / 1000},
                               {str("end"), seg.value(str("endMs")).toDouble() / 1000},
                               {str("text"), seg.value(str("text"))},
                               {str("speaker"), seg.value(str("speaker"))}});
    }
    return out;
}

QJsonObject Pipeline::liveSummary(const QString &reviewUriId) const
{
    const QJsonObject entry = liveEntry(reviewUriId);
    const QJsonObject speakers = entry.value(str("speakers")).toObject();
    QList<SpokenLine> lines;
    for (const QJsonValue &value : transcriptSegmentsOf(entry)) {
        const QJsonObject seg = value.toObject();
        lines.append({seg.value(str("text")).toString(),
                      speakers.value(seg.value(str("speaker")).toString())
                          .toObject()
                          .value(str("name"))
                          .toString(),
                      seg.value(str("start")).toDouble(), seg.value(str("end")).toDouble()});
    }
    // An empty object tells the caller there is nothing to sum up yet. A meeting that is not found
    // still gets a summary from its lines, only with an empty title.
    if (lines.isEmpty())
        return {};
    const std::optional<QJsonObject> found = review(reviewUriId);
    return summaryOf(found ? found->value(str("title")).toString() : QString(), lines);
}

// Registers a socket and returns the number the other live calls take. Several sockets may serve
// one meeting, at once or after each other, and they share its live entry.
int Pipeline::openLive(const QString &reviewUriId)
{
    const int id = m_nextConnection++;
    Connection connection;
    connection.uriId = reviewUriId;
    // Asked once, so that the "recognized" flag and the creation of the recognizer below rest on
    // the same answer.
    const bool recognizing = recognitionAvailable();
    changeLive(reviewUriId, [&](QJsonObject &entry) {
        if (!entry.contains(str("segments"))) {
            entry.insert(str("segments"), QJsonArray());
            entry.insert(str("speakers"), speakersOf({}));
        }
        entry.insert(str("streaming"), true);
        // Once true it stays true, even if a later socket opens without recognition, because
        // complete uses it to decide that the live lines are the transcript.
        entry.insert(str("recognized"), entry.value(str("recognized")).toBool() || recognizing);
        if (!recognizing && m_options.scriptedLines &&
            entry.value(str("segments")).toArray().isEmpty())
            hearScript(reviewUriId, entry);
        // A recognizer counts time from the start of its own socket. If an earlier socket ended at
        // 60 s, a line heard 5 s into this one is stored at 65000 ms.
        connection.offset = entry.value(str("audioSeconds")).toDouble();
    });
    if (recognizing) {
        SpeechRecognizer::Options options;
        options.modelDir = m_options.modelDir;
        auto *recognizer = new SpeechRecognizer(options, this);
        connection.recognizer = recognizer;
        // The handlers capture the number and not the connection, which may have been erased by
        // the time a signal arrives.
        connect(recognizer, &SpeechRecognizer::interim, this,
                [this, id](const QString &text, double start, double end) {
                    const auto it = m_connections.constFind(id);
                    if (it == m_connections.cend())
                        return;
                    const double offset = it->offset;
                    changeLive(it->uriId, [&](QJsonObject &entry) {
                        const QString uri = it->uriId;
                        const qsizetype n = entry.value(str("segments")).toArray().size();
                        // There is one interim line per entry and each update overwrites it. Its
                        // number is the count of finished lines, so "-i3" is followed by a
                        // finished line ending in "-l3".
                        entry.insert(str("interim"),
                                     QJsonObject{{str("id"), uri + str("-i") + QString::number(n)},
                                                 {str("startMs"), millis(offset + start)},
                                                 {str("endMs"), millis(offset + end)},
                                                 {str("speaker"),
                                                  speakerAt(entry, offset + start, offset + end)},
                                                 {str("text"), sentenceOf(text)}});
                    });
                });
        connect(recognizer, &SpeechRecognizer::line, this,
                [this, id](const QString &text, double start, double end) {
                    const auto it = m_connections.constFind(id);
                    if (it == m_connections.cend())
                        return;
                    const double offset = it->offset;
                    changeLive(it->uriId, [&](QJsonObject &entry) {
                        QJsonArray segments = entry.value(str("segments")).toArray();
                        segments.append(QJsonObject{
                            {str("id"), it->uriId + str("-l") + QString::number(segments.size())},
                            {str("startMs"), millis(offset + start)},
                            {str("endMs"), millis(offset + end)},
                            {str("speaker"), speakerAt(entry, offset + start, offset + end)},
                            {str("text"), sentenceOf(text)}});
                        entry.insert(str("segments"), segments);
                        // The finished line takes the place of the interim one; left in, the same
                        // words would show twice.
                        entry.remove(str("interim"));
                        entry.insert(str("updatedAt"), nowIso());
                    });
                });
        connect(recognizer, &SpeechRecognizer::finished, this,
                [this, id] { connectionFinished(id); });
    }
    m_connections.insert(id, connection);
    return id;
}

QString Pipeline::speakerAt(const QJsonObject &entry, double start, double end) const
{
    return speakerCodeAt(entry.value(str("spans")).toArray(), start, end);
}

void Pipeline::liveAudio(int connection, const QByteArray &pcm)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    // Taken before `fed` grows, so `from` and `to` enclose just this block. A block of 3200 bytes
    // covers 0.1 s.
    const double from = it->offset + it->fed;
    it->fed += double(pcm.size()) / kBytesPerSecond;
    if (it->recognizer)
        it->recognizer->feed(pcm);
    // Talk time by level: a block loud enough to be speech counts for the speaker at that time.
    double energy = 0;
    // Two bytes make a sample, so an odd last byte is left out of the level.
    const qsizetype count = pcm.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const double v = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        energy += v * v;
    }
    // Quiet blocks have already been fed to the recognizer and added to `fed` above. Leaving
    // earlier would shift the times of everything after a pause.
    if (count == 0 || std::sqrt(energy / double(count)) < kSpeechRms)
        return;
    const double to = it->offset + it->fed;
    changeLive(it->uriId, [&](QJsonObject &entry) {
        QJsonObject voiced = entry.value(str("voicedSeconds")).toObject();
        const QString code = speakerAt(entry, from, to);
        voiced.insert(code, voiced.value(code).toDouble() + (to - from));
        entry.insert(str("voicedSeconds"), voiced);
    });
}

void Pipeline::liveSpeakerEvents(int connection, const QJsonArray &events)
{
    const auto it = m_connections.constFind(connection);
    if (it == m_connections.cend())
        return;
    const QJsonArray spans = wellFormedSpans(events);
    changeLive(it->uriId, [&](QJsonObject &entry) {
        // The new list replaces the stored one, so a client has to send all its spans each time.
        // Lines already stored keep their codes, which go on naming the same people only while the
        // names come in the same order.
        entry.insert(str("spans"), spans);
        entry.insert(str("speakers"), speakersOf(namesOf(spans)));
    });
}

void Pipeline::liveEnded(int connection)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    const double end = it->offset + it->fed;
    changeLive(it->uriId, [end](QJsonObject &entry) {
        // Sockets of one meeting may overlap, so the larger end is kept; one that closes after
        // less audio must not move the offset of the next socket back.
        entry.insert(str("audioSeconds"),
                     std::max(entry.value(str("audioSeconds")).toDouble(), end));
    });
    if (it->recognizer)
        it->recognizer->finish(); // reports finished() once the queue is decoded
    else
        QTimer::singleShot(0, this, [this, connection] { connectionFinished(connection); });
}

bool Pipeline::hasLiveConnections(const QString &uriId) const
{
    for (const Connection &c : m_connections)
        if (c.uriId == uriId)
            return true;
    return false;
}

// Drops one socket. Only when the meeting has no other left does it clear "streaming" and release
// a waiting job, so lines still being decoded elsewhere are not lost.
void Pipeline::connectionFinished(int connection)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    const QString uriId = it->uriId;
    if (it->recognizer) {
        if (const double dropped = it->recognizer->droppedSeconds(); dropped > 0)
            qWarning("mivra-local-service: recognition fell behind on a live socket of %s; %.1f s "
                     "of audio were not heard",
                     qPrintable(uriId), dropped);
        // Not deleted directly, since this runs inside the recognizer's own finished signal.
        it->recognizer->deleteLater();
    }
    m_connections.erase(it);
    if (hasLiveConnections(uriId))
        return;
    changeLive(uriId, [](QJsonObject &entry) {
        entry.insert(str("streaming"), false);
        entry.remove(str("interim"));
    });
    liveLinesReady(uriId);
}

// Reached from the last socket's end, or from complete when no socket is open. If the sockets end
// before the meeting is completed there is no job yet and nothing happens; complete then calls it
// itself.
void Pipeline::liveLinesReady(const QString &uriId)
{
    Job *job = m_jobs.value(uriId);
    if (!job || !job->waitingForLive)
        return;
    job->waitingForLive = false;
    QList<SpokenLine> lines;
    for (const QJsonValue &value : transcriptSegmentsOf(liveEntry(uriId))) {
        const QJsonObject seg = value.toObject();
        // The speaker stays empty here because transcribed assigns it afresh from the final spans.
        lines.append({seg.value(str("text")).toString(), QString(),
                      seg.value(str("start")).toDouble(), seg.value(str("end")).toDouble()});
    }
    transcribed(uriId, lines);
}

std::optional<QJsonObject> Pipeline::review(const QString &uriId) const
{
    return find(m_server, str("reviews"), str("uriId"), uriId);
}

void Pipeline::setStatus(const QString &uriId, const QString &status)
{
    std::optional<QJsonObject> found = review(uriId);
    if (!found)
        return;
    found->insert(str("status"), status);
    // Stored before the signal goes out, so a listener that reads the meeting finds the new
    // status. An unknown meeting gets neither.
    put(m_server, str("reviews"), *found);
    emit statusChanged(uriId, status);
}

// Starts the job for an uploaded recording and returns without waiting for the result. A repeated
// call while the job is running is ignored.
void Pipeline::complete(const QString &reviewUriId, const QString &uploadUriId,
                        const QString &fileId, const QJsonArray &speakerSpans)
{
    if (m_jobs.contains(reviewUriId))
        return;
    auto *job = new Job;
    job->uploadUriId = uploadUriId;
    job->fileId = fileId;
    job->spans = wellFormedSpans(speakerSpans);
    job->started.start();
    m_jobs.insert(reviewUriId, job);
    // Kept on the meeting so that resumeUnfinished can start the same job again after a restart.
    if (std::optional<QJsonObject> found = review(reviewUriId)) {
        found->insert(str("uploadUriId"), uploadUriId);
        found->insert(str("uploadFileId"), fileId);
        put(m_server, str("reviews"), *found);
    }
    setStatus(reviewUriId, str("transcribing"));

    const QByteArray pcm = pcmOfWav(uploadedFile(m_server, uploadUriId, fileId));
    // Measured on the whole recording, before the cut for decoding: three hours of audio report
    // 10800 s although only the first 7200 s are decoded.
    job->audioSeconds = double(pcm.size()) / kBytesPerSecond;
    const QJsonObject live = liveEntry(reviewUriId);
    if (live.value(str("recognized")).toBool()) {
        // The live lines are the transcript; wait until every live socket's audio is decoded.
        job->waitingForLive = true;
        job->audioSeconds = std::max(job->audioSeconds, live.value(str("audioSeconds")).toDouble());
        if (!hasLiveConnections(reviewUriId)) {
            QTimer::singleShot(0, this, [this, reviewUriId] { liveLinesReady(reviewUriId); });
        } else {
            // A socket the client never closes must not hold the meeting up for good.
            job->timer = std::make_unique<QTimer>();
            job->timer->setSingleShot(true);
            connect(job->timer.get(), &QTimer::timeout, this, [this, reviewUriId] {
                // Looked up again rather than captured, as the job may have moved on or ended in
                // the meantime.
                Job *waiting = m_jobs.value(reviewUriId);
                if (!waiting || !waiting->waitingForLive)
                    return;
                for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
                    if (it->uriId == reviewUriId)
                        liveEnded(it.key());
            });
            job->timer->start(30000);
        }
        return;
    }
    if (!recognitionAvailable() || pcm.isEmpty()) {
        QTimer::singleShot(0, this, [this, reviewUriId] { transcribed(reviewUriId, {}); });
        return;
    }
    // No live session heard this meeting: decode the uploaded recording.
    SpeechRecognizer::Options options;
    options.modelDir = m_options.modelDir;
    const QByteArray decoded = pcm.left(qsizetype(kMaxDecodedSeconds * kBytesPerSecond));
    // The whole recording is queued at once below, so the queue limit is set a second above its
    // length: two hours give 7201.
    options.maxQueuedSeconds = double(decoded.size()) / kBytesPerSecond + 1;
    job->decoder = std::make_unique<SpeechRecognizer>(options);
    connect(job->decoder.get(), &SpeechRecognizer::line, this,
            [job](const QString &text, double start, double end) {
                job->lines.append({sentenceOf(text), QString(), start, end});
            });
    connect(job->decoder.get(), &SpeechRecognizer::finished, this, [this, job, reviewUriId] {
        // Comparing the pointer, not just the meeting, keeps a retired job's decoder from ending a
        // newer job for the same meeting.
        if (m_jobs.value(reviewUriId) == job)
            transcribed(reviewUriId, job->lines);
    });
    // A whole number of seconds is an even number of bytes, so no 16-bit sample is split between
    // two slices. A recording of 25 s goes in as 10, 10 and 5.
    constexpr qsizetype slice = 10 * kBytesPerSecond;
    for (qsizetype at = 0; at < decoded.size(); at += slice)
        job->decoder->feed(decoded.mid(at, slice));
    job->decoder->finish();
}

// Jobs exist only in memory, so a meeting left in either status is run again from the start, and
// one in "analyzing" goes back to "transcribing". Meetings that never got an upload are passed
// over.
void Pipeline::resumeUnfinished()
{
    for (const QJsonValue &value : list(m_server, str("reviews"))) {
        const QJsonObject r = value.toObject();
        const QString status = r.value(str("status")).toString();
        if ((status == str("transcribing") || status == str("analyzing")) &&
            r.contains(str("uploadUriId")))
            complete(
                r.value(str("uriId")).toString(), r.value(str("uploadUriId")).toString(),
                r.value(str("uploadFileId")).toString(),
                find(m_server, str("uploads"), str("uriId"), r.value(str("uploadUriId")).toString())
                    .value_or(QJsonObject())
                    .value(str("speakers"))
                    .toArray());
    }
}

void Pipeline::transcribed(const QString &uriId, QList<SpokenLine> lines)
{
    Job *job = m_jobs.value(uriId);
    if (!job)
        return;
    // Time already spent decoding or waiting counts towards the step. With a stepMs of 1500, 400
    // ms of work leaves 1100 to wait, and 2000 ms leaves none.
    const qint64 wait = std::max<qint64>(0, m_options.stepMs - job->started.elapsed());
    job->timer = std::make_unique<QTimer>();
    job->timer->setSingleShot(true);
    connect(job->timer.get(), &QTimer::timeout, this, [this, uriId, lines]() mutable {
        Job *job = m_jobs.value(uriId);
        if (!job)
            return;
        const std::optional<QJsonObject> found = review(uriId);
        // Checked when the timer fires, not when it is set, so a meeting deleted during the wait
        // gets no transcript.
        if (!found || found->value(str("status")).toString() == str("deleted")) {
            finishJob(uriId);
            return;
        }
        // Speakers: the recorder's spans from the completion, else those the live socket sent.
        QJsonArray spans = job->spans;
        if (namesOf(spans).isEmpty())
            spans = liveEntry(uriId).value(str("spans")).toArray();
        const QJsonObject speakers = speakersOf(namesOf(spans));
        QJsonArray segments;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            SpokenLine &line = lines[i];
            const QString code = speakerCodeAt(spans, line.start, line.end);
            // Written back into the captured lines, which is why the lambda is mutable. The copy
            // taken by the next step then carries the names into the summary.
            line.speaker = speakers.value(code).toObject().value(str("name")).toString();
            segments.append(QJsonObject{
                {str("id"), uriId + str("-s") + QString::number(i).rightJustified(2, u'0')},
                {str("start"), line.start},
                {str("end"), line.end},
                {str("text"), line.text},
                {str("speaker"), code}});
        }
        setEntry(m_server, str("transcripts"), uriId,
                 QJsonObject{{str("segments"), segments}, {str("speakers"), speakers}});
        setStatus(uriId, str("analyzing"));

        // The same timer is used again for the next step. Without this, its next timeout would
        // also run the transcript step a second time.
        job->timer->disconnect(this);
        connect(job->timer.get(), &QTimer::timeout, this, [this, uriId, lines] {
            Job *job = m_jobs.value(uriId);
            std::optional<QJsonObject> found = review(uriId);
            if (!job || !found || found->value(str("status")).toString() == str("deleted")) {
                finishJob(uriId);
                return;
            }
            const QJsonObject summary = summaryOf(found->value(str("title")).toString(), lines);
            setEntry(m_server, str("summaries"), uriId, summary);
            found->insert(str("overview"), summary.value(str("overview")));
            found->insert(str("summaryLines"), summaryLinesOf(summary));
            // Set on the object instead of through setStatus, so that the overview, captures and
            // status are stored in a single put and "ready" is not visible without them.
            found->insert(str("status"), str("ready"));
            // A meeting that already has captures keeps them; only one without gets an entry made
            // from the upload. The start is the upload's own, or the meeting's "callAt" if that is
            // missing.
            if (found->value(str("captures")).toArray().isEmpty()) {
                const QString startedAt =
                    find(m_server, str("uploads"), str("uriId"), job->uploadUriId)
                        .value_or(QJsonObject())
                        .value(str("startedAt"))
                        .toString(found->value(str("callAt")).toString());
                const QDateTime began = QDateTime::fromString(startedAt, Qt::ISODateWithMs);
                QJsonObject capture{
                    {str("id"), str("cap_") + uriId},
                    {str("source"), found->value(str("recordedVia")).toString(str("macos"))},
                    {str("status"), str("recorded")},
                    {str("isPrimary"), true},
                    {str("startedAt"), startedAt},
                    {str("durationSeconds"), qRound(job->audioSeconds)},
                    {str("userId"), found->value(str("ownerId"))},
                    {str("recordingFileId"), recordingFileIdOf(*found)}};
                // Without a readable start there is no "endedAt" at all. For a start at 10:00:00
                // and 90.5 s of audio the end is 10:01:30.500, while durationSeconds is rounded to
                // 91.
                if (began.isValid())
                    capture.insert(
                        str("endedAt"),
                        began.addMSecs(millis(job->audioSeconds)).toString(Qt::ISODateWithMs));
                found->insert(str("captures"), QJsonArray{capture});
            }
            put(m_server, str("reviews"), *found);
            // The job is removed before the signal, so a listener that calls complete for this
            // meeting again is not turned away.
            finishJob(uriId);
            emit statusChanged(uriId, str("ready"));
        });
        job->timer->start(m_options.stepMs);
    });
    job->timer->start(int(wait));
}

// Takes the job out of the table at once, so lookups miss it from here on, but deletes it only on
// the next turn of the event loop. A meeting without a job is fine.
void Pipeline::finishJob(const QString &uriId)
{
    Job *job = m_jobs.take(uriId);
    if (!job)
        return;
    // The job's timer may be the one whose signal runs now.
    m_retired.append(job);
    // Empties the whole list, so when several jobs end in one turn the first call deletes them all
    // and the later ones find nothing.
    QTimer::singleShot(0, this, [this] { qDeleteAll(std::exchange(m_retired, {})); });
}

} // namespace LocalService
