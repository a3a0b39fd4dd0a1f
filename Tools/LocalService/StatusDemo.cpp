/*
 * Extends the "reviews" array of the server's state with a fixed table of meetings, their times
 * counted back from `now`. The array is taken out as a copy, gains an entry for each table row
 * whose id the server does not hold yet, and is put back at the end, so a second run neither
 * duplicates a meeting nor moves its dates.
 */
#include "StatusDemo.h"

#include "RouteHelpers.h"
#include "Server.h"

#include <QDateTime>
#include <QJsonArray>

namespace LocalService {

void addStatusDemoMeetings(Server &server, const QDateTime &now)
{
    struct Demo {
        const char *id;
        const char *title;
        const char *status;
        const char *exitReason; // null: none
        // Counted back from `now`; 3 * 24 * 60 + 90 puts a call 4410 minutes, or three days and an
        // hour and a half, before it.
        qint64 minutesAgo;
        const char *owner;
    };
    static const Demo demos[] = {
        {"sd_transcribing", "Customer onboarding: Alder Health", "transcribing", nullptr, 40,
         "u_ana"},
        {"sd_analyzing", "Pricing working session", "analyzing", nullptr, 130, "u_dana"},
        {"sd_joining", "Partner sync with Kestrel", "joining", nullptr, 2, "u_ben"},
        {"sd_waiting", "Vendor security review", "waiting_room", nullptr, 6, "u_chen"},
        {"sd_kicked", "Quarterly business review: Northwind", "failed", "CALL_KICKED", 26 * 60,
         "u_ana"},
        {"sd_connection", "Hiring panel debrief", "failed", "CONNECTION_FAILED", 3 * 24 * 60 + 90,
         "u_dana"},
        {"sd_failed", "Analytics deep dive", "failed", nullptr, 4 * 24 * 60 + 300, "u_ben"},
        {"sd_blocked", "Legal check-in", "failed", "CALL_BLOCKED", 6 * 24 * 60 + 45, "u_chen"},
        {"sd_alone", "Office hours", "failed", "ALONE_TIMEOUT", 9 * 24 * 60 + 200, "u_ana"},
        {"sd_expired", "Roadmap AMA", "failed", "SCHEDULED_EXPIRED", 12 * 24 * 60, "u_dana"},
    };
    // A copy: entries appended below reach the state only through the insert at the end.
    QJsonArray reviews = server.state().value(str("reviews")).toArray();
    for (const Demo &demo : demos) {
        const QString id = QLatin1String(demo.id);
        if (find(server, str("reviews"), str("id"), id))
            continue;
        // The uriId is the id with hyphens, "sd_kicked" becoming "sd-kicked". Creation lies 600
        // seconds before the call: for "sd_joining", called 2 minutes ago, that is 12 minutes ago.
        QJsonObject review{
            {str("id"), id},
            {str("uriId"), QString(id).replace(u'_', u'-')},
            {str("teamId"), str("tm_lumen")},
            {str("title"), QLatin1String(demo.title)},
            {str("status"), QLatin1String(demo.status)},
            {str("callAt"), now.toUTC().addSecs(-60 * demo.minutesAgo).toString(Qt::ISODateWithMs)},
            {str("createdAt"),
             now.toUTC().addSecs(-60 * demo.minutesAgo - 600).toString(Qt::ISODateWithMs)},
            {str("accessLevel"), str("team")},
            {str("ownerId"), QLatin1String(demo.owner)},
            {str("recordedVia"), str("bot")},
            {str("captures"), QJsonArray()}};
        // Without a reason the key is left out, not set to null.
        if (demo.exitReason)
            review.insert(str("exitReason"), QLatin1String(demo.exitReason));
        reviews.append(review);
    }
    server.state().insert(str("reviews"), reviews);
}

} // namespace LocalService
