#include "OverlayBriefingModel.h"

#include "Features/Overlay/Tabs/OverlayAssistantRules.h"

using namespace Qt::StringLiterals;
using Row = OverlayBriefingRows::Row;
using Preparation = MeetingAssistantModel::Preparation;

namespace {
// Carried-over items, and meetings under each, shown at most.
constexpr int shownCarryovers = 3;
constexpr int shownSources = 3;
} // namespace

OverlayBriefingModel::OverlayBriefingModel(QObject *parent)
    : QObject(parent), m_talkingPoints(new OverlayBriefingRows(this)),
      m_sharedAgenda(new OverlayBriefingRows(this)), m_carryovers(new OverlayBriefingRows(this))
{
    setDefaults(nullptr);
}

UserDefaults &OverlayBriefingModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void OverlayBriefingModel::setDefaults(UserDefaults *defaults)
{
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    // A section folded in another overlay folds here too.
    m_defaultsConnection =
        connect(&this->defaults(), &UserDefaults::changed, this, [this](const QString &key) {
            for (const char *flagKey :
                 {understoodKey, talkingPointsKey, sharedAgendaKey, previousMeetingsKey})
                if (key == QLatin1StringView(flagKey)) {
                    emit foldsChanged();
                    return;
                }
        });
    emit foldsChanged();
}

bool OverlayBriefingModel::flag(const char *key, bool fallback) const
{
    return defaults().boolean(QLatin1StringView(key)).value_or(fallback);
}

void OverlayBriefingModel::setFlag(const char *key, bool open)
{
    defaults().setValue(QLatin1StringView(key), open);
    emit foldsChanged();
}

void OverlayBriefingModel::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    if (m_assistant)
        disconnect(m_assistant, nullptr, this, nullptr);
    m_assistant = assistant;
    if (assistant) {
        for (auto signal :
             {&MeetingAssistantModel::briefingChanged, &MeetingAssistantModel::carryoversChanged,
              &MeetingAssistantModel::coverageChanged, &MeetingAssistantModel::preparedChanged})
            connect(assistant, signal, this, &OverlayBriefingModel::refresh);
        connect(assistant, &QObject::destroyed, this, &OverlayBriefingModel::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

OverlayBriefingModel::State OverlayBriefingModel::state() const
{
    if (understoodShown() || talkingPointsShown() || sharedAgendaShown() || previousMeetingsShown())
        return State::Shown;
    if (!m_assistant)
        return State::Empty;
    switch (m_assistant->preparation()) {
    case Preparation::Preparing:
        return State::Loading;
    case Preparation::Failed:
        return State::Failed;
    case Preparation::NotStarted:
    case Preparation::Ready:
        break;
    }
    return State::Empty;
}

bool OverlayBriefingModel::understoodShown() const
{
    return !understood().isEmpty();
}

QString OverlayBriefingModel::understood() const
{
    return m_assistant ? m_assistant->briefingSummary() : QString();
}

bool OverlayBriefingModel::talkingPointsShown() const
{
    return m_assistant && (!m_assistant->personalTalkingPoints().isEmpty() ||
                           !m_assistant->personalPrepAvailable());
}

QString OverlayBriefingModel::talkingPointsStat() const
{
    if (!m_assistant)
        return {};
    return OverlayAssistantRules::coverageStat(m_assistant->personalTalkingPoints(),
                                               m_assistant->personalPrepLines(),
                                               m_assistant->sharedAgendaLines())
        .value_or(QString());
}

QString OverlayBriefingModel::talkingPointsNote() const
{
    if (!m_assistant)
        return {};
    if (!m_assistant->personalPrepAvailable())
        return u"Personal preparation is unavailable"_s;
    return m_assistant->usesSharedFallback() ? u"Suggested from shared agenda"_s : QString();
}

bool OverlayBriefingModel::talkingPointsFromAgenda() const
{
    return m_assistant && m_assistant->personalPrepAvailable() && m_assistant->usesSharedFallback();
}

bool OverlayBriefingModel::sharedAgendaShown() const
{
    return m_assistant && !m_assistant->sharedAgendaItems().isEmpty();
}

QString OverlayBriefingModel::sharedAgendaStat() const
{
    if (!m_assistant)
        return {};
    return OverlayAssistantRules::coverageStat(m_assistant->sharedAgendaItems(),
                                               m_assistant->personalPrepLines(),
                                               m_assistant->sharedAgendaLines())
        .value_or(QString());
}

bool OverlayBriefingModel::previousMeetingsShown() const
{
    return m_assistant && !m_assistant->carryovers().isEmpty();
}

QString OverlayBriefingModel::previousMeetingsStat() const
{
    if (!previousMeetingsShown())
        return {};
    return QString::number(std::min<qsizetype>(m_assistant->carryovers().size(), shownCarryovers));
}

QList<Row> OverlayBriefingModel::prepRows(const QList<AssistantPreparedItem> &items) const
{
    QList<Row> rows;
    for (const AssistantPreparedItem &item : items)
        rows.append({item.id(),
                     item.title,
                     item.details,
                     OverlayAssistantRules::covered(item, m_assistant->personalPrepLines(),
                                                    m_assistant->sharedAgendaLines()),
                     {}});
    return rows;
}

void OverlayBriefingModel::refresh()
{
    QList<Row> points, agenda, carried;
    if (m_assistant) {
        points = prepRows(m_assistant->personalTalkingPoints());
        agenda = prepRows(m_assistant->sharedAgendaItems());
        for (const AssistantCarryover &c : m_assistant->carryovers().mid(0, shownCarryovers)) {
            QStringList sources;
            for (const AssistantCarryoverSource &source : c.sources.mid(0, shownSources))
                sources << OverlayAssistantRules::carryoverSourceLabel(source);
            carried.append({c.id, c.text, {}, false, sources});
        }
    }
    m_talkingPoints->setRows(points);
    m_sharedAgenda->setRows(agenda);
    m_carryovers->setRows(carried);
    emit changed();
}

void OverlayBriefingModel::toggle(const AssistantPreparedItem &item, AssistantPrepScope scope)
{
    const bool ticked = OverlayAssistantRules::covered(item, m_assistant->personalPrepLines(),
                                                       m_assistant->sharedAgendaLines());
    m_assistant->setPrepLineCovered(rawValue(scope), item.sourceLine, !ticked);
}

void OverlayBriefingModel::toggleTalkingPoint(int row)
{
    if (m_assistant && row >= 0 && row < m_assistant->personalTalkingPoints().size()) {
        const AssistantPreparedItem item = m_assistant->personalTalkingPoints().at(row);
        toggle(item, item.sourceScope);
    }
}

void OverlayBriefingModel::toggleAgendaItem(int row)
{
    if (m_assistant && row >= 0 && row < m_assistant->sharedAgendaItems().size())
        toggle(m_assistant->sharedAgendaItems().at(row), AssistantPrepScope::Shared);
}
