#include "LiveFeeds/LiveTranscriptModel.h"

#include "API/APIError.h"
#include "API/LiveApi.h"

#include <QCoro/QCoroTimer>
#include <algorithm>
#include <chrono>

namespace {

int wordCount(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace

LiveTranscriptModel::LiveTranscriptModel(QObject *parent) : QObject(parent) {}

std::optional<TranscriptSegment> LiveTranscriptModel::interim() const
{
    if (m_interims.isEmpty())
        return std::nullopt;
    return m_interims.last();
}

int LiveTranscriptModel::effectivePeriodMs(double pollIntervalSeconds)
{
    const double seconds = pollIntervalSeconds > 0.25 ? pollIntervalSeconds : 0.25;
    return int(std::min(seconds, 3600.0) * 1000);
}

void LiveTranscriptModel::start(APIClient *api, const QString &teamId, const QString &reviewUriId,
                                double pollIntervalSeconds)
{
    const quint64 generation = ++m_generation;
    if (!m_segments.isEmpty()) {
        m_segments.clear();
        Q_EMIT segmentsChanged();
    }
    if (!m_interims.isEmpty()) {
        m_interims.clear();
        Q_EMIT interimsChanged();
    }
    if (!m_speakers.isEmpty()) {
        m_speakers.clear();
        Q_EMIT speakersChanged();
    }
    m_cursor = QStringLiteral("0");
    m_fallbackCursorSeconds = 0;
    if (m_reviewStatus) {
        m_reviewStatus.reset();
        Q_EMIT reviewStatusChanged();
    }
    m_seenSegmentIds.clear();
    setPolling(true);
    pollLoop(generation, api, teamId, reviewUriId, effectivePeriodMs(pollIntervalSeconds));
}

void LiveTranscriptModel::stop()
{
    ++m_generation;
    setPolling(false);
}

void LiveTranscriptModel::cancel()
{
    stop();
    if (!m_interims.isEmpty()) {
        m_interims.clear();
        Q_EMIT interimsChanged();
    }
    if (!m_speakers.isEmpty()) {
        m_speakers.clear();
        Q_EMIT speakersChanged();
    }
}

QCoro::Task<> LiveTranscriptModel::finish(APIClient *api, QString teamId, QString reviewUriId)
{
    QPointer<LiveTranscriptModel> self(this);
    const quint64 generation = ++m_generation;
    setPolling(false);
    co_await poll(generation, api, teamId, reviewUriId);
    // A start or cancel meanwhile owns the lines now.
    if (!self || generation != m_generation)
        co_return;
    if (m_interims.isEmpty())
        co_return;
    for (TranscriptSegment line : std::as_const(m_interims)) {
        line.id = QStringLiteral("interim-final-") + line.id;
        line.isInterim = false;
        m_segments.append(line);
    }
    m_interims.clear();
    Q_EMIT segmentsChanged();
    Q_EMIT interimsChanged();
}

QCoro::Task<> LiveTranscriptModel::pollLoop(quint64 generation, QPointer<APIClient> api,
                                            QString teamId, QString reviewUriId, int periodMs)
{
    QPointer<LiveTranscriptModel> self(this);
    while (self && generation == self->m_generation) {
        if (!co_await self->poll(generation, api, teamId, reviewUriId))
            co_return;
        if (!self || generation != self->m_generation)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(periodMs));
    }
}

QCoro::Task<bool> LiveTranscriptModel::poll(quint64 generation, QPointer<APIClient> api,
                                            QString teamId, QString reviewUriId)
{
    QPointer<LiveTranscriptModel> self(this);
    if (!api)
        co_return true;
    try {
        const LiveTranscriptData answer =
            co_await api->live().liveTranscript(teamId, reviewUriId, m_cursor);
        if (self && generation == self->m_generation)
            self->merge(answer);
    } catch (const APIError &error) {
        if (error.isAuthFailure() && self && generation == self->m_generation) {
            // The loop ends for good; a finishing poll still promotes its provisional lines.
            if (self->m_polling) {
                ++self->m_generation;
                self->setPolling(false);
            }
            if (self->onAuthFailure)
                self->onAuthFailure();
            co_return false;
        }
    } catch (...) {
        // No connection, an error status or an unreadable answer: the same request goes again
        // one period later.
    }
    co_return true;
}

TranscriptSegment LiveTranscriptModel::convert(const LiveTranscriptSegmentData &data, bool interim)
{
    TranscriptSegment line;
    line.id = data.id;
    line.text = data.text.trimmed();
    line.speaker = data.speaker;
    line.isInterim = interim;
    if (data.startMs) {
        line.startSeconds = double(*data.startMs) / 1000;
        if (data.endMs) {
            line.endSeconds = double(*data.endMs) / 1000;
            m_fallbackCursorSeconds = std::max(m_fallbackCursorSeconds, *line.endSeconds);
        }
    } else {
        // Lines without times are laid one after another at a speaking pace.
        line.startSeconds = m_fallbackCursorSeconds;
        m_fallbackCursorSeconds += std::max(wordCount(line.text) * 0.35, 0.6);
        line.endSeconds = m_fallbackCursorSeconds;
    }
    return line;
}

void LiveTranscriptModel::merge(const LiveTranscriptData &answer)
{
    m_cursor = answer.cursor;

    const QMap<QString, ReviewSpeakerMeta> speakers =
        answer.speakers.value_or(QMap<QString, ReviewSpeakerMeta>());
    if (speakers != m_speakers) {
        ++m_speakerRevision;
        m_speakers = speakers;
        Q_EMIT speakersChanged();
    }

    QList<TranscriptSegment> added;
    for (const LiveTranscriptSegmentData &data : answer.segments) {
        if (data.text.trimmed().isEmpty())
            continue;
        if (m_seenSegmentIds.contains(data.id))
            continue; // the first version of a line wins
        m_seenSegmentIds.insert(data.id);
        added.append(convert(data, false));
    }
    if (!added.isEmpty()) {
        m_segments.append(added);
        Q_EMIT segmentsChanged();
    }

    QList<LiveTranscriptSegmentData> source;
    if (answer.interimSegments)
        source = *answer.interimSegments;
    else if (answer.interim)
        source.append(*answer.interim);
    QList<TranscriptSegment> interims;
    for (const LiveTranscriptSegmentData &data : std::as_const(source))
        if (!data.text.trimmed().isEmpty())
            interims.append(convert(data, true));
    if (interims != m_interims) {
        m_interims = interims;
        Q_EMIT interimsChanged();
    }

    if (answer.status) {
        const std::optional<ReviewStatus> status = ReviewStatuses::fromRawValue(*answer.status);
        if (status && status != m_reviewStatus) {
            m_reviewStatus = status;
            Q_EMIT reviewStatusChanged();
            if (onStatusChange)
                onStatusChange(*status);
        }
    }
}

void LiveTranscriptModel::setPolling(bool polling)
{
    if (m_polling == polling)
        return;
    m_polling = polling;
    Q_EMIT pollingChanged();
}

QString LiveTranscriptModel::reviewStatusText() const
{
    return m_reviewStatus ? ReviewStatuses::rawValue(*m_reviewStatus) : QString();
}
