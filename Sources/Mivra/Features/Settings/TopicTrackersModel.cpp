/*
 * Keeps a workspace's topic trackers in memory and turns them into the rows, suggestions and form
 * state shown in the settings tab. Data enters through fetch, which slims the answer with held and
 * stores it in m_trackers; rebuild then derives both row lists from it and from the tab, form and
 * busy marks. A change goes to the service first and reaches the list by a reload, not by editing
 * m_trackers. The coroutines capture the workspace id and a QPointer to the model, and check that
 * pointer after an await before touching members.
 */
#include "TopicTrackersModel.h"

#include "API/APIError.h"
#include "API/TopicsApi.h"
#include "MivraMeetingSettings/TopicPhraseInput.h"
#include "MivraModelText/ModelText.h"
#include "Models/WorkedApart.h"
#include "SettingsRules.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
// The mode sent with each phrase this model adds, whether to an existing topic or with a new one.
const QString broad = QStringLiteral("broad");

// A text in memory of its own, at most `units` long.
QString owned(const QString &text, qsizetype units = -1)
{
    // Building from pointer and length forces a real copy, where plain assignment would share the
    // source's buffer. The min keeps a short text from being read past its end; a negative limit
    // copies the whole text.
    return text.isEmpty()
               ? QString()
               : QString(text.constData(), units < 0 ? text.size() : std::min(text.size(), units));
}

// The list as the tab holds it: one topic per id (a topic listed twice shows one card, so its
// trash deletes the one topic it shows); of each topic's phrases only what its card shows (the
// first ones, each cut to what its chip reads, and the units past that which decide the chip's
// cut), the rest kept as empty entries that only count. It is copied out of the decoded list
// before that goes: it then lies together, and the decoded list's pages go back to the system
// whole (kept in place, its small texts would hold most of them).
QList<TopicTracker> held(QList<TopicTracker> trackers)
{
    // Works on its argument and constants alone, with no model state, which is what lets fetch run
    // it on a pool thread.
    dropRepeatedKeys(trackers, [](const TopicTracker &tracker) { return tracker.id; });
    constexpr qsizetype phraseUnits = TopicTrackersModel::chipTextLimit + 16;
    QList<TopicTracker> kept;
    kept.reserve(trackers.size());
    for (const TopicTracker &tracker : std::as_const(trackers)) {
        TopicTracker copy{owned(tracker.id), owned(tracker.name), owned(tracker.scope), {}};
        copy.phrases.reserve(tracker.phrases.size());
        for (qsizetype i = 0; i < tracker.phrases.size(); ++i) {
            const TopicTrackerPhrase &phrase = tracker.phrases.at(i);
            // The list keeps its full length so that rebuild can count what it leaves out: of 34
            // phrases, 30 are copied and 4 stay as empty entries, and the card reports 4 more.
            if (i < TopicTrackersModel::mostPhrases)
                copy.phrases.append(
                    {owned(phrase.id), owned(phrase.phrase, phraseUnits), owned(phrase.mode)});
            else
                copy.phrases.append(TopicTrackerPhrase());
        }
        kept.append(std::move(copy));
    }
    return kept;
}

} // namespace

TopicTrackersModel::TopicTrackersModel(QObject *parent)
    : ScreenModel(parent), m_shown(new RowList<TrackerRow>(this)),
      m_suggestions(new RowList<TrackerPickRow>(this))
{
    // The cards are made a stretch at a time as the tab is scrolled toward them.
    m_shown->setStretch(shownStretch);
    // Admin rights depend on the active workspace and feed both the rows' editable flag and
    // canAdd, so the list and the form are both refreshed.
    connect(this, &ScreenModel::teamChanged, this, [this] {
        rebuild();
        emit formChanged();
    });
}

TopicTrackersModel::~TopicTrackersModel()
{
    WorkedApart::empty(m_trackers);
}

bool TopicTrackersModel::isAdmin() const
{
    return auth() && SettingsRules::isAdmin(auth()->teams(), activeTeamId());
}

void TopicTrackersModel::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    // No request is needed: m_trackers holds the topics of both scopes and rebuild filters them by
    // tab.
    m_tab = tab;
    rebuild();
}

QString TopicTrackersModel::emptyText() const
{
    return m_tab == QStringLiteral("personal")
               ? QStringLiteral("No personal topics yet. Add one above.")
               : QStringLiteral("No workspace topics yet.");
}

void TopicTrackersModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The suggestions are filtered by the typed name, so they have to be derived again.
    rebuild();
    emit formChanged();
}

void TopicTrackersModel::setForWorkspace(bool on)
{
    if (on == m_forWorkspace)
        return;
    m_forWorkspace = on;
    rebuild();
    emit formChanged();
}

bool TopicTrackersModel::canAdd() const
{
    return SettingsRules::canAddTopic(m_saving, m_name, m_forWorkspace, isAdmin());
}

// Derives everything listed from current state without a request, so it must run after any change
// to the trackers, tab, name, scope choice, admin rights or busy marks. It ends with listChanged,
// which also announces m_tab and m_listRead; set those before calling it.
void TopicTrackersModel::rebuild()
{
    const bool admin = isAdmin();
    QList<TrackerRow> rows;
    m_unlistedTopics = 0;
    for (const TopicTracker &tracker : SettingsRules::trackersOfScope(m_trackers, m_tab)) {
        // Topics past the limit are still walked so they can be counted: with 305 in the scope,
        // 300 become rows and m_unlistedTopics ends at 5.
        if (rows.size() == mostRows) {
            ++m_unlistedTopics;
            continue;
        }
        QList<TrackerPhrase> phrases;
        // first() requires a count no larger than the list, hence the min for topics with fewer
        // phrases than the limit.
        for (const TopicTrackerPhrase &phrase :
             tracker.phrases.first(std::min(tracker.phrases.size(), mostPhrases)))
            phrases.append({phrase.id, Kit::rowText(phrase.phrase, chipTextLimit),
                            m_removing.contains(phrase.id)});
        rows.append({tracker.id, Kit::rowText(tracker.name),
                     SettingsRules::trackerEditable(tracker, admin), phrases,
                     m_removing.contains(tracker.id), m_addingPhrase.contains(tracker.id),
                     int(tracker.phrases.size() - phrases.size())});
    }
    m_shown->setRows(std::move(rows));
    QList<TrackerPickRow> picks;
    for (const TopicTracker &tracker :
         SettingsRules::pickableTrackers(m_trackers, m_forWorkspace, m_name).mid(0, 8))
        picks.append({tracker.id, Kit::rowText(tracker.name)});
    m_suggestions->setRows(std::move(picks));
    emit listChanged();
}

void TopicTrackersModel::clearData()
{
    // Puts a fetch still under way out of date, so its answer cannot refill the list just cleared.
    ++m_generation;
    WorkedApart::empty(m_trackers);
    m_listRead = false;
    setError({});
    rebuild();
}

void TopicTrackersModel::setError(const QString &text)
{
    m_error = text;
    emit errorChanged();
}

void TopicTrackersModel::fail(const std::exception_ptr &failure, const QString &teamId)
{
    const FailureText text = describeFailure(failure);
    if (!text.isCancelled && teamId == activeTeamId())
        setError(text.message);
}

void TopicTrackersModel::applyPhraseInput(const QString &text, bool finalize)
{
    // Finished phrases join the chips and the unfinished remainder becomes the draft, so the
    // field's text is replaced by what the parser left over.
    const TopicPhraseInput::Result parsed = TopicPhraseInput::parse(text, finalize);
    m_phrases = TopicPhraseInput::mergeUnique(m_phrases, parsed.phrases);
    m_phraseDraft = parsed.remainder;
    emit formChanged();
}

void TopicTrackersModel::removePendingPhrase(const QString &phrase)
{
    m_phrases.removeIf(
        [&phrase](const QString &p) { return p.compare(phrase, Qt::CaseInsensitive) == 0; });
    emit formChanged();
}

// Fills the form with an existing topic's name and scope, so that submitting finds that topic in
// addTracker and attaches the phrases to it. Pending phrases are kept; an unknown id changes
// nothing.
void TopicTrackersModel::pick(const QString &trackerId)
{
    for (const TopicTracker &tracker : std::as_const(m_trackers))
        if (tracker.id == trackerId) {
            m_name = tracker.name;
            m_forWorkspace = tracker.scope == QStringLiteral("team");
            rebuild();
            emit formChanged();
            return;
        }
}

QCoro::Task<void> TopicTrackersModel::load()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
    co_await fetch(team);
}

QCoro::Task<void> TopicTrackersModel::fetch(QString teamId)
{
    // The reload after a change made just before a workspace switch: the list it would bring is
    // no longer shown, and taking a generation would put the shown workspace's load out of date.
    if (teamId != activeTeamId())
        co_return;
    QPointer<TopicTrackersModel> self(this);
    QPointer<APIClient> client = api();
    // The newest fetch wins: if number 4 is still waiting when number 5 starts, the answer to 4 no
    // longer matches m_generation and is dropped, even if it arrives last.
    const quint64 generation = ++m_generation;
    try {
        QList<TopicTracker> trackers = co_await client->topics().topicTrackers(teamId);
        // Thousands of topics take the window a good part of a second to go through.
        if (trackers.size() >= WorkedApart::entries)
            trackers = co_await QtConcurrent::run(&held, std::move(trackers));
        else
            trackers = held(std::move(trackers));
        // Checked after both awaits, since the model may be gone or the workspace switched during
        // either. The pointer comes first because the other two tests read members.
        if (!self || generation != m_generation || teamId != activeTeamId()) {
            WorkedApart::empty(trackers);
            co_return;
        }
        WorkedApart::empty(m_trackers);
        m_trackers = std::move(trackers);
        // Set before rebuild, whose listChanged announces it. Clearing the error below also wipes
        // an earlier action's message, so callers report their own failure after the reload.
        m_listRead = true;
        rebuild();
        setError({});
    } catch (...) {
        if (!self || generation != m_generation || teamId != activeTeamId())
            co_return;
        // The list shown stays beside the failure.
        fail(std::current_exception(), teamId);
    }
}

QCoro::Task<void> TopicTrackersModel::submitTopic()
{
    if (m_saving)
        co_return;
    QPointer<TopicTrackersModel> self(this);
    // The unfinished draft counts as a phrase too. It is merged into a local list, so a failed add
    // leaves the form's chips and draft as they were.
    const QStringList phrases = TopicPhraseInput::mergeUnique(
        m_phrases, TopicPhraseInput::parse(m_phraseDraft, true).phrases);
    const QString scope = m_forWorkspace ? QStringLiteral("team") : QStringLiteral("personal");
    // What goes out: typed on while it is added, the form keeps what was typed since.
    const QString sentName = m_name;
    const QStringList sentChips = m_phrases;
    const QString sentDraft = m_phraseDraft;
    const bool sentForWorkspace = m_forWorkspace;
    m_saving = true;
    emit formChanged();
    const bool added = co_await addTracker(m_name, phrases, scope);
    if (!self)
        co_return;
    m_saving = false;
    // Clears just what was sent. If "Pricing" went out and the field now reads "Pricing plans",
    // the name stays; chips added meanwhile stay as well.
    if (added) {
        if (m_name == sentName)
            m_name.clear();
        m_phrases.removeIf([&sentChips](const QString &p) { return sentChips.contains(p); });
        if (m_phraseDraft == sentDraft)
            m_phraseDraft.clear();
        if (m_forWorkspace == sentForWorkspace)
            m_forWorkspace = false;
        // Switches to the list the topic went into; the scope strings double as the tab names.
        m_tab = scope;
        rebuild();
    }
    emit formChanged();
}

// Returns true when the service accepted the whole add. A failed reload afterwards does not change
// the result; fetch shows that failure itself.
QCoro::Task<bool> TopicTrackersModel::addTracker(QString name, QStringList phrases, QString scope)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return false;
    const QString trimmed = ModelText::trimHorizontal(name);
    if (trimmed.isEmpty())
        co_return false;
    QPointer<TopicTrackersModel> self(this);
    QPointer<APIClient> client = api();
    // Holds a copy of the match, so it stays valid when a fetch replaces m_trackers during the
    // awaits below.
    const std::optional<TopicTracker> existing =
        SettingsRules::matchingTracker(m_trackers, scope, trimmed);
    std::exception_ptr failure;
    if (existing) {
        if (phrases.isEmpty()) {
            setError(QStringLiteral("Add a phrase to attach to this topic."));
            co_return false;
        }
        const QString trackerId = existing->id;
        for (const QString &phrase : phrases) {
            try {
                co_await client->topics().addTopicTrackerPhrase(team, trackerId, phrase, broad);
            } catch (...) {
                // C++ forbids co_await inside a catch handler, so the failure is kept and dealt
                // with after the block.
                failure = std::current_exception();
            }
            if (!self)
                co_return false;
            // Phrases go out one by one and stop at the first failure: if the second of three
            // fails, the first is stored and the third is not sent.
            if (failure)
                break;
        }
    } else {
        try {
            co_await client->topics().createTopicTracker(team, trimmed, scope, phrases, broad);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
    }
    // Runs after a failure too, because some phrases may already have been stored.
    co_await fetch(team);
    if (!self)
        co_return false;
    // The add's failure is what stays on screen, even over a reload that went well.
    if (failure)
        fail(failure, team);
    co_return !failure;
}

QCoro::Task<void> TopicTrackersModel::addPhrase(QString trackerId, QString text)
{
    const QString team = activeTeamId();
    const QString phrase = ModelText::trimHorizontal(text);
    // The busy check is per topic, so phrases can be added to different topics at the same time.
    if (team.isEmpty() || phrase.isEmpty() || !api() || m_addingPhrase.contains(trackerId))
        co_return;
    QPointer<TopicTrackersModel> self(this);
    QPointer<APIClient> client = api();
    m_addingPhrase.append(trackerId);
    rebuild();
    std::exception_ptr failure;
    try {
        co_await client->topics().addTopicTrackerPhrase(team, trackerId, phrase, broad);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // One request either worked or failed, so a failure skips the reload, which would clear its
    // message on success.
    if (failure)
        fail(failure, team);
    else
        co_await fetch(team);
    if (!self)
        co_return;
    // Released after the reload, so the row stays busy until the fresh list is in place.
    m_addingPhrase.removeAll(trackerId);
    rebuild();
    // Sends back the text as typed, not the trimmed phrase, so the field can compare it with what
    // it still holds.
    if (!failure)
        emit phraseAdded(trackerId, text);
}

bool TopicTrackersModel::beginRemoval(const QString &id)
{
    if (m_removing.contains(id))
        return false;
    // Topic ids and phrase ids share this one list; rebuild looks up both in it.
    m_removing.append(id);
    rebuild();
    return true;
}

void TopicTrackersModel::endRemoval(const QString &id)
{
    if (m_removing.removeAll(id) > 0)
        rebuild();
}

QCoro::Task<void> TopicTrackersModel::deletePhrase(QString trackerId, QString phraseId)
{
    const QString team = activeTeamId();
    // beginRemoval must come last: it marks the id, and an early return after it would leave that
    // button resting for good.
    if (team.isEmpty() || !api() || !beginRemoval(phraseId))
        co_return;
    QPointer<TopicTrackersModel> self(this);
    QPointer<APIClient> client = api();
    std::exception_ptr failure;
    try {
        co_await client->topics().deleteTopicTrackerPhrase(team, trackerId, phraseId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure)
        fail(failure, team);
    else if (self)
        co_await fetch(team);
    // Checked again because the model may have gone during the reload. The mark is lifted after a
    // failure as well, so the removal can be retried.
    if (self)
        endRemoval(phraseId);
}

QCoro::Task<void> TopicTrackersModel::deleteTracker(QString trackerId)
{
    const QString team = activeTeamId();
    // Marks the topic's own id, not those of its phrases, so their chips do not show as being
    // removed.
    if (team.isEmpty() || !api() || !beginRemoval(trackerId))
        co_return;
    QPointer<TopicTrackersModel> self(this);
    QPointer<APIClient> client = api();
    std::exception_ptr failure;
    try {
        co_await client->topics().deleteTopicTracker(team, trackerId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure)
        fail(failure, team);
    else if (self)
        co_await fetch(team);
    if (self)
        endRemoval(trackerId);
}
