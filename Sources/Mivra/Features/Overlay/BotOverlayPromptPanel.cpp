#include "BotOverlayPromptPanel.h"

#include "Automation/BotPromptOffer.h"

BotOverlayPromptPanel::BotOverlayPromptPanel(BotPromptOffer *offer, QObject *parent)
    : QObject(parent), m_offer(offer)
{
    if (offer)
        connect(offer, &BotPromptOffer::changed, this, &BotOverlayPromptPanel::changed);
}

bool BotOverlayPromptPanel::isShown() const
{
    return m_offer && m_offer->isShown();
}

QString BotOverlayPromptPanel::statusLineFor(const QString &rawStatus)
{
    if (rawStatus == QLatin1String("joining"))
        return QStringLiteral("mivra is joining this meeting");
    if (rawStatus == QLatin1String("waiting_room"))
        return QStringLiteral("mivra is waiting to join");
    return QStringLiteral("mivra is recording this meeting");
}

QString BotOverlayPromptPanel::statusLine() const
{
    return isShown() ? statusLineFor(rawValue(m_offer->review()->status)) : QString();
}

QString BotOverlayPromptPanel::title() const
{
    return isShown() ? m_offer->review()->displayTitle() : QString();
}

int BotOverlayPromptPanel::showId() const
{
    return m_offer ? int(m_offer->showId()) : 0;
}

void BotOverlayPromptPanel::accept()
{
    if (m_offer)
        m_offer->accept();
}

void BotOverlayPromptPanel::close()
{
    if (m_offer)
        m_offer->decline();
}
