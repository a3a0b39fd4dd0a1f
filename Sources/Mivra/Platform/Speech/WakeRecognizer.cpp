#include "WakeRecognizer.h"

#include "Platform/Speech/SphinxDecoder.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kRate = 16000;
constexpr size_t kBlock = 1600;           // 100 ms
constexpr size_t kMaxQueued = kRate * 10; // 10 s
constexpr size_t kRing = kRate * 10;      // what a wake can look back on
constexpr size_t kLookBack = kRate * 6;   // at most this much is fed again

const QString kWake = QStringLiteral("wake");

// The question's words: after the last "mivra", else those that began after the spot (a quarter
// of a second before it, as the spot comes a moment after the phrase ended).
QString questionOf(const QList<SphinxDecoder::Word> &words, double segmentStart, double wokeAt)
{
    qsizetype first = 0;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (words[i].text == QLatin1String("mivra"))
            first = i + 1;
    if (first == 0)
        while (first < words.size() &&
               segmentStart + words[first].startFrame / 100.0 < wokeAt - 0.25)
            ++first;
    QStringList out;
    for (qsizetype i = first; i < words.size(); ++i)
        out << words[i].text;
    return out.join(u' ');
}

// The interim text after its wake phrase.
QString afterWake(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QLatin1String("mivra"));
    return at < 0 ? text : text.mid(at + 5).trimmed();
}

} // namespace

WakeRecognizer::Options WakeRecognizer::defaultOptions()
{
    Options options;
    options.modelDir = SphinxDecoder::defaultModelDir();
    return options;
}

bool WakeRecognizer::isAvailable()
{
    return SphinxDecoder::isAvailable();
}

WakeRecognizer::WakeRecognizer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    m_worker = std::thread([this] { run(); });
}

WakeRecognizer::~WakeRecognizer()
{
    m_stopping = true;
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void WakeRecognizer::feed(const float *samples, size_t count)
{
    std::lock_guard guard(m_mutex);
    for (size_t i = 0; i < count; ++i)
        m_pending.push_back(qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767)));
    while (m_pending.size() >= kBlock) {
        if (m_queued + kBlock > kMaxQueued) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + kBlock); // behind: drop
            continue;
        }
        m_queue.emplace_back(m_pending.begin(), m_pending.begin() + kBlock);
        m_pending.erase(m_pending.begin(), m_pending.begin() + kBlock);
        m_queued += kBlock;
    }
    m_wake.notify_one();
}

void WakeRecognizer::restart()
{
    std::lock_guard guard(m_mutex);
    m_restart = true;
    m_wake.notify_one();
}

void WakeRecognizer::renew()
{
    std::lock_guard guard(m_mutex);
    m_renew = true;
    m_wake.notify_one();
}

void WakeRecognizer::run()
{
    SphinxDecoder::Options decoderOptions;
    decoderOptions.modelDir = m_options.modelDir;
    decoderOptions.extraWords = {QStringLiteral("mivra M IH V R AH")};
    decoderOptions.hints = m_options.hints;
    SphinxDecoder decoder(decoderOptions);
    const bool ready =
        decoder.isValid() &&
        decoder.addKeywordSearch(kWake,
                                 {{QStringLiteral("hey mivra"), m_options.wakeThreshold},
                                  {QStringLiteral("okay mivra"), m_options.okayThreshold},
                                  {QStringLiteral("mivra stop"), m_options.stopThreshold},
                                  {QStringLiteral("mivra cancel"), m_options.stopThreshold},
                                  {QStringLiteral("mivra never mind"), m_options.stopThreshold}}) &&
        decoder.useSearch(kWake);
    m_valid = ready;
    if (ready)
        decoder.startUtterance();
    // The meeting's language: a decoder of its own (its model has no word for "mivra") that hears
    // each question from the same audio as the English one.
    std::unique_ptr<SphinxDecoder> lane;
    if (ready && !m_options.questionModelDir.isEmpty()) {
        SphinxDecoder::Options laneOptions;
        laneOptions.modelDir = m_options.questionModelDir;
        laneOptions.hints = m_options.hints;
        lane = std::make_unique<SphinxDecoder>(laneOptions);
        if (!lane->isValid())
            lane.reset();
    }
    m_questionLane = bool(lane);

    QPointer<WakeRecognizer> self(this);
    auto post = [this, self](auto function) {
        QMetaObject::invokeMethod(
            this,
            [self, function] {
                if (self)
                    function(self.data());
            },
            Qt::QueuedConnection);
    };
    m_loaded = true;
    post([ready](WakeRecognizer *r) { Q_EMIT r->loaded(ready); });

    std::vector<qint16> ring; // the last 10 s, for a wake to look back on
    size_t ringStart = 0;     // samples fed before ring[0]
    size_t fed = 0;           // samples fed in all
    size_t segmentStart = 0;  // where the speech segment under way began (absolute)
    bool wasInSpeech = false;
    bool followingQuestion = false;
    bool sawSpeech = false;
    double wokeAt = 0;
    double questionFrom = 0; // seconds at the re-fed audio's start
    QString lastInterim;

    QString lastLaneInterim;

    auto backToWake = [&] {
        decoder.useSearch(kWake);
        decoder.startUtterance();
        followingQuestion = false;
        wasInSpeech = false;
        lastInterim.clear();
        lastLaneInterim.clear();
    };

    for (;;) {
        std::vector<qint16> block;
        bool restart = false;
        bool renew = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock,
                        [this] { return m_stopping || !m_queue.empty() || m_restart || m_renew; });
            if (m_stopping)
                break;
            restart = std::exchange(m_restart, false);
            renew = std::exchange(m_renew, false);
            if (!m_queue.empty()) {
                block = std::move(m_queue.front());
                m_queue.pop_front();
                m_queued -= block.size();
            }
        }
        if (!ready)
            continue;
        if (restart && followingQuestion) {
            decoder.endUtterance();
            if (lane)
                lane->endUtterance();
            backToWake();
        } else if ((restart || renew) && !followingQuestion) {
            decoder.endUtterance();
            decoder.startUtterance();
            wasInSpeech = false;
        }
        if (block.empty())
            continue;

        ring.insert(ring.end(), block.begin(), block.end());
        fed += block.size();
        if (ring.size() > kRing) {
            const size_t drop = ring.size() - kRing;
            ring.erase(ring.begin(), ring.begin() + qsizetype(drop));
            ringStart += drop;
        }
        decoder.process(block.data(), block.size());
        if (lane && followingQuestion)
            lane->process(block.data(), block.size());
        m_decodedSamples = qint64(fed);
        const double now = double(fed) / kRate;
        const bool speaking = decoder.inSpeech();

        if (!followingQuestion) {
            if (speaking && !wasInSpeech)
                segmentStart = fed > block.size() + 4800 ? fed - block.size() - 4800 : 0;
            wasInSpeech = speaking;
            const QString spotted = decoder.hypothesis();
            if (spotted.isEmpty())
                continue;
            decoder.endUtterance();
            // Detections accumulate newest first: the first phrase is the one just heard.
            const QString phrase = spotted.section(QStringLiteral("  "), 0, 0).trimmed();
            if (phrase.startsWith(QLatin1String("mivra"))) {
                decoder.startUtterance();
                post([](WakeRecognizer *r) { emit r->stopped(); });
                continue;
            }
            post([now](WakeRecognizer *r) { emit r->woke(now); });
            // The question: the speech segment the wake phrase began in, fed again to the
            // language model from a fresh stream (its frame numbers start at 0).
            decoder.useSearch(SphinxDecoder::languageModelSearch());
            decoder.startStream();
            decoder.startUtterance();
            const size_t from =
                std::max({segmentStart, ringStart, fed > kLookBack ? fed - kLookBack : 0});
            decoder.process(ring.data() + (from - ringStart), fed - from);
            if (lane) {
                lane->startStream();
                lane->startUtterance();
                lane->process(ring.data() + (from - ringStart), fed - from);
            }
            questionFrom = double(from) / kRate;
            wokeAt = now;
            followingQuestion = true;
            sawSpeech = false;
            continue;
        }

        const QString text = afterWake(decoder.hypothesis());
        const QString laneText = lane ? questionOf(lane->words(), questionFrom, wokeAt) : QString();
        if (text != lastInterim || laneText != lastLaneInterim) {
            lastInterim = text;
            lastLaneInterim = laneText;
            post([text, laneText](WakeRecognizer *r) { emit r->interim(text, laneText); });
        }
        sawSpeech = sawSpeech || speaking;
        if ((sawSpeech && !speaking) || now - wokeAt > m_options.maxQuestionSeconds) {
            decoder.endUtterance();
            const QString finished = questionOf(decoder.words(), questionFrom, wokeAt);
            QString inLanguage;
            if (lane) {
                lane->endUtterance();
                inLanguage = questionOf(lane->words(), questionFrom, wokeAt);
            }
            post([finished, inLanguage](WakeRecognizer *r) {
                emit r->question(finished, inLanguage);
            });
            backToWake();
        }
    }
}
