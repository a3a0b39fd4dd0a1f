/*
 * Turns 16-bit samples at 16000 a second into interim and final text on a worker thread. feed()
 * queues audio up to a limit, run() decodes it in 100 ms slices and cuts it into utterances, and
 * results return as queued calls to the object's own thread. finish() lets the queue run empty
 * before finished() is emitted, while the destructor drops what is left. The queue, its byte
 * counts and the ending flag are shared under one mutex, with a condition variable to wake the
 * worker.
 */
#include "SpeechRecognizer.h"

#include "Platform/Speech/SphinxDecoder.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace LocalService {

namespace {

constexpr int kRate = 16000;
constexpr int kSlice = 1600; // 100 ms: the pace at which pauses are noticed

} // namespace

QString SpeechRecognizer::defaultModelDir()
{
    return SphinxDecoder::defaultModelDir();
}

bool SpeechRecognizer::isAvailable(const QString &modelDir)
{
    return SphinxDecoder::isAvailable(modelDir);
}

SpeechRecognizer::SpeechRecognizer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    // Without a model no thread starts; feed() and finish() read this from m_worker.joinable().
    if (isAvailable(m_options.modelDir))
        m_worker = std::thread([this] { run(); });
}

SpeechRecognizer::~SpeechRecognizer()
{
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // The worker uses this object's members, so it has to end before they are destroyed.
    if (m_worker.joinable())
        m_worker.join();
}

void SpeechRecognizer::feed(const QByteArray &pcm)
{
    if (!m_worker.joinable() || pcm.size() < 2)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_ending)
            return;
        // Two bytes per sample: a limit of 10 seconds is 10 * 16000 * 2 = 320000 bytes. A chunk
        // that would pass it is refused whole and counted as dropped.
        const qsizetype cap = qsizetype(m_options.maxQueuedSeconds * kRate * 2);
        if (m_queuedBytes + pcm.size() > cap) {
            m_droppedBytes += pcm.size();
            return;
        }
        // Cuts an odd last byte, so 5 bytes become 4; each chunk has to hold whole samples because
        // it is decoded on its own.
        m_queue.push_back(pcm.left(pcm.size() & ~qsizetype(1)));
        m_queuedBytes += m_queue.back().size();
    }
    m_wake.notify_one();
}

void SpeechRecognizer::finish()
{
    if (!m_worker.joinable()) {
        // Nothing to decode: report the end on the next turn of the event loop, like a worker
        // would.
        if (!m_ending) {
            m_ending = true;
            QMetaObject::invokeMethod(
                this, [this] { markFinished(); }, Qt::QueuedConnection);
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
}

double SpeechRecognizer::droppedSeconds() const
{
    std::lock_guard lock(m_mutex);
    // 32000 dropped bytes make one second.
    return double(m_droppedBytes) / (2.0 * kRate);
}

void SpeechRecognizer::markFinished()
{
    // Keeps finished() to one emission.
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished();
}

void SpeechRecognizer::run()
{
    // Every report is delivered on the recogniser's own thread; one queued after the recogniser
    // is gone is dropped with it.
    auto post = [this](auto call) { QMetaObject::invokeMethod(this, call, Qt::QueuedConnection); };
    SphinxDecoder::Options options;
    options.modelDir = m_options.modelDir;
    SphinxDecoder decoder(options);
    if (decoder.isValid())
        decoder.startUtterance();
    const qint64 maxUtterance = qint64(m_options.maxUtteranceSeconds * kRate);
    qint64 fed = 0;     // samples decoded so far
    qint64 lastEnd = 0; // where the last utterance ended
    qint64 start = -1;  // where the utterance under way began; -1: none
    QString lastInterim;
    auto endUtterance = [&] {
        const QString text = decoder.endUtterance();
        if (!text.isEmpty()) {
            // Positions are counted in samples from the first decoded one, so dropped audio does
            // not move them forward.
            const double from = double(std::max<qint64>(start, 0)) / kRate;
            const double to = double(fed) / kRate;
            // The values are captured by copy, since the call runs later on another thread.
            post([this, text, from, to] { Q_EMIT line(text, from, to); });
        }
        lastEnd = fed;
        start = -1;
        lastInterim.clear();
        decoder.startUtterance();
    };
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock lock(m_mutex);
            // Stopping is checked first and gives up queued audio; ending alone leaves the loop
            // only once the queue is empty.
            m_wake.wait(lock, [this] { return m_stopping || m_ending || !m_queue.empty(); });
            if (m_stopping)
                return;
            if (m_queue.empty())
                break; // ending and everything decoded
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= chunk.size();
        }
        // With an unusable decoder the queue is still emptied, so finish() leads to finished() all
        // the same.
        if (!decoder.isValid())
            continue;
        const auto *samples = reinterpret_cast<const qint16 *>(chunk.constData());
        const size_t total = size_t(chunk.size() / 2);
        std::vector<qint16> slice(kSlice);
        // Testing for a stop at each slice spares the destructor from waiting for a whole long
        // chunk.
        for (size_t at = 0; at < total && !m_stopping; at += kSlice) {
            const size_t n = std::min<size_t>(kSlice, total - at);
            // The bytes are little-endian on the wire; copy them out aligned.
            for (size_t i = 0; i < n; ++i) {
                const auto *b = reinterpret_cast<const uchar *>(samples + at + i);
                // Low byte first: 0x34, 0x12 gives 0x1234.
                slice[i] = qint16(quint16(b[0]) | quint16(b[1]) << 8);
            }
            decoder.process(slice.data(), n);
            fed += qint64(n);
            const bool speaking = decoder.inSpeech();
            // Speech is noticed late, so the start is set 0.3 s before this slice but not before
            // the last utterance's end. With fed = 16000, n = 1600 and lastEnd = 0 it is 16000 -
            // 1600 - 4800 = 9600, or 0.6 s.
            if (speaking && start < 0)
                start = std::max(lastEnd, fed - qint64(n) - kRate * 3 / 10);
            if (start < 0)
                continue;
            // A pause ends the utterance, and so does excessive length, so unbroken speech still
            // yields lines.
            if (!speaking || fed - start > maxUtterance) {
                endUtterance();
                continue;
            }
            const QString text = decoder.hypothesis();
            if (!text.isEmpty() && text != lastInterim) {
                lastInterim = text;
                const double from = double(start) / kRate;
                const double to = double(fed) / kRate;
                post([this, text, from, to] { Q_EMIT interim(text, from, to); });
            }
        }
    }
    // Audio may end in mid-speech; this last line is posted before finished(), and queued calls
    // keep their order.
    if (decoder.isValid() && start >= 0)
        endUtterance();
    post([this] { markFinished(); });
}

QString sentenceOf(const QString &words)
{
    QString text = words.simplified();
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    // The recogniser's "i" and "i'm" are the pronoun.
    text.replace(QStringLiteral(" i "), QStringLiteral(" I "));
    text.replace(QStringLiteral(" i'"), QStringLiteral(" I'"));
    // A closing "i" has no space after it, so the replacements above miss it.
    if (text.endsWith(QStringLiteral(" i")))
        text[text.size() - 1] = u'I';
    return text + u'.';
}

} // namespace LocalService
