#include "CalendarDemo.h"

#include "RouteHelpers.h"
#include "Server.h"

#include <QJsonArray>
#include <QTimeZone>

namespace LocalService {

namespace {

struct Person {
    const char *id;
    const char *name;
    const char *email;
};

const Person kAna{"u_ana", "Ana Ortiz", "ana.ortiz@lumenlabs.example"};
const Person kBen{"u_ben", "Ben Clarke", "ben.clarke@lumenlabs.example"};
const Person kChen{"u_chen", "Chen Wei", "chen.wei@lumenlabs.example"};
const Person kDana{"u_dana", "Dana Moss", "dana.moss@lumenlabs.example"};

QString iso(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QJsonArray attendees(const Person &organizer, const QList<Person> &others, const Person &owner)
{
    QJsonArray list;
    auto add = [&](const Person &p, bool organizes) {
        QJsonObject a{{str("email"), QLatin1String(p.email)},
                      {str("displayName"), QLatin1String(p.name)},
                      {str("responseStatus"), str("accepted")},
                      {str("organizer"), organizes}};
        if (QLatin1String(p.id) == QLatin1String(owner.id))
            a.insert(str("isSelf"), true);
        list.append(a);
    };
    add(organizer, true);
    for (const Person &p : others)
        add(p, false);
    return list;
}

struct Demo {
    QString id;
    QString title;
    QDateTime start;
    int minutes = 30;
    bool allDay = false;
    QString link;     // empty: none
    QString platform; // empty: none
    QString source = str("google");
    bool recurring = false;
    QString seriesId;
    QString meetingKey;
    std::optional<QString> reviewStatus;
    bool confirmed = false;
    QString accessLevel = str("team");
    QString description;
};

QJsonObject eventJson(const Demo &d, const Person &owner, const Person &organizer,
                      const QList<Person> &others)
{
    QJsonObject e{
        {str("id"), d.id},
        {str("title"), d.title},
        {str("start"), iso(d.start)},
        {str("end"), iso(d.allDay ? d.start.addDays(1) : d.start.addSecs(60 * d.minutes))},
        {str("allDay"), d.allDay},
        {str("status"), str("confirmed")},
        {str("source"), d.source},
        {str("isRecurring"), d.recurring},
        {str("userId"), QLatin1String(owner.id)},
        {str("meetingKey"), d.meetingKey.isEmpty() ? str("mk_") + d.id : d.meetingKey},
        {str("attendees"), attendees(organizer, others, owner)},
        {str("confirmed"), d.confirmed}};
    if (!d.link.isEmpty())
        e.insert(str("hangoutLink"), d.link);
    if (!d.platform.isEmpty())
        e.insert(str("meetingPlatform"), d.platform);
    if (!d.seriesId.isEmpty())
        e.insert(str("seriesId"), d.seriesId);
    if (!d.description.isEmpty())
        e.insert(str("description"), d.description);
    if (d.reviewStatus) {
        e.insert(str("reviewId"), str("rv_") + d.id);
        e.insert(str("reviewUriId"), QString(d.id).replace(u'_', u'-'));
        e.insert(str("reviewStatus"), *d.reviewStatus);
        e.insert(str("reviewAccessLevel"), d.accessLevel);
    }
    return e;
}

// The meeting an event links, as the service records it when the event is confirmed: every
// linked event opens a meeting that exists. One that already took place is ready (without a
// recording of its own); a stopped one remembers it was scheduled, so it can be restored.
QJsonObject linkedMeeting(const QJsonObject &event)
{
    const QString status = event.value(str("reviewStatus")).toString();
    QJsonObject review{{str("id"), event.value(str("reviewId"))},
                       {str("uriId"), event.value(str("reviewUriId"))},
                       {str("teamId"), str("tm_lumen")},
                       {str("title"), event.value(str("title"))},
                       {str("callAt"), event.value(str("start"))},
                       {str("status"), status},
                       {str("recordedVia"), str("bot")},
                       {str("ownerId"), event.value(str("userId"))},
                       {str("accessLevel"), event.value(str("reviewAccessLevel"))},
                       {str("isRecurring"), event.value(str("isRecurring"))},
                       {str("createdAt"), event.value(str("start"))}};
    if (event.contains(str("hangoutLink")))
        review.insert(str("callUrl"), event.value(str("hangoutLink")));
    if (event.contains(str("seriesId")))
        review.insert(str("seriesId"), event.value(str("seriesId")));
    // A private meeting is seen by its owner and the people invited.
    QJsonArray emails;
    QJsonArray viewers;
    const bool isPrivate = event.value(str("reviewAccessLevel")).toString() == str("private");
    for (const QJsonValue &attendee : event.value(str("attendees")).toArray()) {
        const QString email = attendee.toObject().value(str("email")).toString();
        emails.append(email);
        for (const Person *p : {&kAna, &kBen, &kChen, &kDana})
            if (isPrivate && email == QLatin1String(p->email) &&
                QLatin1String(p->id) != event.value(str("userId")).toString())
                viewers.append(QLatin1String(p->id));
    }
    review.insert(str("attendees"), emails);
    review.insert(str("viewerIds"), viewers);
    if (status == str("deleted"))
        review.insert(str("statusBeforeDelete"), str("scheduled"));
    return review;
}

} // namespace

void addCalendarDemoEvents(Server &server, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    const auto at = [](QDate day, int hour, int minute) {
        return QDateTime(day, QTime(hour, minute), QTimeZone::systemTimeZone());
    };
    QList<QJsonObject> events;

    // A daily stand-up on weekdays, two weeks back and forth, on Ana's and Ben's calendars (one
    // meeting key per occurrence, so the two copies are one meeting). Recording is on from today.
    for (int offset = -21; offset <= 21; ++offset) {
        const QDate day = today.addDays(offset);
        if (day.dayOfWeek() > 5)
            continue;
        Demo d;
        d.title = str("Daily stand-up");
        d.start = at(day, 9, 0);
        d.minutes = 15;
        d.link = str("https://meet.google.com/lmn-daily-std");
        d.platform = str("google_meet");
        d.recurring = true;
        d.seriesId = str("cd_standup");
        d.meetingKey = str("mk_cd_standup_") + day.toString(u"yyyyMMdd");
        if (offset < 0) {
            d.confirmed = true;
            d.reviewStatus = str("ready");
        }
        d.id = str("cd_standup_ana_") + day.toString(u"yyyyMMdd");
        events.append(eventJson(d, kAna, kAna, {kBen, kChen}));
        d.id = str("cd_standup_ben_") + day.toString(u"yyyyMMdd");
        d.reviewStatus.reset();
        events.append(eventJson(d, kBen, kAna, {kBen, kChen}));
    }
    // A weekly design review from Chen's Outlook calendar on Teams, recorded as a series.
    for (int week = -3; week <= 3; ++week) {
        const QDate day = today.addDays(7 * week + (4 - today.dayOfWeek()));
        Demo d;
        d.id = str("cd_review_") + day.toString(u"yyyyMMdd");
        d.title = str("Design review");
        d.start = at(day, 15, 0);
        d.minutes = 60;
        d.link = str("https://teams.microsoft.com/l/meetup-join/19%3ameeting_design");
        d.platform = str("teams");
        d.source = str("microsoft");
        d.recurring = true;
        d.seriesId = str("cd_review");
        d.confirmed = true;
        d.reviewStatus = day < today ? str("ready") : str("scheduled");
        events.append(eventJson(d, kChen, kChen, {kAna, kDana}));
    }

    auto one = [&](const char *id, const char *title, QDateTime start, int minutes,
                   const Person &owner, const Person &organizer, const QList<Person> &others,
                   auto &&adjust) {
        Demo d;
        d.id = QLatin1String(id);
        d.title = QLatin1String(title);
        d.start = start;
        d.minutes = minutes;
        adjust(d);
        events.append(eventJson(d, owner, organizer, others));
    };
    one("cd_offsite", "Offsite planning day", at(today, 0, 0), 0, kAna, kAna, {kBen, kChen, kDana},
        [](Demo &d) {
            d.allDay = true;
            d.description = str("Agenda and travel in the shared folder.");
        });
    one("cd_pricing", "Pricing sync", now.addSecs(-10 * 60), 45, kAna, kAna, {kDana}, [](Demo &d) {
        d.link = str("https://meet.google.com/prc-sync-now");
        d.platform = str("google_meet");
        d.confirmed = true;
        d.reviewStatus = str("in_call");
    });
    one("cd_interview", "Customer interview: Alder Health", at(today, 16, 0), 45, kAna, kAna,
        {kBen}, [](Demo &d) {
            d.link = str("https://meet.google.com/cst-intv-ald");
            d.platform = str("google_meet");
            d.source = str("platform");
            d.description = str("Second interview about onboarding.\nBring the new flow.");
        });
    one("cd_vendor", "Vendor demo", at(today.addDays(1), 10, 0), 30, kAna, kAna, {kBen},
        [](Demo &d) {
            d.link = str("https://zoom.us/j/55509876");
            d.platform = str("zoom");
            d.confirmed = true;
            d.reviewStatus = str("deleted");
        });
    one("cd_webinar", "Product launch webinar", at(today.addDays(2), 17, 0), 60, kBen, kBen,
        {kAna, kChen, kDana}, [](Demo &d) {
            d.link = str("https://zoom.us/j/55504321");
            d.platform = str("zoom");
            d.source = str("zoom");
        });
    one("cd_partner", "Partner call: Kestrel", at(today.addDays(1), 13, 30), 30, kDana, kDana,
        {kAna}, [](Demo &d) { d.link = str("https://whereby.com/kestrel-partner"); });
    one("cd_oneonone", "1:1 Dana / Ana", at(today.addDays(3), 11, 0), 30, kDana, kDana, {kAna},
        [](Demo &d) {
            d.link = str("https://meet.google.com/dna-one-one");
            d.platform = str("google_meet");
            d.confirmed = true;
            d.reviewStatus = str("scheduled");
            d.accessLevel = str("private");
        });
    one("cd_focus", "Focus time", at(today.addDays(-1), 14, 0), 120, kBen, kBen, {}, [](Demo &) {});
    one("cd_retro", "Sprint retro", at(today.addDays(-2), 16, 0), 45, kChen, kChen,
        {kAna, kBen, kDana}, [](Demo &d) {
            d.link = str("https://meet.google.com/spr-retro-lm");
            d.platform = str("google_meet");
            d.confirmed = true;
            d.reviewStatus = str("ready");
        });

    QJsonArray stored = server.state().value(str("calendarEvents")).toArray();
    QJsonArray reviews = server.state().value(str("reviews")).toArray();
    for (const QJsonObject &event : events)
        if (indexOf(stored, str("id"), event.value(str("id")).toString()) < 0)
            stored.append(event);
    // Also for demo events a kept state already held, from before they came with their meetings.
    for (const QJsonValue &value : std::as_const(stored)) {
        const QJsonObject event = value.toObject();
        const QString reviewId = event.value(str("reviewId")).toString();
        if (event.value(str("id")).toString().startsWith(str("cd_")) && !reviewId.isEmpty() &&
            indexOf(reviews, str("id"), reviewId) < 0)
            reviews.append(linkedMeeting(event));
    }
    server.state().insert(str("calendarEvents"), stored);
    server.state().insert(str("reviews"), reviews);
}

} // namespace LocalService
