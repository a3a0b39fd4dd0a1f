// Opening meetings from links: the record found goes to the navigator as the meeting's record; a
// meeting fetched in full travels with it, so the page does not fetch it again.

#include "App/DeepLinks.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/Models/MeetingRecords.h"
#include "App/WindowFocus.h"
#include "Auth/AuthManager.h"
#include "Contracts/Navigator.h"
#include "MivraMeetingSettings/MeetingMerge.h"

#include <QCoro/QCoroTimer>

DeepLinks::DeepLinks(APIClient *api, AuthManager *auth, Navigator *navigator, WindowFocus *focus,
                     QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_navigator(navigator), m_focus(focus)
{
}

void DeepLinks::handleIncomingURL(const QUrl &url)
{
    route(url, QString());
}

void DeepLinks::handleIncomingURL(const QString &link)
{
    route(QUrl(link), link);
}

void DeepLinks::route(const QUrl &url, const QString &link)
{
    if (url.host() != QLatin1String("meeting")) {
        if (m_auth) {
            if (link.isNull())
                m_auth->handleCallback(url);
            else
                m_auth->handleCallback(link);
        }
    } else {
        const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            openMeeting(parts.first());
    }
    if (m_focus)
        m_focus->focusMainWindow(true);
}

void DeepLinks::openMeeting(const QString &uriId)
{
    openMeeting(uriId, {});
}

void DeepLinks::openMeeting(const QString &uriId, const QStringList &mergedFrom)
{
    openMeetingTask(uriId, mergedFrom, ++m_generation);
}

void DeepLinks::replaceOpenedMeeting(const QString &uriId)
{
    if (m_navigator)
        m_navigator->closeMeeting();
    openMeetingTask(uriId, {}, ++m_generation);
}

QCoro::Task<void> DeepLinks::openMeetingTask(QString uriId, QStringList mergedFrom,
                                             quint64 generation)
{
    QPointer<DeepLinks> self(this);
    // Meetings merged into each other would send the opening round for ever.
    if (mergedFrom.contains(uriId)) {
        showUnavailable(uriId);
        co_return;
    }
    for (int sleeps = 0; m_auth && !m_auth->activeTeamId() && sleeps < 20; ++sleeps) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_pollMs));
        if (!self)
            co_return;
    }
    if (!m_auth || !m_api || generation != m_generation)
        co_return;
    const std::optional<QString> teamId = m_auth->activeTeamId();
    if (!teamId)
        co_return;
    // A newer opening, or another workspace by the time an answer comes, wins over this one.
    const auto current = [this, self, generation, teamId] {
        return self && generation == m_generation && m_auth && m_auth->activeTeamId() == teamId;
    };
    // The window is not brought forward here: a link did that as it came (the user's click), and
    // an opening from inside the program (a saved recording's page) may come when the user works
    // in another program.
    // Only a time asked for with this opening goes with the meeting: one left by an opening that
    // failed or was overtaken belongs to another meeting.
    const auto show = [this, &uriId, &mergedFrom](const MeetingRecord &record) {
        if (m_navigator)
            m_navigator->open(record, m_navigator->takePendingSearchSeek(record.id(), uriId),
                              mergedFrom);
    };

    try {
        const ReviewsPage page = co_await m_api->meetings().listReviews(*teamId);
        if (!current())
            co_return;
        for (const Review &review : page.reviews) {
            if (review.uriId == uriId) {
                const MeetingRecord record = MeetingRecords::of(review);
                show(record);
                co_return;
            }
        }
    } catch (...) {
        // The list is only a shortcut; the meeting itself is fetched next.
    }
    if (!current() || !m_api)
        co_return;

    std::optional<QString> canonical;
    bool failed = false;
    try {
        const ReviewDetail detail = co_await m_api->meetings().getReview(*teamId, uriId);
        if (!current())
            co_return;
        const MeetingRecord record = MeetingRecords::of(detail);
        show(record);
        co_return;
    } catch (const MergedReviewRedirectError &redirect) {
        canonical = redirect.canonicalReviewUriId;
    } catch (...) {
        // A request we stopped ourselves says nothing.
        failed = !describeFailure(std::current_exception()).isCancelled;
    }
    if (!current())
        co_return;
    if (canonical) {
        std::optional<QString> target;
        try {
            target = MeetingMerge::canonicalRedirectURI(uriId, *canonical);
        } catch (const MeetingMergeRedirectError &) {
        }
        if (target) {
            // The time asked for this meeting is shown in the one it became.
            if (m_navigator) {
                if (const auto seek = m_navigator->takePendingSearchSeek(QString(), uriId))
                    m_navigator->setPendingSearchSeek(*seek, *target);
            }
            openMeetingTask(*target, mergedFrom << uriId, generation);
        }
        co_return;
    }
    if (failed)
        showUnavailable(uriId);
}

void DeepLinks::showUnavailable(const QString &uriId)
{
    if (m_navigator)
        m_navigator->takePendingSearchSeek(QString(), uriId);
    m_unavailableMessage = QStringLiteral("Meeting unavailable");
    m_unavailableDetail =
        QStringLiteral("This meeting may be private, deleted, or in another workspace.");
    Q_EMIT unavailableChanged();
    Q_EMIT meetingUnavailable(m_unavailableMessage, m_unavailableDetail);
}

void DeepLinks::dismissUnavailable()
{
    if (m_unavailableMessage.isEmpty())
        return;
    m_unavailableMessage.clear();
    m_unavailableDetail.clear();
    Q_EMIT unavailableChanged();
}
