/*
 * Turns the assistant's briefing and coverage lists into three row models and a set of texts read
 * on demand. Signals from the assistant, its briefing and its feed lead to refresh, which rebuilds
 * the rows and then emits changed, so that views also read the getters again. Clicks travel the
 * other way: a toggle writes the new mark to the assistant and leaves the rows alone until a
 * signal brings the next refresh. Fold flags take a separate path through the defaults store and
 * foldsChanged.
 */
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
    // Connects to the standard store at once, so fold changes are followed even if no store is
    // ever set.
    setDefaults(nullptr);
}

UserDefaults &OverlayBriefingModel::defaults() const
{
    // Looked up on each call, so a store that was never set or has been destroyed gives way to the
    // standard one.
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void OverlayBriefingModel::setDefaults(UserDefaults *defaults)
{
    // The old store's connection must go first, or its changes would still emit foldsChanged here.
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    // A section folded in another overlay folds here too.
    m_defaultsConnection =
        connect(&this->defaults(), &UserDefaults::changed, this, [this](const QString &key) {
            // Other keys in the store are passed over, so unrelated settings do not make the views
            // read the folds again.
            for (const char *flagKey :
                 {understoodKey, talkingPointsKey, sharedAgendaKey, previousMeetingsKey})
                if (key == QLatin1StringView(flagKey)) {
                    emit foldsChanged();
                    return;
                }
        });
    // The new store may hold different flags, so all four are announced as changed.
    emit foldsChanged();
}

bool OverlayBriefingModel::flag(const char *key, bool fallback) const
{
    // The fallback counts only while no boolean is stored: a first start shows the understood
    // section open and the other three folded.
    return defaults().boolean(QLatin1StringView(key)).value_or(fallback);
}

void OverlayBriefingModel::setFlag(const char *key, bool open)
{
    defaults().setValue(QLatin1StringView(key), open);
    // Emitted here directly, so this overlay updates without depending on the store's own signal.
    emit foldsChanged();
}

void OverlayBriefingModel::setAssistant(MeetingAssistantModel *assistant)
{
    // Setting the same assistant again must not connect the signals a second time, which would run
    // refresh twice per change.
    if (assistant == m_assistant)
        return;
    // Refresh is connected to all three objects, so all three are cut; otherwise the former
    // assistant would keep triggering rebuilds.
    if (m_assistant)
        for (QObject *source : std::initializer_list<QObject *>{
                 m_assistant, m_assistant->briefing(), m_assistant->feed()})
            disconnect(source, nullptr, this, nullptr);
    m_assistant = assistant;
    if (assistant) {
        for (auto signal :
             {&AssistantBriefingModel::briefingChanged, &AssistantBriefingModel::carryoversChanged})
            connect(assistant->briefing(), signal, this, &OverlayBriefingModel::refresh);
        connect(assistant->feed(), &AssistantFeedModel::coverageChanged, this,
                &OverlayBriefingModel::refresh);
        connect(assistant, &MeetingAssistantModel::preparedChanged, this,
                &OverlayBriefingModel::refresh);
        // Queued, so refresh runs from the event loop after the destructor has finished. The
        // QPointer is null by then, unless another assistant was set, and the rows are emptied.
        connect(assistant, &QObject::destroyed, this, &OverlayBriefingModel::refresh,
                Qt::QueuedConnection);
    }
    // Runs for a null assistant too, which clears the rows of the previous one.
    refresh();
}

OverlayBriefingModel::State OverlayBriefingModel::state() const
{
    // Content outranks progress: with one carried-over item while preparation still runs, the
    // state is Shown, not Loading.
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
        // Not started, and ready with nothing to show, both end as Empty.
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
    return m_assistant ? m_assistant->briefing()->summary() : QString();
}

bool OverlayBriefingModel::talkingPointsShown() const
{
    // Unavailable preparation shows the section even without points, so that its note has a place
    // to appear.
    return m_assistant && (!m_assistant->briefing()->personalTalkingPoints().isEmpty() ||
                           !m_assistant->briefing()->personalPrepAvailable());
}

QString OverlayBriefingModel::talkingPointsStat() const
{
    if (!m_assistant)
        return {};
    // Both coverage lists are passed because each point is matched in the list of its own scope.
    // No points give an empty text.
    return OverlayAssistantRules::coverageStat(m_assistant->briefing()->personalTalkingPoints(),
                                               m_assistant->feed()->personalPrepLines(),
                                               m_assistant->feed()->sharedAgendaLines())
        .value_or(QString());
}

QString OverlayBriefingModel::talkingPointsNote() const
{
    if (!m_assistant)
        return {};
    // Unavailability outranks the fallback note when both hold.
    if (!m_assistant->briefing()->personalPrepAvailable())
        return u"Personal preparation is unavailable"_s;
    return m_assistant->briefing()->usesSharedFallback() ? u"Suggested from shared agenda"_s
                                                         : QString();
}

bool OverlayBriefingModel::talkingPointsFromAgenda() const
{
    // Same order of tests as in the note, so this is true exactly when the note names the shared
    // agenda.
    return m_assistant && m_assistant->briefing()->personalPrepAvailable() &&
           m_assistant->briefing()->usesSharedFallback();
}

bool OverlayBriefingModel::sharedAgendaShown() const
{
    return m_assistant && !m_assistant->briefing()->sharedAgendaItems().isEmpty();
}

QString OverlayBriefingModel::sharedAgendaStat() const
{
    if (!m_assistant)
        return {};
    return OverlayAssistantRules::coverageStat(m_assistant->briefing()->sharedAgendaItems(),
                                               m_assistant->feed()->personalPrepLines(),
                                               m_assistant->feed()->sharedAgendaLines())
        .value_or(QString());
}

bool OverlayBriefingModel::previousMeetingsShown() const
{
    return m_assistant && !m_assistant->briefing()->carryovers().isEmpty();
}

QString OverlayBriefingModel::previousMeetingsStat() const
{
    if (!previousMeetingsShown())
        return {};
    // Capped like the rows: five carried-over items give "3", the number listed.
    return QString::number(
        std::min<qsizetype>(m_assistant->briefing()->carryovers().size(), shownCarryovers));
}

// Uses the assistant unchecked, so call it only while one is set. Rows keep the order of the
// items, which the toggles rely on when they index by row.
QList<Row> OverlayBriefingModel::prepRows(const QList<AssistantPreparedItem> &items) const
{
    QList<Row> rows;
    for (const AssistantPreparedItem &item : items)
        rows.append({item.id(),
                     item.title,
                     item.details,
                     OverlayAssistantRules::covered(item, m_assistant->feed()->personalPrepLines(),
                                                    m_assistant->feed()->sharedAgendaLines()),
                     {}});
    return rows;
}

void OverlayBriefingModel::refresh()
{
    QList<Row> points, agenda, carried;
    if (m_assistant) {
        points = prepRows(m_assistant->briefing()->personalTalkingPoints());
        agenda = prepRows(m_assistant->briefing()->sharedAgendaItems());
        // A shorter list passes whole, as mid stops at the end.
        for (const AssistantCarryover &c :
             m_assistant->briefing()->carryovers().mid(0, shownCarryovers)) {
            QStringList sources;
            for (const AssistantCarryoverSource &source : c.sources.mid(0, shownSources))
                sources << OverlayAssistantRules::carryoverSourceLabel(source);
            carried.append({c.id, c.text, {}, false, sources});
        }
    }
    // All three models are filled before changed is emitted, so a handler finds rows and texts in
    // step.
    m_talkingPoints->setRows(points);
    m_sharedAgenda->setRows(agenda);
    m_carryovers->setRows(carried);
    emit changed();
}

// Writes the opposite of the mark as it stands now, not as the row last showed it. Callers check
// the assistant first.
void OverlayBriefingModel::toggle(const AssistantPreparedItem &item, AssistantPrepScope scope)
{
    const bool ticked = OverlayAssistantRules::covered(
        item, m_assistant->feed()->personalPrepLines(), m_assistant->feed()->sharedAgendaLines());
    m_assistant->briefing()->setPrepLineCovered(scope, item.sourceLine, !ticked);
}

void OverlayBriefingModel::toggleTalkingPoint(int row)
{
    // The row indexes the assistant's current list; one out of range is ignored.
    if (m_assistant && row >= 0 && row < m_assistant->briefing()->personalTalkingPoints().size()) {
        const AssistantPreparedItem item = m_assistant->briefing()->personalTalkingPoints().at(row);
        toggle(item, item.sourceScope);
    }
}

void OverlayBriefingModel::toggleAgendaItem(int row)
{
    // The scope is fixed here, whatever scope the item itself carries.
    if (m_assistant && row >= 0 && row < m_assistant->briefing()->sharedAgendaItems().size())
        toggle(m_assistant->briefing()->sharedAgendaItems().at(row), AssistantPrepScope::Shared);
}
