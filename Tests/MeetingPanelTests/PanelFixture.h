#pragma once

// The meeting details panel over the local service, for the model tests.

#include "API/MeetingsApi.h"
#include "CalendarDemo.h"
#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace PanelTesting {

using namespace Qt::StringLiterals;

// A panel over the demo workspace, signed in as Ana, with the requests it sends recorded.
struct PanelFixture {
    WindowFixture window;
    std::unique_ptr<MeetingDetailsPanelModel> panel;
    int changedCalls = 0;
    QStringList requests; // "METHOD path body"

    PanelFixture()
    {
        window.service->setObserver([this](const LocalService::Request &request) {
            if (request.method != "GET" || request.path.contains(u"/team/"))
                requests << QString::fromLatin1(request.method) + u' ' + request.path +
                                (request.body.isEmpty() ? QString()
                                                        : u' ' + QString::fromUtf8(request.body));
        });
    }
    void open(std::optional<QString> uriId, QVariant event = {}, bool signedIn = true)
    {
        panel = std::make_unique<MeetingDetailsPanelModel>();
        panel->setOpeningDelay(0);
        panel->setApi(window.app->api());
        if (signedIn)
            panel->setAuth(window.auth());
        panel->setTarget(MeetingPanelTarget::make(std::move(uriId), std::move(event),
                                                  [this] { ++changedCalls; }));
        panel->start();
    }
    bool settled() const { return !panel->isBusy() && !panel->busy(); }
    QStringList sent(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : requests)
            if (line.startsWith(prefix))
                found << line;
        return found;
    }
    QJsonObject stored(const QString &uriId) const
    {
        for (const QJsonValue &v : window.service->state().value(u"reviews"_s).toArray())
            if (v.toObject().value(u"uriId"_s).toString() == uriId)
                return v.toObject();
        return {};
    }
    CalendarEvent event(const QString &id)
    {
        LocalService::addCalendarDemoEvents(*window.service);
        for (const QJsonValue &v : window.service->state().value(u"calendarEvents"_s).toArray())
            if (v.toObject().value(u"id"_s).toString() == id) {
                QJsonObject json = v.toObject();
                json.insert(u"user"_s, QJsonObject{{u"id"_s, json.value(u"userId"_s)},
                                                   {u"firstName"_s, u"Ana"_s},
                                                   {u"lastName"_s, u"Ortiz"_s}});
                return CalendarEvent::fromJson(json);
            }
        return {};
    }
};

inline const QString kKickoff = u"harbor-pilot-kickoff"_s; // scheduled, tomorrow, not recurring

// The next weekday after tomorrow, as the stand-up's event ids name it.
inline QString laterWeekday()
{
    QDate day = QDate::currentDate().addDays(2);
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    return day.toString(u"yyyyMMdd"_s);
}

// The design review of next week, a meeting of a recurring series (its uri id's date).
inline QString nextWeeksThursday()
{
    const QDate today = QDate::currentDate();
    return today.addDays(7 + 4 - today.dayOfWeek()).toString(u"yyyyMMdd"_s);
}

} // namespace PanelTesting
