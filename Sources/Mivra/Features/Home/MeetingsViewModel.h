#pragma once

// The meetings home's model. For the active workspace it loads the finished meetings (paged),
// the meetings still processing or failed, the notetaker meetings around now and the week's
// calendar events; narrows the feed by the search text, the date window and the processing
// switch; keeps one meeting expanded; and, while `active`, refreshes the upcoming lists 5 s after
// each load ends.
//
// Every load carries the workspace it was asked for and a generation: a workspace switch drops
// the loads in flight and empties the lists before the new workspace's requests go out, so an old
// answer, a "cancelled" error or an empty state of the wrong moment never shows. A full load and a
// further page share the page model's token (one at a time); an upcoming refresh has its own
// generation, which a full load advances.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/MeetingRecord.h"
#include "FeedListModel.h"
#include "HomeRules.h"
#include "Models/ScreenModel.h"
#include "UpcomingListModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

class MeetingsViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Each filter has a signal of its own, so a search keystroke does not re-evaluate what shows
    // the date windows or the switch.
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    // A raw value of the date windows ("All", "Today", "Last 7 days", "Last 30 days").
    Q_PROPERTY(QString dateFilter READ dateFilter WRITE setDateFilter NOTIFY dateFilterChanged)
    Q_PROPERTY(QStringList dateFilters READ dateFilters CONSTANT)
    Q_PROPERTY(bool showHiddenStatuses READ showHiddenStatuses WRITE setShowHiddenStatuses NOTIFY
                   showHiddenStatusesChanged)
    Q_PROPERTY(QString expandedReviewId READ expandedReviewId NOTIFY expandedReviewIdChanged)
    Q_PROPERTY(FeedListModel *feed READ feed CONSTANT)
    Q_PROPERTY(UpcomingListModel *upcoming READ upcoming CONSTANT)
    // A full load or a further page runs.
    Q_PROPERTY(bool loading READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY listsChanged)
    // Which no-match state the feed shows: a search or a date window that keeps nothing. The view
    // state's signals come only when a value changed (not on every keystroke).
    Q_PROPERTY(EmptyKind emptyKind READ emptyKind NOTIFY viewStateChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY emptyMessageChanged)
    Q_PROPERTY(bool showsViewMore READ showsViewMore NOTIFY viewStateChanged)
    // The upcoming lists have arrived for this workspace (before that no empty text shows).
    Q_PROPERTY(bool upcomingLoaded READ upcomingLoaded NOTIFY listsChanged)
    Q_PROPERTY(int upcomingCount READ upcomingCount NOTIFY listsChanged)
    Q_PROPERTY(QString teamLanguageName READ teamLanguageName NOTIFY teamChanged)
    // The web dashboard's base; by default the configured one.
    Q_PROPERTY(QUrl dashboardUrl READ dashboardUrl WRITE setDashboardUrl NOTIFY dashboardUrlChanged)
public:
    // What narrows the feed: nothing, the search text or the date window.
    enum class EmptyKind { None, Search, Date };
    Q_ENUM(EmptyKind)

    explicit MeetingsViewModel(QObject *parent = nullptr);
    // A long list of meetings is freed on a worker thread, as the feed's rows are.
    ~MeetingsViewModel() override;

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    QString dateFilter() const { return HomeRules::rawValue(m_dateFilter); }
    void setDateFilter(const QString &raw);
    QStringList dateFilters() const;
    bool showHiddenStatuses() const { return m_showHidden; }
    void setShowHiddenStatuses(bool show);
    QString expandedReviewId() const { return m_expandedId; }
    FeedListModel *feed() const { return m_feed; }
    UpcomingListModel *upcoming() const { return m_upcoming; }
    bool hasNextPage() const { return m_nextPage.has_value(); }
    std::optional<double> nextPage() const { return m_nextPage; }
    EmptyKind emptyKind() const;
    QString emptyMessage() const;
    bool showsViewMore() const;
    bool upcomingLoaded() const { return m_upcomingLoaded; }
    int upcomingCount() const { return m_upcoming->rowCount(); }
    QString teamLanguageName() const;
    QUrl dashboardUrl() const;
    void setDashboardUrl(const QUrl &url);

    // The listed meetings as the feed keeps them (`HomeRules::feedRecord`).
    const QList<Review> &reviews() const { return m_reviews; }
    const QList<Review> &upcomingReviews() const { return m_upcomingReviews; }
    const QList<CalendarEvent> &upcomingEvents() const { return m_upcomingEvents; }
    // Pins the clock (tests, benchmarks); invalid: the real one.
    void setNow(const QDateTime &now) { m_fixedNow = now; }
    // The pause between the end of one load and the next upcoming refresh (5 s; tests shorten it).
    void setPollInterval(int msecs) { setRefreshInterval(std::min(msecs, refreshInterval())); }

    // Everything for the active workspace; a second call while one loads the same one does nothing.
    QCoro::Task<void> refresh();
    // Only the two upcoming lists; nothing while any load runs.
    QCoro::Task<void> refreshUpcoming();
    // The next page of finished meetings.
    QCoro::Task<void> loadMore();
    // "View More": the load goes on when the page goes away.
    Q_INVOKABLE void viewMore() { loadMore(); }

    Q_INVOKABLE void toggleExpanded(const QString &reviewId);
    // The listed meeting (the service's record), or null.
    Q_INVOKABLE QVariant meeting(const QString &reviewId) const;
    // The listed meeting, for the navigator; empty for none.
    Q_INVOKABLE MeetingRecord meetingRecord(const QString &reviewId) const;
    // The upcoming meeting of an entry, for the navigator; empty for an event or none.
    Q_INVOKABLE MeetingRecord upcomingMeeting(const QString &entryId) const;
    // What the details panel shows for an event row without a linked meeting; null for an entry
    // no longer listed. Its `notifyChanged()` reloads the upcoming lists.
    Q_INVOKABLE QVariant panelTarget(const QString &entryId);
    QUrl meetingWebUrl(const QString &uriId) const;
    QUrl dashboardCalendarUrl() const;
    Q_INVOKABLE QString meetingWebLink(const QString &uriId) const
    {
        return meetingWebUrl(uriId).toString(QUrl::FullyEncoded);
    }
    Q_INVOKABLE QString dashboardCalendarLink() const
    {
        return dashboardCalendarUrl().toString(QUrl::FullyEncoded);
    }
    Q_INVOKABLE void copyMeetingLink(const QString &uriId) const;

Q_SIGNALS:
    void searchQueryChanged();
    void dateFilterChanged();
    void showHiddenStatusesChanged();
    void expandedReviewIdChanged();
    void listsChanged();
    void viewStateChanged();
    void emptyMessageChanged();
    void dashboardUrlChanged();

protected:
    void clearData() override;
    // Loading while a workspace's first page loads; then the feed, no meetings at all, or nothing
    // that the search or date window keeps. A failure is `errorText`, shown below whichever.
    ContentState::Value currentContentState() const override;
    void reload() override { refresh(); }
    void refreshTick() override;

private:
    // Announces the view state and the empty message if they changed since last time.
    void refreshViewState();
    QString viewStateKey() const;
    QDateTime now() const;
    void applyFilter();
    // The feed measured against the clock again: a new day relabels the days and moves the date
    // window; the rolling windows move with the time.
    void followClock();
    void setReviews(const QList<Review> &reviews, const FeedListModel::Prepared &prepared);
    // The meetings kept and their rows: `kept` followed by those of `more` not deleted (and, for
    // a `further` page, not listed before), each as the feed keeps it. A long list is worked out on
    // a worker thread, and what it held let go there.
    struct Listed {
        QList<Review> reviews;
        FeedListModel::Prepared prepared;
    };
    static QCoro::Task<Listed> prepareFeed(QList<Review> kept, QList<Review> more, bool further);
    // The rail's lists as loaded (the deleted meetings and the events it never lists left out)
    // and the entries it shows of them.
    struct Upcoming {
        QList<Review> reviews;
        QList<CalendarEvent> events;
        QList<HomeRules::UpcomingEntry> shown;
    };
    // What a load brought, worked out on a worker thread when it is long: the poll brings the
    // same ten thousand meetings again every few seconds.
    static QCoro::Task<Upcoming> prepareUpcoming(QList<Review> reviews, QList<CalendarEvent> events,
                                                 QDateTime now, QDateTime weekAhead);
    void setUpcoming(Upcoming upcoming);
    // The kept lists measured against the clock again (the four-hour look-back moves on).
    QCoro::Task<void> followUpcomingClock();
    void keepExpanded();
    void setExpanded(const QString &id);
    QCoro::Task<QList<CalendarEvent>> calendarEventsOrNone(Cancellation cancellation = {});

    QString m_searchQuery;
    // The view state as last announced: feed state, empty kind, "View More"; and the message.
    QString m_announcedViewState;
    QString m_announcedEmptyMessage;
    HomeRules::MeetingDateFilter m_dateFilter = HomeRules::MeetingDateFilter::all;
    bool m_showHidden = false;
    QString m_expandedId;
    FeedListModel *m_feed;
    UpcomingListModel *m_upcoming;
    QList<Review> m_reviews;
    QList<Review> m_upcomingReviews;
    QList<CalendarEvent> m_upcomingEvents;
    std::optional<double> m_nextPage;
    bool m_upcomingLoaded = false;
    bool m_refreshingUpcoming = false;
    quint64 m_upcomingGeneration = 0;
    quint64 m_upcomingSet = 0; // counts the upcoming lists set: a clock follow of older ones yields
    QDateTime m_fixedNow;
    QDate m_feedDay; // the day the feed's labels and date window were derived on
    QUrl m_dashboardUrl;
};
