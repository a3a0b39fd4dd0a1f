#include "LiveFeeds/LiveSummaryModel.h"

#include "API/APIError.h"
#include "API/LiveApi.h"
#include "API/TranscriptApi.h"

#include <QColor>
#include <QCoro/QCoroTimer>
#include <chrono>

LiveSummaryModel::LiveSummaryModel(QObject *parent) : QObject(parent) {}

bool LiveSummaryModel::hasContent(const std::optional<LiveSummaryContent> &content)
{
    return content && content->hasContent();
}

bool LiveSummaryModel::hasContent() const
{
    return hasContent(m_content);
}

QStringList LiveSummaryModel::overview() const
{
    return m_content ? m_content->overview.value_or(QStringList()) : QStringList();
}

void LiveSummaryModel::start(APIClient *api, const QString &teamId, const QString &reviewUriId)
{
    const quint64 generation = ++m_generation;
    if (m_content) {
        m_content.reset();
        Q_EMIT contentChanged();
    }
    setStatus(Status::Idle);
    if (m_updatedAt) {
        m_updatedAt.reset();
        Q_EMIT updatedAtChanged();
    }
    m_polling = true;
    pollLoop(generation, api, teamId, reviewUriId);
}

void LiveSummaryModel::stop()
{
    ++m_generation;
    m_polling = false;
}

QCoro::Task<> LiveSummaryModel::finish(APIClient *api, QString teamId, QString reviewUriId)
{
    QPointer<LiveSummaryModel> self(this);
    const quint64 generation = ++m_generation;
    m_polling = false;
    co_await poll(generation, api, teamId, reviewUriId);
    if (self && generation == self->m_generation && self->m_content)
        self->setStatus(Status::Ready);
}

QCoro::Task<> LiveSummaryModel::pollLoop(quint64 generation, QPointer<APIClient> api,
                                         QString teamId, QString reviewUriId)
{
    QPointer<LiveSummaryModel> self(this);
    while (self && generation == self->m_generation) {
        if (!co_await self->poll(generation, api, teamId, reviewUriId))
            co_return;
        if (!self || generation != self->m_generation)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(self->m_pollIntervalMs));
    }
}

QCoro::Task<bool> LiveSummaryModel::poll(quint64 generation, QPointer<APIClient> api,
                                         QString teamId, QString reviewUriId)
{
    QPointer<LiveSummaryModel> self(this);
    if (!api)
        co_return true;
    try {
        const LiveSummaryData answer = co_await api->live().liveSummary(teamId, reviewUriId);
        if (!self || generation != self->m_generation)
            co_return true;
        // A poll that brings what is shown already changes nothing: every view of the notes
        // would otherwise be made again each period.
        if (answer.summary && self->m_content != answer.summary) {
            self->m_content = answer.summary;
            Q_EMIT self->contentChanged();
        }
        // Said at every answer: what reads the time relative to now reads it again.
        if (answer.updatedAt) {
            self->m_updatedAt = answer.updatedAt->date();
            Q_EMIT self->updatedAtChanged();
        }
        const bool generating = answer.status == QLatin1String("processing") ||
                                answer.status == QLatin1String("generating");
        self->setStatus(generating        ? Status::Generating
                        : self->m_content ? Status::Ready
                                          : Status::Idle);
    } catch (const APIError &error) {
        if (error.isAuthFailure() && self && generation == self->m_generation) {
            if (self->m_polling) {
                ++self->m_generation;
                self->m_polling = false;
            }
            if (self->onAuthFailure)
                self->onAuthFailure();
            co_return false;
        }
    } catch (...) {
        // Kept as shown; the next poll comes one period later.
    }
    co_return true;
}

void LiveSummaryModel::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

LiveSpeakerStatsModel::LiveSpeakerStatsModel(QObject *parent) : QObject(parent) {}

void LiveSpeakerStatsModel::start(APIClient *api, const QString &teamId, const QString &reviewUriId,
                                  int pollIntervalMs)
{
    reset();
    m_polling = true;
    pollLoop(m_generation, api, teamId, reviewUriId, std::max(pollIntervalMs, 250));
}

QVariantList LiveSpeakerStatsModel::cards(qsizetype most) const
{
    QVariantList out;
    for (const SpeakerStat &stat : m_speakers) {
        if (out.size() >= most)
            break;
        QVariantMap card{{QStringLiteral("code"), stat.code}};
        const auto text = [&card](const char *key, const std::optional<QString> &value) {
            if (value)
                card.insert(QLatin1String(key), *value);
        };
        const auto number = [&card](const char *key, const std::optional<double> &value) {
            if (value)
                card.insert(QLatin1String(key), *value);
        };
        text("name", stat.name);
        text("color", stat.color);
        if (m_display) {
            const LiveSpeakerDisplay display = m_display(stat);
            card.insert(QStringLiteral("name"), display.name);
            card.insert(QStringLiteral("color"), QColor::fromRgba(display.rgb).name());
        }
        text("pictureUrl", stat.pictureUrl);
        number("wpm", stat.wpm);
        number("talkTimePercent", stat.talkTimePercent);
        number("totalWords", stat.totalWords);
        number("totalDuration", stat.totalDuration);
        out.append(card);
    }
    return out;
}

void LiveSpeakerStatsModel::stop()
{
    ++m_generation;
    m_polling = false;
}

void LiveSpeakerStatsModel::reset()
{
    ++m_generation;
    m_polling = false;
    if (!m_speakers.isEmpty()) {
        m_speakers.clear();
        Q_EMIT speakersChanged();
    }
}

QCoro::Task<> LiveSpeakerStatsModel::pollLoop(quint64 generation, QPointer<APIClient> api,
                                              QString teamId, QString reviewUriId, int periodMs)
{
    QPointer<LiveSpeakerStatsModel> self(this);
    while (self && generation == self->m_generation) {
        if (api) {
            try {
                const QList<SpeakerStat> speakers =
                    co_await api->transcript().speakerStats(teamId, reviewUriId);
                if (!self || generation != self->m_generation)
                    co_return;
                if (speakers != self->m_speakers) {
                    self->m_speakers = speakers;
                    Q_EMIT self->speakersChanged();
                }
            } catch (...) {
                // Kept as shown, refused sessions included; the next poll comes one period later.
            }
        }
        if (!self || generation != self->m_generation)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(periodMs));
    }
}
