#include "SpeechRecognizer.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <vector>

#ifdef MIVRA_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#endif

namespace LocalService {

namespace {

constexpr int kRate = 16000;
constexpr int kSlice = 1600; // 100 ms: the pace at which pauses are noticed

#ifdef MIVRA_HAVE_POCKETSPHINX
// One decoder for one thread. The library's log goes nowhere (it writes pages of it otherwise).
class Decoder {
public:
    explicit Decoder(const QString &modelDir)
    {
        static std::once_flag quiet;
        std::call_once(quiet, [] { err_set_logfp(nullptr); });
        const QByteArray hmm = (modelDir + QStringLiteral("/en-us")).toLocal8Bit();
        const QByteArray lm = (modelDir + QStringLiteral("/en-us.lm.bin")).toLocal8Bit();
        const QByteArray dict = (modelDir + QStringLiteral("/cmudict-en-us.dict")).toLocal8Bit();
        m_config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                               lm.constData(), "-dict", dict.constData(), nullptr);
        if (m_config)
            m_decoder = ps_init(m_config);
    }
    ~Decoder()
    {
        if (m_decoder)
            ps_free(m_decoder);
        if (m_config)
            cmd_ln_free_r(m_config);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    bool isValid() const { return m_decoder != nullptr; }
    void start() { ps_start_utt(m_decoder); }
    void process(const qint16 *samples, size_t count)
    {
        ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
    }
    bool inSpeech() { return ps_get_in_speech(m_decoder) != 0; }
    QString hypothesis()
    {
        const char *text = ps_get_hyp(m_decoder, nullptr);
        return text ? QString::fromUtf8(text).simplified() : QString();
    }
    // Ends the utterance and returns its final text.
    QString end()
    {
        ps_end_utt(m_decoder);
        return hypothesis();
    }

private:
    cmd_ln_t *m_config = nullptr;
    ps_decoder_t *m_decoder = nullptr;
};
#endif

} // namespace

QString SpeechRecognizer::defaultModelDir()
{
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

bool SpeechRecognizer::isAvailable(const QString &modelDir)
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    return QFileInfo(modelDir + QStringLiteral("/en-us")).isDir() &&
           QFileInfo(modelDir + QStringLiteral("/en-us.lm.bin")).isFile() &&
           QFileInfo(modelDir + QStringLiteral("/cmudict-en-us.dict")).isFile();
#else
    Q_UNUSED(modelDir);
    return false;
#endif
}

SpeechRecognizer::SpeechRecognizer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    if (isAvailable(m_options.modelDir))
        m_worker = std::thread([this] { run(); });
}

SpeechRecognizer::~SpeechRecognizer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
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
        const qsizetype cap = qsizetype(m_options.maxQueuedSeconds * kRate * 2);
        if (m_queuedBytes + pcm.size() > cap) {
            m_droppedBytes += pcm.size();
            return;
        }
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
    return double(m_droppedBytes) / (2.0 * kRate);
}

void SpeechRecognizer::markFinished()
{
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
#ifdef MIVRA_HAVE_POCKETSPHINX
    Decoder decoder(m_options.modelDir);
    if (decoder.isValid())
        decoder.start();
    const qint64 maxUtterance = qint64(m_options.maxUtteranceSeconds * kRate);
    qint64 fed = 0;     // samples decoded so far
    qint64 lastEnd = 0; // where the last utterance ended
    qint64 start = -1;  // where the utterance under way began; -1: none
    QString lastInterim;
    auto endUtterance = [&] {
        const QString text = decoder.end();
        if (!text.isEmpty()) {
            const double from = double(std::max<qint64>(start, 0)) / kRate;
            const double to = double(fed) / kRate;
            post([this, text, from, to] { Q_EMIT line(text, from, to); });
        }
        lastEnd = fed;
        start = -1;
        lastInterim.clear();
        decoder.start();
    };
#endif
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_ending || !m_queue.empty(); });
            if (m_stopping)
                return;
            if (m_queue.empty())
                break; // ending and everything decoded
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= chunk.size();
        }
#ifdef MIVRA_HAVE_POCKETSPHINX
        if (!decoder.isValid())
            continue;
        const auto *samples = reinterpret_cast<const qint16 *>(chunk.constData());
        const size_t total = size_t(chunk.size() / 2);
        std::vector<qint16> slice(kSlice);
        for (size_t at = 0; at < total && !m_stopping; at += kSlice) {
            const size_t n = std::min<size_t>(kSlice, total - at);
            // The bytes are little-endian on the wire; copy them out aligned.
            for (size_t i = 0; i < n; ++i) {
                const auto *b = reinterpret_cast<const uchar *>(samples + at + i);
                slice[i] = qint16(quint16(b[0]) | quint16(b[1]) << 8);
            }
            decoder.process(slice.data(), n);
            fed += qint64(n);
            const bool speaking = decoder.inSpeech();
            if (speaking && start < 0)
                start = std::max(lastEnd, fed - qint64(n) - kRate * 3 / 10);
            if (start < 0)
                continue;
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
#endif
    }
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (decoder.isValid() && start >= 0)
        endUtterance();
#endif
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
    if (text.endsWith(QStringLiteral(" i")))
        text[text.size() - 1] = u'I';
    return text + u'.';
}

} // namespace LocalService
