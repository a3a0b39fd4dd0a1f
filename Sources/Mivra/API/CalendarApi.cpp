// Calendar: events, sync, new meeting links, confirming an event, and who may view its meeting.

#include "CalendarApi.h"

#include "API/Models/JsonSpans.h"
#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

namespace {

// {"review": {"uriId"}} read leniently: anything missing or malformed is simply no meeting.
struct ConfirmedEvent {
    // Empty means the answer named no meeting; it does not mean the confirmation failed.
    std::optional<QString> uriId;
    static ConfirmedEvent fromJson(const QJsonValue &value)
    {
        const QJsonObject o = Json::object(value);
        const QJsonValue review = o.value("review"_L1);
        // Tested before toObject(), so a null, a string or an absent "review" all end here with an
        // empty id.
        if (!review.isObject())
            return {};
        return {Json::lenientString(review.toObject(), "uriId"_L1)};
    }
};

// Converts to UTC first, so the text ends in "Z" and carries no local offset: 14:00 at +02:00
// becomes 12:00:00Z. Qt::ISODate writes whole seconds, so milliseconds are dropped.
QString utcText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODate);
}

// The first `keep` events of the enveloped list, each parsed on its own; empty when the answer
// cannot be followed piece by piece or a kept event does not decode.
std::optional<QList<CalendarEvent>> firstEvents(const APIClient::Answer &answer, qsizetype keep)
{
    // A failed answer is not judged here: returning nothing sends it to decodeEvents' whole read,
    // which does the reporting.
    if (!answer.isHttp || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const std::optional<QByteArrayView> record = Json::envelopedRecord(answer.body);
    if (!record || !record->startsWith('['))
        return std::nullopt;
    // The record is a view and not a copy, so the answer has to stay alive until the elements have
    // been read.
    return Json::readElements<CalendarEvent>(*record, keep);
}

// An answer of a hundred thousand events is decoded off the window's thread, and only the kept
// ones are ever parsed. What the piecewise read cannot take is read as a whole, which reports it
// as every other answer does.
QList<CalendarEvent> decodeEvents(const APIClient::Answer &answer, const QString &path,
                                  qsizetype keep)
{
    std::optional<QList<CalendarEvent>> events = firstEvents(answer, keep);
    if (!events) {
        // This read parses every event, so the cap must be applied afterwards, whereas firstEvents
        // stops at `keep` by itself.
        events = APIClient::decodeEnvelope<QList<CalendarEvent>>(answer, path);
        // The size test matters because resize() would also grow a shorter list, padding it with
        // default-made events.
        if (events->size() > keep)
            events->resize(keep);
    }
    return *std::move(events);
}

} // namespace

// The arguments are taken by value because the coroutine suspends at the send, and the caller's
// own copies may be gone when it resumes.
QCoro::Task<QList<CalendarEvent>> CalendarApi::calendarEvents(std::optional<bool> upcoming,
                                                              std::optional<qint64> limit,
                                                              QStringList userIds,
                                                              std::optional<TimeWindow> window,
                                                              Cancellation cancellation)
{
    Query query;
    // Three cases: unset leaves the parameter out, while false is sent explicitly as "false".
    if (upcoming)
        query.push_back({u"upcoming"_s, *upcoming ? u"true"_s : u"false"_s});
    if (window) {
        query.push_back({u"from"_s, utcText(window->start)});
        query.push_back({u"to"_s, utcText(window->end)});
    }
    if (limit)
        query.push_back({u"limit"_s, QString::number(*limit)});
    // The ids travel as one comma-joined parameter: "a" and "b" become "a,b". An empty list adds
    // no parameter.
    if (!userIds.isEmpty())
        query.push_back({u"userIds"_s, userIds.join(u',')});
    const Path path = Path::of({u"calendar"_s, u"events"_s});
    Request request = m_client.makeRequest(path, "GET", query);
    // Copied here and moved only in the last statement, because the same cancellation serves both
    // the request and the decoding.
    request.cancellation = cancellation;
    APIClient::Answer answer = co_await m_client.send(std::move(request));
    // The cap on what is kept, apart from the limit sent above: 50 keeps 50, 5000 keeps 1000, and
    // an unset, zero or negative limit keeps 1000.
    const qsizetype keep = limit && *limit > 0 ? std::min(*limit, mostEvents) : mostEvents;
    // The path text and the cap are captured by value, so the decoder refers to nothing in this
    // coroutine's frame when it runs on another thread.
    std::function<QList<CalendarEvent>(const APIClient::Answer &)> decode =
        [at = path.text, keep](const APIClient::Answer &answer) {
            return decodeEvents(answer, at, keep);
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode),
                                               std::move(cancellation));
}

QCoro::Task<void> CalendarApi::calendarSync()
{
    // The POST carries an empty JSON object as its body, since there are no settings to send.
    Request request =
        m_client.makeRequest(Path::of({u"calendar"_s, u"sync"_s}), "POST", {}, QByteArray("{}"));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<QString> CalendarApi::generateMeetURL(QString timezone)
{
    Request request = m_client.makeRequest(Path::of({u"calendar"_s, u"generate-meet-url"_s}), "GET",
                                           {{u"timezone"_s, timezone}});
    const APIClientTypes::UrlData answer =
        co_await m_client.perform<APIClientTypes::UrlData>(std::move(request));
    co_return answer.url;
}

QCoro::Task<QString> CalendarApi::generateTeamsURL(QString timezone)
{
    Request request = m_client.makeRequest(Path::of({u"calendar"_s, u"generate-teams-url"_s}),
                                           "GET", {{u"timezone"_s, timezone}});
    const APIClientTypes::UrlData answer =
        co_await m_client.perform<APIClientTypes::UrlData>(std::move(request));
    co_return answer.url;
}

QCoro::Task<std::optional<QString>>
CalendarApi::confirmCalendarEvent(QString eventId, QString teamId,
                                  std::optional<bool> applyToSeries)
{
    JsonWriter body;
    body.beginObject()
        .member("teamId", teamId)
        .optional("applyToSeries", applyToSeries)
        .endObject();
    const Path path = Path::of({u"calendar"_s, u"events"_s, eventId, u"confirm"_s});
    const ConfirmedEvent answer =
        co_await m_client.data<ConfirmedEvent>(path, "POST", {}, body.bytes());
    co_return answer.uriId;
}

QCoro::Task<EventVisibility> CalendarApi::getCalendarEventVisibility(QString eventId,
                                                                     QString teamId)
{
    const Path path = Path::of({u"calendar"_s, u"events"_s, eventId, u"visibility"_s});
    // The team goes in the query here, as a GET is sent without a body; the setter below puts it
    // in the JSON body.
    const Query query{{u"teamId"_s, teamId}};
    co_return co_await m_client.data<EventVisibility>(path, "GET", query);
}

QCoro::Task<EventVisibility> CalendarApi::setCalendarEventVisibility(QString eventId,
                                                                     QString teamId,
                                                                     QString accessLevel,
                                                                     QStringList viewerUserIds)
{
    JsonWriter body;
    body.beginObject().member("teamId", teamId).member("accessLevel", accessLevel);
    // The key must be followed directly by its value, and the object stays open until endObject().
    // The key is written even when no viewers are given.
    body.key("viewerUserIds").stringArray(viewerUserIds);
    body.endObject();
    const Path path = Path::of({u"calendar"_s, u"events"_s, eventId, u"visibility"_s});
    // The result is decoded from the service's answer and not built from the arguments, so callers
    // see what the service reports.
    co_return co_await m_client.data<EventVisibility>(path, "PUT", {}, body.bytes());
}
