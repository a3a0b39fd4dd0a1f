/*
 * Runs the card that turns a selected phrase into a topic tracker: it keeps the typed fields,
 * offers existing trackers and sends the request. Two counters keep late replies apart: m_opening
 * tells which card an add belongs to, and m_optionsLoad which load of the trackers is the newest.
 * The suggestions are derived from the loaded trackers, the typed name and the admin state, so a
 * change to one of these has to be followed by refilter().
 */
#include "TrackPhraseModel.h"

#include "API/TopicsApi.h"
#include "InsightsRules.h"

using namespace Qt::StringLiterals;

TrackPhraseModel::TrackPhraseModel(QObject *parent)
    : QObject(parent), m_suggestions(new RowList<TrackerSuggestionRow>(this)),
      m_cardSize(InsightsRules::defaultPopoverSize())
{
}

void TrackPhraseModel::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    if (m_detail)
        disconnect(m_detail, nullptr, this, nullptr);
    m_detail = detail;
    if (detail) {
        connect(detail, &MeetingDetailModel::dependenciesChanged, this,
                &TrackPhraseModel::watchSession);
        connect(detail, &PageModel::teamIdChanged, this, &TrackPhraseModel::adminMayHaveChanged);
        // The transcript being edited takes the card away, as it would not open then.
        connect(detail, &MeetingDetailModel::editingTranscriptChanged, this, [this] {
            if (m_detail && m_detail->isEditingTranscript())
                close();
        });
    }
    watchSession();
    emit detailChanged();
}

void TrackPhraseModel::watchSession()
{
    AuthManager *session = m_detail ? m_detail->session() : nullptr;
    // Without a session the connection list is empty, so the call runs on and still announces the
    // admin state; the early return is only for a session already being watched.
    if (session == m_session && !m_sessionConnections.isEmpty())
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_sessionConnections))
        disconnect(c);
    m_sessionConnections.clear();
    m_session = session;
    if (session) {
        m_sessionConnections = {connect(session, &AuthManager::teamsChanged, this,
                                        &TrackPhraseModel::adminMayHaveChanged),
                                connect(session, &AuthManager::activeTeamIdChanged, this,
                                        &TrackPhraseModel::adminMayHaveChanged)};
    }
    adminMayHaveChanged();
}

// The admin state is an input of the filter as well as a property, so the suggestions are rebuilt
// along with the signal.
void TrackPhraseModel::adminMayHaveChanged()
{
    emit adminChanged();
    refilter();
}

bool TrackPhraseModel::isAdmin() const
{
    if (!m_detail || !m_session || m_detail->teamId().isEmpty())
        return false;
    return InsightsRules::isAdmin(m_session->teams(), m_detail->teamId());
}

void TrackPhraseModel::setPhrase(const QString &phrase)
{
    if (phrase == m_phrase)
        return;
    m_phrase = phrase;
    emit fieldsChanged();
}

void TrackPhraseModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    refilter();
    emit fieldsChanged();
}

void TrackPhraseModel::setScope(const QString &scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit fieldsChanged();
}

void TrackPhraseModel::setWorkspaceTopic(bool on)
{
    setScope(on ? u"team"_s : u"personal"_s);
}

bool TrackPhraseModel::canAdd() const
{
    return !adding() && InsightsRules::canAddTopic(m_phrase);
}

void TrackPhraseModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

// Holds one opening number, the last started. If card 1's add is running and card 2 starts its
// own, the number becomes 2, and the end of card 1's add no longer matches and leaves it alone.
// The signal is sent only when the answer for the current card changed.
void TrackPhraseModel::setAdding(quint64 opening, bool adding)
{
    const bool was = this->adding();
    if (adding)
        m_addingOpening = opening;
    else if (m_addingOpening == opening)
        m_addingOpening.reset();
    if (this->adding() != was)
        emit fieldsChanged();
}

bool TrackPhraseModel::openWith(const QString &selection)
{
    const std::optional<QString> phrase = InsightsRules::openingPhrase(selection);
    if (!phrase || !m_detail || m_detail->isEditingTranscript())
        return false;
    // Renewed before fieldsChanged is sent: adding() compares against this number, so an add still
    // running for the previous card stops counting and the new card can be sent.
    ++m_opening;
    m_phrase = *phrase;
    m_name.clear();
    m_scope = u"personal"_s;
    emit fieldsChanged();
    refilter();
    setShown(true);
    // Not awaited: the card shows at once with suggestions from the previous list, and they are
    // replaced when the load ends.
    loadOptions();
    return true;
}

// Leaves m_opening and the fields as they are, so an add still running for this card counts as the
// same opening when it ends.
void TrackPhraseModel::close()
{
    setShown(false);
}

void TrackPhraseModel::pick(const QString &trackerId)
{
    // Searches all loaded trackers, not just the rows shown; an unknown id changes nothing.
    for (const TopicTracker &tracker : std::as_const(m_options))
        if (tracker.id == trackerId) {
            m_name = tracker.name;
            m_scope = tracker.scope;
            refilter();
            emit fieldsChanged();
            return;
        }
}

void TrackPhraseModel::add()
{
    addAsync();
}

void TrackPhraseModel::measureCard(double width, double height)
{
    if (width <= 0 || height <= 0 || QSizeF(width, height) == m_cardSize)
        return;
    m_cardSize = QSizeF(width, height);
    emit cardSizeChanged();
}

QPointF TrackPhraseModel::originFor(const QRectF &anchor, const QSizeF &card,
                                    const QSizeF &pane) const
{
    return InsightsRules::popoverOrigin(anchor, card, pane);
}

QCoro::Task<void> TrackPhraseModel::loadOptions()
{
    // The model can be destroyed while the request is awaited, so this guard is tested before a
    // member is touched again.
    QPointer<TrackPhraseModel> self(this);
    if (!m_detail)
        co_return;
    const QString team = m_detail->teamId();
    QPointer<APIClient> api = m_detail->api();
    // Without a workspace the previous list stays.
    if (team.isEmpty() || !api)
        co_return;
    // Two quick openings take numbers 1 and 2; if reply 1 comes last, it finds 2 here and is
    // dropped.
    const quint64 load = ++m_optionsLoad;
    QList<TopicTracker> trackers;
    try {
        trackers = co_await api->topics().topicTrackers(team);
    } catch (...) {
        // A failure becomes an empty list and passes the same check as a reply, so a late failure
        // cannot wipe a newer list.
        trackers.clear();
    }
    // Only the newest opening's list applies, and only for the workspace it was asked in.
    if (!self || load != m_optionsLoad || !m_detail || m_detail->teamId() != team)
        co_return;
    m_options = trackers;
    // A topic listed twice is offered once, so the shown suggestions are distinct topics.
    dropRepeatedKeys(m_options, [](const TopicTracker &tracker) { return tracker.id; });
    refilter();
}

QCoro::Task<bool> TrackPhraseModel::addAsync()
{
    QPointer<TrackPhraseModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    if (!detail || adding())
        co_return false;
    const QString team = detail->teamId();
    const QString uriId = detail->review().uriId;
    QPointer<APIClient> api = detail->api();
    // Built before the request is awaited, so typing or opening another card meanwhile does not
    // alter what is sent.
    const std::optional<InsightsRules::TrackRequest> request =
        InsightsRules::trackRequest(m_phrase, m_name, m_scope);
    if (team.isEmpty() || uriId.isEmpty() || !api || !request)
        co_return false;
    // Remembers which card is sending, since m_opening may move on during the wait. Marking it as
    // adding before the wait makes a second click stop at the adding() check above.
    const quint64 opening = m_opening;
    setAdding(opening, true);
    const QString name = request->name;
    const QString scope = request->scope;
    const QString phrase = request->phrase;
    const QString mode = u"broad"_s;
    try {
        co_await api->topics().trackPhraseFromMeeting(team, uriId, name, scope, phrase, mode);
    } catch (...) {
        // Refused or not sent: the card stays open with what was typed, to try again.
        if (self)
            setAdding(opening, false);
        co_return false;
    }
    // The request went through even though the model is gone, so the result is still true.
    if (!self)
        co_return true;
    setAdding(opening, false);
    // If the add began in opening 3 and the user has since opened card 4, card 4 stays open.
    if (opening == m_opening)
        close();
    // Refreshes the meeting the phrase was sent for, even if the model has been given another
    // detail since. No member is used after this wait, so self needs no further test.
    if (detail)
        co_await detail->polls()->refreshTopicHits();
    co_return true;
}

void TrackPhraseModel::refilter()
{
    QList<TrackerSuggestionRow> rows;
    const QList<TopicTracker> offered =
        InsightsRules::pickableTrackers(m_options, m_name, isAdmin());
    // The limit is applied after filtering: of ten matching trackers the first six are shown, in
    // the order the filter gives them.
    for (const TopicTracker &tracker : offered) {
        if (rows.size() == InsightsRules::shownSuggestions)
            break;
        rows.append({tracker.id, tracker.name, tracker.scope});
    }
    m_suggestions->setRows(std::move(rows));
}
