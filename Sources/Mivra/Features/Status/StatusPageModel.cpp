#include "StatusPageModel.h"

#include "API/MeetingsApi.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/MeetingRecords.h"
#include "Models/WorkedApart.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// The meetings known after a page (a further one adds those not known yet) and the log's rows.
struct Built {
    QList<Review> reviews;
    StatusLogModel::Prepared log;
};

Built build(QList<Review> known, QList<Review> page, bool further,
            std::optional<StatusRules::DateFilter> date,
            std::optional<StatusRules::StatusFilter> status, const QDateTime &now,
            QList<StatusLogModel::Row> listed)
{
    Built built;
    if (further) {
        QSet<QString> ids;
        ids.reserve(known.size());
        for (const Review &review : std::as_const(known))
            ids.insert(review.id);
        built.reviews = std::move(known);
        for (Review &review : page)
            if (!ids.contains(review.id))
                built.reviews.push_back(std::move(review));
    } else {
        built.reviews = std::move(page);
    }
    built.log = StatusLogModel::prepare(
        StatusRules::weekGroups(StatusRules::filteredLog(built.reviews, date, status, now), now),
        now, std::move(listed));
    return built;
}

} // namespace

StatusPageModel::StatusPageModel(QObject *parent)
    : ScreenModel(parent), m_log(new StatusLogModel(this))
{
    connect(this, &PageModel::busyChanged, this, &StatusPageModel::viewStateChanged);
    connect(this, &PageModel::errorTextChanged, this, &StatusPageModel::viewStateChanged);
    connect(this, &StatusPageModel::filterChanged, this, &StatusPageModel::viewStateChanged);
    connect(this, &StatusPageModel::viewStateChanged, this, &StatusPageModel::updateContentState);
}

QString StatusPageModel::dateFilter() const
{
    return m_date ? StatusRules::rawValue(*m_date) : QString();
}

QString StatusPageModel::statusFilter() const
{
    return m_status ? StatusRules::rawValue(*m_status) : QString();
}

ContentState::Value StatusPageModel::currentContentState() const
{
    if (m_initialLoad && errorText().isEmpty())
        return ContentState::Loading;
    if (m_log->rowCount() == 0 && !busy() && !errorText().isEmpty())
        return ContentState::Error;
    if (m_reviews.isEmpty() && !m_hasMore)
        return ContentState::Empty;
    if (m_log->rowCount() == 0 && !m_hasMore)
        return ContentState::NoMatch;
    return ContentState::List;
}

StatusPageModel::Footer StatusPageModel::footerState() const
{
    if (busy())
        return Footer::LoadingMore;
    if (!errorText().isEmpty())
        return Footer::Failed;
    if (!m_hasMore && !m_reviews.isEmpty())
        return Footer::CaughtUp;
    return Footer::NoFooter;
}

QString StatusPageModel::emptyText() const
{
    return m_date || m_status ? QStringLiteral("No logs found for the selected filters.")
                              : QStringLiteral("No meeting logs yet");
}

void StatusPageModel::selectDate(const QString &label)
{
    m_date = StatusRules::dateFilterFromRawValue(label);
    emit filterChanged();
    refresh();
}

void StatusPageModel::selectStatus(const QString &label)
{
    m_status = StatusRules::statusFilterFromRawValue(label);
    emit filterChanged();
    refresh();
}

MeetingRecord StatusPageModel::meeting(const QString &reviewId) const
{
    const std::optional<Review> review = m_log->review(reviewId);
    return review ? MeetingRecords::of(*review) : MeetingRecord();
}

QDateTime StatusPageModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void StatusPageModel::clearData()
{
    m_reviews.clear();
    m_nextPage.reset();
    m_pagesAsked.clear();
    m_hasMore = true;
    rebuild();
}

void StatusPageModel::rebuild()
{
    const QDateTime now = this->now();
    m_log->setPrepared(StatusLogModel::prepare(
        StatusRules::weekGroups(StatusRules::filteredLog(m_reviews, m_date, m_status, now), now),
        now, m_log->rows()));
    emit viewStateChanged();
}

QCoro::Task<void> StatusPageModel::refresh()
{
    m_reviews.clear();
    m_nextPage.reset();
    m_pagesAsked.clear();
    m_hasMore = true;
    rebuild();
    co_await fetch(std::nullopt);
}

QCoro::Task<void> StatusPageModel::loadMore()
{
    if (!m_nextPage || !m_hasMore || busy())
        co_return;
    co_await fetch(m_nextPage);
}

QCoro::Task<void> StatusPageModel::fetch(std::optional<double> page)
{
    // Without its services the page has not loaded at all yet: no workspace is known to be
    // missing, and the first load still reads as the first.
    if (!api() || !auth())
        co_return;
    const QString team = activeTeamId();
    if (team.isEmpty()) {
        if (!page && m_initialLoad) {
            m_initialLoad = false;
            emit viewStateChanged();
        }
        co_return;
    }
    if (team != teamId())
        setTeamId(team);
    QPointer<StatusPageModel> self(this);
    // A first page replaces whatever loads; a later one waits for nothing (loadMore checks).
    const Token token = beginLoad();
    if (page)
        m_pagesAsked.insert(Json::wholeNumberText(*page));
    const StatusRules::LogQuery query = StatusRules::logQuery(page, m_date, m_status, now());
    APIClient *client = api();
    try {
        ReviewsPage answer = co_await client->meetings().listReviews(
            team, query.page, query.status, query.exitReason, query.callAtAfter,
            query.callAtBefore);
        if (!self || !applies(token) || team != activeTeamId() || team != teamId())
            co_return;
        // The merge and the log's rows are worked out apart from the window for a long log; the
        // load stays under way until they are listed.
        const bool further = page.has_value();
        const bool apart = m_reviews.size() + answer.reviews.size() >= WorkedApart::entries;
        const QDateTime now = this->now();
        QList<Review> arrived = std::exchange(answer.reviews, {});
        Built built;
        if (apart)
            built = co_await QtConcurrent::run(build, m_reviews, std::move(arrived), further,
                                               m_date, m_status, now, m_log->rows());
        else
            built =
                build(m_reviews, std::move(arrived), further, m_date, m_status, now, m_log->rows());
        if (!self || !applies(token) || team != activeTeamId() || team != teamId()) {
            if (apart)
                WorkedApart::letGo(std::move(built));
            co_return;
        }
        QList<Review> before = std::exchange(m_reviews, std::move(built.reviews));
        QList<StatusLogModel::Row> listed = m_log->setPrepared(std::move(built.log));
        if (apart)
            WorkedApart::letGo(std::move(before), std::move(listed));
        m_nextPage = answer.nextPage;
        // A page named again would be asked back to back with no end: the log ends here.
        if (const std::optional<QString> next = answer.nextPageQueryValue();
            next && m_pagesAsked.contains(*next))
            m_nextPage.reset();
        m_hasMore = m_nextPage.has_value();
        m_initialLoad = false;
        emit viewStateChanged();
        finishLoad(token, m_reviews.isEmpty());
    } catch (...) {
        if (!self)
            co_return;
        if (failLoad(token, std::current_exception()) && !page)
            m_initialLoad = false;
        emit viewStateChanged();
        co_return;
    }
    // Nothing of what arrived is listed and more exists: no row will ask, so ask here.
    if (m_log->rowCount() == 0 && m_hasMore && m_nextPage)
        loadMore();
}
