#include "MeetingNotes/PrepMentionSource.h"

#include "API/AssistantApi.h"
#include "Auth/AuthManager.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/Config.h"

#include <QLocale>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

} // namespace

PrepMentionSource::PrepMentionSource(QObject *parent) : QObject(parent) {}

void PrepMentionSource::setApi(APIClient *api)
{
    if (m_api == api)
        return;
    m_api = api;
    emit apiChanged();
}

void PrepMentionSource::setAuth(AuthManager *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

QVariantMap PrepMentionSource::personCandidate(const AskPerson &person)
{
    return {{u"kind"_s, u"person"_s},
            {u"label"_s, person.name},
            {u"detail"_s, person.email ? QVariant(*person.email) : QVariant()},
            {u"insertion"_s, u"@"_s + person.name + u" "_s}};
}

QVariantMap PrepMentionSource::meetingCandidate(const Review &review, const QString &dashboard)
{
    QString title = ModelText::trimSpacesAndTabs(review.title.value_or(QString()));
    if (title.isEmpty())
        title = u"Untitled meeting"_s;
    QVariant detail;
    if (const std::optional<QDateTime> date = review.date())
        detail = QLocale(QLocale::English, QLocale::UnitedStates)
                     .toString(date->toLocalTime(), u"MMM d"_s);
    const QString address =
        MeetingDisplay::meetingWebUrl(QUrl(dashboard), review.uriId).toString(QUrl::FullyEncoded);
    return {{u"kind"_s, u"meeting"_s},
            {u"label"_s, title},
            {u"detail"_s, detail},
            {u"insertion"_s, u"["_s + title + u"]("_s + address + u") "_s}};
}

QCoro::Task<void> PrepMentionSource::load()
{
    QPointer<PrepMentionSource> self(this);
    if (!m_auth || !m_api)
        co_return;
    const std::optional<QString> team = m_auth->activeTeamId();
    if (!team || m_loadedTeamId == team)
        co_return;
    m_loadedTeamId = team;
    const quint64 generation = ++m_loadGeneration;
    QPointer<APIClient> api = m_api;
    // Both requests at once; each failure is no result.
    auto peopleTask = [](QPointer<APIClient> api, QString teamId) -> QCoro::Task<QList<AskPerson>> {
        try {
            if (api)
                co_return co_await api->assistant().askPeople(teamId);
        } catch (...) {
        }
        co_return {};
    }(api, *team);
    auto meetingsTask = [](QPointer<APIClient> api, QString teamId) -> QCoro::Task<QList<Review>> {
        try {
            if (api)
                co_return co_await api->assistant().askableMeetings(teamId);
        } catch (...) {
        }
        co_return {};
    }(api, *team);
    const QList<AskPerson> people = co_await std::move(peopleTask);
    const QList<Review> meetings = co_await std::move(meetingsTask);
    // A load of an earlier workspace that answers late would offer its people and meetings here.
    if (!self || generation != m_loadGeneration || m_loadedTeamId != team)
        co_return;
    QVariantList candidates;
    for (const AskPerson &person : people)
        candidates.push_back(personCandidate(person));
    const QString dashboard = QString::fromLatin1(Config::kDefaultDashboardURL);
    for (qsizetype i = 0; i < std::min<qsizetype>(meetings.size(), maxMeetings); ++i)
        candidates.push_back(meetingCandidate(meetings.at(i), dashboard));
    m_candidates = candidates;
    emit candidatesChanged();
}
