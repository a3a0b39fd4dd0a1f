#include "StatusPageModel.h"

#include "API/MeetingsApi.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/MeetingRecords.h"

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
    m_log->setGroups(
        StatusRules::weekGroups(StatusRules::filteredLog(m_reviews, m_date, m_status, now), now),
        now);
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
        const ReviewsPage answer = co_await client->meetings().listReviews(
            team, query.page, query.status, query.exitReason, query.callAtAfter,
            query.callAtBefore);
        if (!self || !applies(token) || team != activeTeamId() || team != teamId())
            co_return;
        if (!page) {
            m_reviews = answer.reviews;
        } else {
            QSet<QString> known;
            for (const Review &review : std::as_const(m_reviews))
                known.insert(review.id);
            for (const Review &review : answer.reviews)
                if (!known.contains(review.id))
                    m_reviews.push_back(review);
        }
        m_nextPage = answer.nextPage;
        // A page named again would be asked back to back with no end: the log ends here.
        if (const std::optional<QString> next = answer.nextPageQueryValue();
            next && m_pagesAsked.contains(*next))
            m_nextPage.reset();
        m_hasMore = m_nextPage.has_value();
        m_initialLoad = false;
        rebuild();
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
