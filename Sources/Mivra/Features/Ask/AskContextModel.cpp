#include "Features/Ask/AskContextModel.h"

#include "API/AssistantApi.h"
#include "Auth/AuthManager.h"
#include "MivraAskText/AskLabels.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kWorkspaceStarters{u"What did we decide last week?"_s,
                                     u"Which action items of mine are still open?"_s,
                                     u"Catch me up on the last standup"_s};
const QStringList kMeetingStarters{u"What was decided in this meeting?"_s,
                                   u"What am I expected to do after this?"_s,
                                   u"Where did we talk about the budget?"_s};

} // namespace

AskContextModel::AskContextModel(APIClient *api, AuthManager *auth, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth)
{
    m_seenReadyAt = QDateTime::currentDateTimeUtc();
    m_chipsTimer.setSingleShot(true);
    m_chipsTimer.setInterval(kChipsEveryMs);
    m_readyTimer.setSingleShot(true);
    m_readyTimer.setInterval(kReadyFirstMs);
    // Closing the dock leaves the live reloads running: they end with the live meeting, or at a
    // failed request.
    connect(&m_chipsTimer, &QTimer::timeout, this, [this] {
        if (const std::optional<QString> team = teamId())
            runChips(*team, m_meetingId, m_chipsGeneration);
    });
    connect(&m_readyTimer, &QTimer::timeout, this, [this] {
        if (const std::optional<QString> team = teamId())
            runReadyWatch(*team, m_readyGeneration);
        else
            m_readyTimer.start(m_readyEveryMs);
    });
}

std::optional<QString> AskContextModel::teamId() const
{
    if (!m_auth || !m_api)
        return std::nullopt;
    return m_auth->activeTeamId();
}

void AskContextModel::setIntervals(int readyFirstMs, int readyEveryMs, int chipsEveryMs)
{
    // A test may only shorten the waits, never lengthen them or turn them into a busy loop.
    m_readyFirstMs = std::clamp(readyFirstMs, 1, kReadyFirstMs);
    m_readyEveryMs = std::clamp(readyEveryMs, 1, kReadyEveryMs);
    m_chipsTimer.setInterval(std::clamp(chipsEveryMs, 1, kChipsEveryMs));
    if (m_readyTimer.isActive())
        m_readyTimer.start(m_readyFirstMs);
}

void AskContextModel::setOpen(bool open)
{
    m_open = open;
    if (!open) {
        startReadyWatch();
        return;
    }
    ++m_readyGeneration;
    m_readyTimer.stop();
}

void AskContextModel::setScope(const std::optional<QString> &meetingId, bool pageLive)
{
    if (meetingId == m_meetingId && pageLive == m_pageLive)
        return;
    if (meetingId != m_meetingId) {
        // "Live" was said of the meeting before: the new one is not live until its own context
        // says so, and an answer still on its way for the old one no longer applies.
        m_live = false;
        ++m_chipsGeneration;
        m_chipsTimer.stop();
        m_chipsDigest.reset();
    }
    m_meetingId = meetingId;
    m_pageLive = pageLive;
    Q_EMIT chipsChanged();
}

void AskContextModel::clear()
{
    // The loop and an answer on its way were the workspace's before.
    ++m_chipsGeneration;
    m_chipsTimer.stop();
    m_chipsDigest.reset();
    m_readyDigest.reset();
    setChips({}, false);
}

QStringList AskContextModel::chipLabels() const
{
    QStringList labels;
    for (const AssistantContextChip &chip : m_chips)
        labels << chip.label;
    return labels;
}

QStringList AskContextModel::starters() const
{
    if (!m_chips.isEmpty())
        return chipLabels();
    return m_meetingId ? kMeetingStarters : kWorkspaceStarters;
}

QString AskContextModel::starterQuestion(int index) const
{
    if (!m_chips.isEmpty())
        return index >= 0 && index < m_chips.size() ? m_chips[index].question : QString();
    const QStringList &questions = m_meetingId ? kMeetingStarters : kWorkspaceStarters;
    return questions.value(index);
}

QString AskContextModel::startersTitle() const
{
    if (m_live || m_pageLive)
        return u"Happening now"_s;
    return m_meetingId ? u"In this meeting"_s : u"Today"_s;
}

void AskContextModel::setChips(const QList<AssistantContextChip> &chips, bool live)
{
    if (chips == m_chips && live == m_live)
        return;
    m_chips = chips;
    m_live = live;
    Q_EMIT chipsChanged();
}

void AskContextModel::refresh()
{
    const std::optional<QString> team = teamId();
    if (!team || !m_open)
        return;
    m_chipsTimer.stop();
    runChips(*team, m_meetingId, ++m_chipsGeneration);
}

QCoro::Task<void> AskContextModel::runChips(QString teamId, std::optional<QString> meetingId,
                                            quint64 generation)
{
    QPointer<AskContextModel> self(this);
    try {
        const AssistantApi::ContextGlance glance =
            co_await m_api->assistant().assistantContextGlance(teamId, meetingId, kChips,
                                                               m_chipsDigest);
        if (!self || self->m_chipsGeneration != generation)
            co_return;
        // An answer like the last leaves the chips and "live" as that one set them.
        if (glance.context) {
            setChips(glance.context->chips.value_or(QList<AssistantContextChip>()),
                     glance.context->live.value_or(false));
            m_chipsDigest = glance.digest;
        }
        // Something live: the chips follow it every minute.
        if (m_live || m_pageLive)
            m_chipsTimer.start();
    } catch (...) {
        // The chips shown stay; the loop ends.
    }
}

void AskContextModel::startReadyWatch()
{
    ++m_readyGeneration;
    m_readyTimer.start(m_readyFirstMs);
}

QCoro::Task<void> AskContextModel::runReadyWatch(QString teamId, quint64 generation)
{
    QPointer<AskContextModel> self(this);
    try {
        // Only what became ready is read here, no chips.
        const AssistantApi::ContextGlance glance =
            co_await m_api->assistant().assistantContextGlance(teamId, std::nullopt, 0,
                                                               m_readyDigest);
        if (!self || self->m_readyGeneration != generation || m_open)
            co_return;
        m_readyDigest = glance.digest;
        // Ready times are instants: "…:00Z" and "…:00.000+00:00" are the same moment.
        const std::optional<AssistantAskContext::RecentlyReady> recent =
            glance.context ? glance.context->recentlyReady : std::nullopt;
        if (recent) {
            const std::optional<QDateTime> ready = AskText::parseISODate(recent->readyAt);
            if (ready && *ready > m_seenReadyAt) {
                m_seenReadyAt = *ready;
                const QString title = recent->title.value_or(u"Your meeting"_s);
                Q_EMIT meetingReady(AskScope{recent->meetingId, title, std::nullopt, u"ready"_s},
                                    title + u" is ready"_s);
            }
        }
    } catch (...) {
        // Tried again at the next turn.
    }
    if (self && self->m_readyGeneration == generation && !self->m_open)
        self->m_readyTimer.start(self->m_readyEveryMs);
}
