#pragma once

// The meeting status page's model: the active workspace's meetings page by page, with the chosen
// date and status filters sent to the service and applied again here, grouped into weeks.
//
// Every load carries the workspace it was asked for and a generation (the page model's token):
// a newer filter's first page replaces a load still in flight, whose answer is then dropped; a
// workspace switch drops loads in flight and empties the log before the new workspace is asked,
// so an old answer never shows; a cancelled transfer stays silent. While the filtered log is empty
// and the service has further pages, the model keeps asking for them. A failed page shows its
// error line (in place of the log when nothing is listed, else under it) and is asked again by
// the next `loadMore`. A next page the service names a second time since the first page ends the
// log there: asking again would page back to back for as long as the page is open.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Contracts/MeetingRecord.h"
#include "Models/ScreenModel.h"
#include "StatusLogModel.h"
#include "StatusRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>

class StatusPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // A label of the filters ("Today", "Connection Failed"), or empty for "All".
    Q_PROPERTY(QString dateFilter READ dateFilter NOTIFY filterChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList dateFilters READ dateFilters CONSTANT)
    Q_PROPERTY(QStringList statusFilters READ statusFilters CONSTANT)
    Q_PROPERTY(StatusLogModel *log READ log CONSTANT)
    Q_PROPERTY(bool initialLoad READ initialLoad NOTIFY viewStateChanged)
    Q_PROPERTY(bool loading READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY viewStateChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY viewStateChanged)
    // What shows under the list: nothing, "Loading more...", the error, or the caught-up mark.
    Q_PROPERTY(Footer footerState READ footerState NOTIFY viewStateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewStateChanged)
public:
    enum class Footer { NoFooter, LoadingMore, Failed, CaughtUp };
    Q_ENUM(Footer)

    explicit StatusPageModel(QObject *parent = nullptr);

    QString dateFilter() const;
    QString statusFilter() const;
    QStringList dateFilters() const { return StatusRules::dateFilterLabels(); }
    QStringList statusFilters() const { return StatusRules::statusFilterLabels(); }
    StatusLogModel *log() const { return m_log; }
    bool initialLoad() const { return m_initialLoad; }
    bool hasMore() const { return m_hasMore; }
    std::optional<double> nextPage() const { return m_nextPage; }
    int loadedCount() const { return int(m_reviews.size()); }
    const QList<Review> &reviews() const { return m_reviews; }
    Footer footerState() const;
    QString emptyText() const;

    // Chooses a filter (an empty or unknown label is "All") and loads the first page again,
    // also when the choice did not change.
    Q_INVOKABLE void selectDate(const QString &label);
    Q_INVOKABLE void selectStatus(const QString &label);
    // The first page of the active workspace with the current filters.
    QCoro::Task<void> refresh();
    // The listed meeting with this id (for the navigator); empty for none.
    Q_INVOKABLE MeetingRecord meeting(const QString &reviewId) const;
    // The next page, unless one loads, none is known or the log is complete.
    QCoro::Task<void> loadMore();
    // The list's end came into view: loadMore() for the view, which cannot take a task back.
    Q_INVOKABLE void endReached() { loadMore(); }

    // The clock of the date windows and the future-meeting test (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void filterChanged();
    void viewStateChanged();

protected:
    void clearData() override;
    // Loading until the first page is in, then: nothing at all, nothing that passes the filters
    // (with the service having no further pages), or the log.
    ContentState::Value currentContentState() const override;
    void reload() override { refresh(); }
    void deactivated() override { cancel(); }

private:
    QCoro::Task<void> fetch(std::optional<double> page);
    QDateTime now() const;
    void rebuild();

    std::optional<StatusRules::DateFilter> m_date;
    std::optional<StatusRules::StatusFilter> m_status;
    StatusLogModel *m_log = nullptr;
    QList<Review> m_reviews;
    std::optional<double> m_nextPage;
    // The further pages asked since the first one, as sent.
    QSet<QString> m_pagesAsked;
    bool m_hasMore = true;
    bool m_initialLoad = true;
    std::function<QDateTime()> m_clock;
};
