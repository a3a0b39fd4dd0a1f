#include "SearchOverlayModel.h"

#include "Models/RowList.h"
#include "Models/WorkedApart.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "Preferences/UserDefaults.h"
#include "Transcript/MeetingTime.h"

#include <QCoro/QCoroFuture>
#include <QJsonArray>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList storedRecent(const UserDefaults &defaults)
{
    // Taken whole as stored; anything but a list of texts reads as no list.
    const QJsonValue value = defaults.value(QLatin1String(SearchOverlayModel::kRecentKey));
    if (!value.isArray())
        return {};
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString())
            return {};
        list.push_back(entry.toString());
    }
    return list;
}

QList<SearchFacet> facetsOf(const QList<SearchRules::Facet> &facets, const QSet<QString> &selected)
{
    QList<SearchFacet> list;
    for (const SearchRules::Facet &facet : facets)
        list.push_back({facet.key, facet.title, facet.count, selected.contains(facet.key)});
    return list;
}

// The hits of a search as the overlay keeps them, with their facets.
struct Found {
    QList<MeetingSearchMatch> matches;
    QList<SearchRules::Facet> meetingFacets;
    QList<SearchRules::Facet> kindFacets;
};

Found found(QList<MeetingSearchMatch> hits)
{
    // A hit the service lists twice shows once: a row opens and highlights by its hit's id.
    dropRepeatedKeys(hits, [](const MeetingSearchMatch &hit) { return hit.id; });
    // No row shows the speakers: ten thousand hits would hold tens of megabytes of them.
    for (MeetingSearchMatch &hit : hits) {
        hit.reviewSpeakers = {};
        hit.speakerName.reset();
        hit.speakerColor.reset();
    }
    Found kept;
    kept.meetingFacets = SearchRules::meetingFacets(hits);
    kept.kindFacets = SearchRules::kindFacets(hits);
    kept.matches = std::move(hits);
    return kept;
}

} // namespace

SearchOverlayModel::SearchOverlayModel(QObject *parent)
    : PageModel(parent), m_results(new SearchResultsModel(this))
{
    m_recent = storedRecent(defaults());
    connect(this, &PageModel::busyChanged, this, [this] {
        refreshResults();
        Q_EMIT resultsChanged();
    });
}

SearchOverlayModel::~SearchOverlayModel()
{
    if (m_matches.size() >= WorkedApart::entries)
        WorkedApart::empty(m_matches);
}

void SearchOverlayModel::setApi(APIClient *api)
{
    if (m_api == api)
        return;
    m_api = api;
    Q_EMIT dependenciesChanged();
}

void SearchOverlayModel::setChrome(WindowChrome *chrome)
{
    if (m_chrome == chrome)
        return;
    m_chrome = chrome;
    Q_EMIT dependenciesChanged();
}

void SearchOverlayModel::setNavigator(Navigator *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    Q_EMIT dependenciesChanged();
}

void SearchOverlayModel::setAskDock(AskDock *dock)
{
    if (m_askDock == dock)
        return;
    m_askDock = dock;
    Q_EMIT dependenciesChanged();
}

void SearchOverlayModel::setDefaults(UserDefaults *defaults)
{
    m_defaults = defaults;
    m_recent = storedRecent(this->defaults());
    Q_EMIT recentChanged();
}

UserDefaults &SearchOverlayModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void SearchOverlayModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

bool SearchOverlayModel::showResults() const
{
    if (m_submitted.isEmpty())
        return false;
    if (busy() || !m_searchError.isEmpty() || !m_matches.isEmpty())
        return true;
    return m_submittedOnce;
}

ContentState::Value SearchOverlayModel::resultsState() const
{
    if (busy())
        return ContentState::Loading;
    if (!m_searchError.isEmpty())
        return ContentState::Error;
    return m_results->rowCount() == 0 ? ContentState::Empty : ContentState::List;
}

QString SearchOverlayModel::countText() const
{
    // Once a search ends the results hold every visible hit.
    return busy() ? u"Searching\u2026"_s : SearchRules::countText(m_results->total());
}

QStringList SearchOverlayModel::sortLabels() const
{
    return {SearchRules::label(SearchRules::SortOrder::Relevance),
            SearchRules::label(SearchRules::SortOrder::Meeting)};
}

void SearchOverlayModel::setSortOpen(bool open)
{
    if (m_sortOpen == open)
        return;
    m_sortOpen = open;
    Q_EMIT sortChanged();
}

QList<SearchFacet> SearchOverlayModel::meetingFacets() const
{
    return facetsOf(m_meetingFacets, m_meetingFilter);
}

QList<SearchFacet> SearchOverlayModel::kindFacets() const
{
    return facetsOf(m_kindFacets, m_kindFilter);
}

QList<MeetingSearchMatch> SearchOverlayModel::visible() const
{
    return SearchRules::visibleMatches(m_matches, m_meetingFilter, m_kindFilter, m_sort);
}

void SearchOverlayModel::setMatches(QList<MeetingSearchMatch> matches,
                                    QList<SearchRules::Facet> meetingFacets,
                                    QList<SearchRules::Facet> kindFacets)
{
    m_meetingFacets = std::move(meetingFacets);
    m_kindFacets = std::move(kindFacets);
    QList<MeetingSearchMatch> before = std::exchange(m_matches, std::move(matches));
    if (before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before));
}

void SearchOverlayModel::refreshResults()
{
    // While a search runs the list is hidden; its rows follow the hits once it ends.
    m_results->replace(busy() ? QList<MeetingSearchMatch>() : visible());
}

void SearchOverlayModel::runSearchFor(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || teamId().isEmpty() || !m_api)
        return;
    m_recent = SearchRules::rememberSearch(m_recent, trimmed);
    defaults().setValue(QLatin1String(kRecentKey), QJsonArray::fromStringList(m_recent));
    Q_EMIT recentChanged();

    setQuery(trimmed);
    m_submitted = trimmed;
    m_submittedOnce = true;
    m_meetingFilter.clear();
    m_kindFilter.clear();
    m_searchError.clear();
    setSortOpen(false);
    search(teamId(), trimmed);
    refreshResults();
    Q_EMIT resultsChanged();
}

QCoro::Task<void> SearchOverlayModel::search(QString teamId, QString text)
{
    QPointer<SearchOverlayModel> self(this);
    QPointer<APIClient> api = m_api;
    const Token token = beginLoad();
    const QString strategy = u"hybrid"_s;
    try {
        QList<MeetingSearchMatch> hits =
            co_await api->meetings().searchReviews(teamId, text, strategy);
        const bool apart = hits.size() >= WorkedApart::entries;
        if (!self || !applies(token) || this->teamId() != teamId) {
            if (apart)
                WorkedApart::letGo(std::move(hits));
            co_return;
        }
        // Many hits are sorted out, and what no row shows let go of, apart from the window.
        Found kept;
        if (apart)
            kept = co_await QtConcurrent::run(found, std::move(hits));
        else
            kept = found(std::move(hits));
        if (!self || !applies(token) || this->teamId() != teamId) {
            if (apart)
                WorkedApart::letGo(std::move(kept));
            co_return;
        }
        setMatches(std::move(kept.matches), std::move(kept.meetingFacets),
                   std::move(kept.kindFacets));
        finishLoad(token, m_matches.isEmpty()); // the list follows through busyChanged
    } catch (...) {
        if (!self || !applies(token) || this->teamId() != teamId)
            co_return;
        const std::exception_ptr failure = std::current_exception();
        if (describeFailure(failure).isCancelled) {
            cancel();
            co_return;
        }
        const QString message =
            describeAnswerFailure(failure, u"Meeting search is not available right now."_s);
        setMatches({}, {}, {});
        m_searchError = message;
        failLoad(token, message);
    }
}

void SearchOverlayModel::resetAll()
{
    cancel();
    setQuery(QString());
    clearData();
}

void SearchOverlayModel::clearData()
{
    m_submitted.clear();
    m_submittedOnce = false;
    setMatches({}, {}, {});
    m_searchError.clear();
    m_meetingFilter.clear();
    m_kindFilter.clear();
    refreshResults();
    Q_EMIT resultsChanged();
}

void SearchOverlayModel::askMivra(const QString &text)
{
    const QString question = text.trimmed();
    if (question.isEmpty())
        return;
    close();
    // Ask knows meetings by their public id.
    const QString meetingId = m_navigator ? m_navigator->openedMeeting().uriId() : QString();
    if (m_askDock)
        m_askDock->ask(question, meetingId);
    Q_EMIT askRequested(question, meetingId);
}

void SearchOverlayModel::clearRecent()
{
    m_recent.clear();
    defaults().setValue(QLatin1String(kRecentKey), QJsonArray());
    Q_EMIT recentChanged();
}

void SearchOverlayModel::chooseSort(int index)
{
    if (index < 0 || index > int(SearchRules::SortOrder::Meeting))
        return;
    m_sort = SearchRules::SortOrder(index);
    m_sortOpen = false;
    Q_EMIT sortChanged();
    refreshResults();
    Q_EMIT resultsChanged();
}

void SearchOverlayModel::toggleMeetingFilter(const QString &uriId)
{
    if (!m_meetingFilter.remove(uriId))
        m_meetingFilter.insert(uriId);
    refreshResults();
    Q_EMIT resultsChanged();
}

void SearchOverlayModel::toggleKindFilter(const QString &kind)
{
    if (!m_kindFilter.remove(kind))
        m_kindFilter.insert(kind);
    refreshResults();
    Q_EMIT resultsChanged();
}

void SearchOverlayModel::openMatch(const QString &matchId)
{
    const auto it = std::find_if(m_matches.cbegin(), m_matches.cend(),
                                 [&](const MeetingSearchMatch &m) { return m.id == matchId; });
    if (it == m_matches.cend() || it->reviewUriId.isEmpty())
        return;
    const MeetingSearchMatch match = *it;
    close();
    // The hit's time travels with the opening: the meeting page seeks there once it is ready.
    if (m_navigator)
        m_navigator->open(MeetingRecord(match.reviewUriId, match.reviewUriId,
                                        match.reviewTitle.value_or(QString())),
                          MeetingTime::seconds(match.tsStart));
}

void SearchOverlayModel::setRowHovered(const QString &matchId, bool hovering)
{
    if (hovering) {
        if (m_hoveredRow == matchId)
            return;
        m_hoveredRow = matchId;
    } else {
        if (m_hoveredRow != matchId)
            return;
        m_hoveredRow.clear();
    }
    Q_EMIT hoveredRowChanged();
}

void SearchOverlayModel::cancelCommand()
{
    if (m_sortOpen)
        setSortOpen(false);
    else
        close();
}

void SearchOverlayModel::close()
{
    if (m_chrome)
        m_chrome->setShowSearch(false);
}
