#pragma once

// A meeting opened from the local service, as the page would: the detail model on the real API
// client, signed in as Ana in "Lumen Labs", with the three-hour demo meeting added.

#include "API/APIClient.h"
#include "Await.h"
#include "LocalServiceFixture.h"
#include "LongMeetingDemo.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "RouteHelpers.h"

namespace PaneTest {

using namespace Qt::StringLiterals;

struct Fixture {
    std::unique_ptr<LocalService::Server> server = [] {
        auto s = TestSupport::startLocalService();
        LocalService::addLongMeetingDemo(*s);
        return s;
    }();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    MeetingDetailModel detail;

    Fixture()
    {
        detail.setApi(&api);
        detail.setTeamId(u"tm_lumen"_s);
    }

    void open(const QString &uriId)
    {
        const auto stored = LocalService::find(*server, u"reviews"_s, u"uriId"_s, uriId);
        detail.setReview(Review::fromJson(stored.value_or(QJsonObject())));
        TestSupport::await(detail.loader()->load(), 60000);
        detail.stop();
    }
};

} // namespace PaneTest
