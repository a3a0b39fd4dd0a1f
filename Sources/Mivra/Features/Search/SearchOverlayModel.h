#pragma once

// The meeting search overlay's model: the field's text, the search on show and its hits, the
// recent searches (kept in the user defaults), the facet filters and the sort order, and the
// overlay's operations (search, reset, ask, open a hit, close). The window makes a new one each
// time the overlay opens, so every opening starts from these defaults.
//
// A search is one load of the page model: it carries the workspace and a generation, and only the
// newest applies. A newer search, "Clear" or a workspace switch makes an earlier answer stale, and
// a stale answer changes nothing; a cancelled request stays silent.

#include "API/APIClient.h"
#include "Contracts/AskDock.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "Models/PageModel.h"
#include "SearchResultsModel.h"
#include "SearchRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QtQml/qqml.h>

class UserDefaults;

// A facet of the results (a meeting or a source) with its count, ticked when it filters them.
struct SearchFacet {
    Q_GADGET
    QML_VALUE_TYPE(searchFacet)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString key;
    QString title;
    int count = 0;
    bool selected = false;
};

struct SearchFacetListForeign {
    Q_GADGET
    QML_FOREIGN(QList<SearchFacet>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(SearchFacet)
};

class SearchOverlayModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY dependenciesChanged)
    Q_PROPERTY(WindowChrome *chrome READ chrome WRITE setChrome NOTIFY dependenciesChanged)
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY dependenciesChanged)
    Q_PROPERTY(AskDock *askDock READ askDock WRITE setAskDock NOTIFY dependenciesChanged)
    // The text of the search field.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The trimmed query; empty when no text is typed.
    Q_PROPERTY(QString trimmedQuery READ trimmedQuery NOTIFY queryChanged)
    // The search on show; empty when none is.
    Q_PROPERTY(QString submitted READ submitted NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ busy NOTIFY busyChanged)
    // The message of the last failed search; empty when it did not fail.
    Q_PROPERTY(QString searchError READ searchError NOTIFY resultsChanged)
    // The results body shows (else the pre-search body).
    Q_PROPERTY(bool showResults READ showResults NOTIFY resultsChanged)
    // What the results' left column shows: Loading (a search runs), Error, Empty (nothing found)
    // or List.
    Q_PROPERTY(ContentState::Value resultsState READ resultsState NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(SearchResultsModel *results READ results CONSTANT)
    Q_PROPERTY(QStringList recent READ recent NOTIFY recentChanged)
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY sortChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY sortChanged)
    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
    Q_PROPERTY(bool sortOpen READ sortOpen WRITE setSortOpen NOTIFY sortChanged)
    Q_PROPERTY(QList<SearchFacet> meetingFacets READ meetingFacets NOTIFY resultsChanged)
    Q_PROPERTY(QList<SearchFacet> kindFacets READ kindFacets NOTIFY resultsChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY resultsChanged)
    // The id of the result row under the pointer; empty when none.
    Q_PROPERTY(QString hoveredRow READ hoveredRow NOTIFY hoveredRowChanged)
public:
    explicit SearchOverlayModel(QObject *parent = nullptr);
    ~SearchOverlayModel() override;

    static constexpr const char *kRecentKey = "mivraRecentMeetingSearches";
    static constexpr int kRecentLimit = 6;

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    WindowChrome *chrome() const { return m_chrome; }
    void setChrome(WindowChrome *chrome);
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);
    AskDock *askDock() const { return m_askDock; }
    void setAskDock(AskDock *dock);
    // The store of the recent searches; the standard one unless set (tests). Reads the list again.
    void setDefaults(UserDefaults *defaults);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString trimmedQuery() const { return m_query.trimmed(); }
    QString submitted() const { return m_submitted; }
    QString searchError() const { return m_searchError; }
    bool showResults() const;
    ContentState::Value resultsState() const;
    QString countText() const;
    SearchResultsModel *results() const { return m_results; }
    QStringList recent() const { return m_recent; }
    int sortIndex() const { return int(m_sort); }
    QString sortLabel() const { return SearchRules::label(m_sort); }
    QStringList sortLabels() const;
    bool sortOpen() const { return m_sortOpen; }
    void setSortOpen(bool open);
    QList<SearchFacet> meetingFacets() const;
    QList<SearchFacet> kindFacets() const;
    bool hasFilters() const { return !m_meetingFilter.isEmpty() || !m_kindFilter.isEmpty(); }
    QString hoveredRow() const { return m_hoveredRow; }

    const QList<MeetingSearchMatch> &matches() const { return m_matches; }
    QList<MeetingSearchMatch> visible() const;

    // Searches for the field's text (Enter, the "Search meetings for" row).
    Q_INVOKABLE void runSearch() { runSearchFor(m_query); }
    // Searches for `text` (a recent entry): nothing for blank text or without a workspace.
    Q_INVOKABLE void runSearchFor(const QString &text);
    // Back to the empty pre-search body; a search in flight is dropped.
    Q_INVOKABLE void resetAll();
    // Hands the text to Ask and closes the overlay.
    Q_INVOKABLE void askMivra(const QString &text);
    Q_INVOKABLE void clearRecent();
    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void toggleMeetingFilter(const QString &uriId);
    Q_INVOKABLE void toggleKindFilter(const QString &kind);
    // Opens the hit's meeting at the hit's time (when it has one) and closes the overlay.
    Q_INVOKABLE void openMatch(const QString &matchId);
    // Hover tracking of a result row: a leave clears only the row it left.
    Q_INVOKABLE void setRowHovered(const QString &matchId, bool hovering);
    // Escape: closes the sort menu when it is open, else the overlay.
    Q_INVOKABLE void cancelCommand();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void dependenciesChanged();
    void queryChanged();
    void resultsChanged();
    void recentChanged();
    void sortChanged();
    void hoveredRowChanged();
    // A question for Ask and the meeting it is about (empty: Ask keeps its scope); the Ask dock
    // holds it until the dock takes it.
    void askRequested(const QString &question, const QString &meetingId);

protected:
    void clearData() override;

private:
    QCoro::Task<void> search(QString teamId, QString text);
    void refreshResults();
    // The hits of the newest search with their facets, counted once, not at every read.
    void setMatches(QList<MeetingSearchMatch> matches, QList<SearchRules::Facet> meetingFacets,
                    QList<SearchRules::Facet> kindFacets);
    UserDefaults &defaults() const;

    QPointer<APIClient> m_api;
    QPointer<WindowChrome> m_chrome;
    QPointer<Navigator> m_navigator;
    QPointer<AskDock> m_askDock;
    UserDefaults *m_defaults = nullptr;
    SearchResultsModel *m_results;

    QString m_query;
    QString m_submitted;
    bool m_submittedOnce = false;
    QList<MeetingSearchMatch> m_matches;
    QList<SearchRules::Facet> m_meetingFacets;
    QList<SearchRules::Facet> m_kindFacets;
    QString m_searchError;
    QStringList m_recent;
    SearchRules::SortOrder m_sort = SearchRules::SortOrder::Relevance;
    bool m_sortOpen = false;
    QSet<QString> m_meetingFilter;
    QSet<QString> m_kindFilter;
    QString m_hoveredRow;
};
