#include "MeetingPanelTests.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/MeetingsApi.h"
#include "Await.h"
#include "CalendarDemo.h"
#include "Features/MeetingPanel/PanelDraftModel.h"
#include "Features/MeetingPanel/PanelEventSettingsModel.h"
#include "Features/MeetingPanel/PanelSummaryModel.h"
#include "ListModelChecker.h"
#include "Look/Tokens.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

// What a part reads of the panel, held as plain values: the meeting or event, the members, the
// state of the panel's requests and the session.
struct Subject final : MeetingPanelSubject {
    std::optional<ReviewDetail> meeting;
    std::optional<CalendarEvent> shownEvent;
    QList<TeamMemberUser> members;
    bool busy = false;
    bool locked = false;
    QDateTime clock = QDateTime::currentDateTimeUtc();
    APIClient *api = nullptr;
    QString teamId;
    mutable int changes = 0;

    const std::optional<ReviewDetail> &detail() const override { return meeting; }
    std::optional<CalendarEvent> event() const override { return shownEvent; }
    QStringList memberIds() const override
    {
        QStringList ids;
        for (const TeamMemberUser &m : members)
            ids << m.id;
        return ids;
    }
    QString memberName(const QString &id) const override
    {
        for (const TeamMemberUser &m : members)
            if (m.id == id)
                return m.displayName();
        return id;
    }
    bool teamRecordVideo() const override { return false; }
    std::optional<QString> teamLanguage() const override { return u"de"_s; }
    bool isBusy() const override { return busy; }
    bool editLocked() const override { return locked; }
    QDateTime now() const override { return clock; }
    APIClient *client() const override { return api; }
    QString workspaceId() const override { return teamId; }
    std::function<void()> changeListener() const override
    {
        return [this] { ++changes; };
    }
};

QStringList values(const QList<PanelMenuOption> &options)
{
    QStringList out;
    for (const PanelMenuOption &o : options)
        out << o.value;
    return out;
}

// A stand-up of the demo calendar after tomorrow (recurring, of a series the service knows).
CalendarEvent laterStandup(LocalService::Server &service)
{
    LocalService::addCalendarDemoEvents(service);
    QDate day = QDate::currentDate().addDays(2);
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    const QString id = u"cd_standup_ana_"_s + day.toString(u"yyyyMMdd"_s);
    for (const QJsonValue &v : service.state().value(u"calendarEvents"_s).toArray())
        if (v.toObject().value(u"id"_s).toString() == id)
            return CalendarEvent::fromJson(v.toObject());
    return {};
}

} // namespace

// The draft over a meeting read from the service: it starts as the meeting is, sends only what
// changed, and only who may manage privacy adds viewers, never one twice or a participant.
void MeetingPanelPartsTests::draftHoldsTheSettingsAndSendsOnlyChanges()
{
    WindowFixture window;
    Subject panel;
    const QString lumen = u"tm_lumen"_s;
    const QString kickoff = u"harbor-pilot-kickoff"_s;
    panel.meeting = await(window.app->api()->meetings().getReview(lumen, kickoff));
    panel.members = await(window.app->api()->account().getTeamDetail(lumen)).users;
    PanelDraftModel draft(panel);
    QSignalSpy edited(&draft, &PanelDraftModel::edited);
    draft.fill(*panel.meeting);
    QCOMPARE(draft.title(), u"Harbor Freight pilot kickoff"_s);
    QVERIFY(draft.payload(*panel.meeting).isEmpty());

    draft.setTitle(u" Pilot kickoff "_s);
    draft.setTitle(u" Pilot kickoff "_s); // the same again changes nothing
    QCOMPARE(edited.size(), 1);
    QCOMPARE(draft.payload(*panel.meeting).toJson(), QByteArray(R"({"title":"Pilot kickoff"})"));
    // The team records audio only and speaks German: the menus say so.
    QCOMPARE(draft.recordingOptions().first().value, u"teamDefault"_s);
    QVERIFY(draft.recordingOptions().first().label.contains(u"Audio"_s, Qt::CaseInsensitive));
    QCOMPARE(draft.languageOptions().first().label, u"Team default (German)"_s);
    QCOMPARE(values(draft.visibilityOptions()), (QStringList{u"team"_s, u"private"_s}));
    draft.setRecordingMode(u"nonsense"_s); // an unknown value is no choice
    QCOMPARE(draft.recordingMode(), u"video"_s);

    QVERIFY(!draft.isPrivate());
    draft.setVisibility(u"private"_s);
    QVERIFY(draft.isPrivate());

    // Dana's meeting: Ana may not change who sees it.
    panel.meeting->canManagePrivacy = false;
    draft.addViewer(u"u_ben"_s);
    QVERIFY(draft.viewerIds().isEmpty());
    panel.meeting->canManagePrivacy = true;
    auto checker = TestSupport::checkListModel(draft.viewers());
    const QStringList before = values(draft.selectableMembers());
    QVERIFY(before.contains(u"u_ben"_s));
    for (const ReviewParticipant &p : panel.meeting->participants)
        QVERIFY(!before.contains(p.userId));
    draft.addViewer(u"u_ben"_s);
    QCOMPARE(draft.viewers()->rows().first().primary, u"Ben Clarke"_s);
    QVERIFY(!values(draft.selectableMembers()).contains(u"u_ben"_s));
    // While a save runs the list waits.
    panel.locked = true;
    draft.removeViewer(u"u_ben"_s);
    QCOMPARE(draft.viewerIds(), QStringList{u"u_ben"_s});
    panel.locked = false;
    draft.removeViewer(u"u_ben"_s);
    QVERIFY(draft.viewerIds().isEmpty() && draft.viewers()->rowCount() == 0);
}

// The header and details of a meeting, of an event, and of nothing: the typed title leads, then
// the meeting's, then the event's; the rows follow what is shown and whether a request runs.
void MeetingPanelPartsTests::summaryTellsWhatIsShown()
{
    WindowFixture window;
    Subject panel;
    PanelDraftModel draft(panel);
    PanelSummaryModel summary(panel, draft);
    QCOMPARE(summary.headerTitle(), u"Meeting details"_s);
    QVERIFY(!summary.recordRow().shown && !summary.recordLocallyRow().shown && !summary.hasLink());

    CalendarEvent standup = laterStandup(*window.service);
    standup.attendees = QList<CalendarEventAttendee>{
        CalendarEventAttendee::fromJson(
            QJsonObject{{u"displayName"_s, u"Ana Ortiz"_s}, {u"email"_s, u"ana@lumen.example"_s}}),
        CalendarEventAttendee::fromJson(QJsonObject{{u"email"_s, u"ben@lumen.example"_s}})};
    panel.shownEvent = standup;
    summary.updateColumns();
    auto checker = TestSupport::checkListModel(summary.firstColumn());
    QCOMPARE(summary.headerTitle(), standup.displayTitle());
    QVERIFY(summary.isRecurring());
    QCOMPARE(summary.firstColumnTitle(), u"Invited · 2"_s);
    QCOMPARE(summary.firstColumn()->rows().at(1).primary, u"ben@lumen.example"_s);
    QVERIFY(summary.recordRow().shown && summary.recordRow().enabled);
    panel.busy = true;
    QVERIFY(!summary.recordRow().enabled && !summary.recordLocallyRow().enabled);
    panel.busy = false;
    // A call link that is no web address shows, but may not be opened.
    standup.hangoutLink = u"javascript:alert(1)"_s;
    panel.shownEvent = standup;
    QVERIFY(summary.hasLink());
    QVERIFY(summary.linkUrl().isEmpty());

    const QString lumen = u"tm_lumen"_s;
    const QString kickoff = u"harbor-pilot-kickoff"_s;
    panel.meeting = await(window.app->api()->meetings().getReview(lumen, kickoff));
    summary.updateColumns();
    QCOMPARE(summary.headerTitle(), u"Harbor Freight pilot kickoff"_s);
    QCOMPARE(summary.badge().text, u"Scheduled"_s);
    draft.setTitle(u"  Renamed  "_s);
    QCOMPARE(summary.headerTitle(), u"Renamed"_s);
    QVERIFY(summary.linkUrl().startsWith(u"https://"_s));
}

// An event's header badge is the event's own: the status of its meeting in the calendar's words
// and colours, else whether the notetaker records it.
void MeetingPanelPartsTests::eventHeaderBadge_data()
{
    QTest::addColumn<QString>("reviewStatus");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QRgb>("background");
    using namespace Look::Palette;
    QTest::newRow("ready") << u"ready"_s << true << u"Summary ready"_s << blue700 << blue50;
    QTest::newRow("deleted") << u"deleted"_s << true << u"Cancelled"_s << red700 << red50;
    QTest::newRow("in call") << u"in_call"_s << true << u"In call"_s << green700 << green50;
    QTest::newRow("recorded") << u"recorded"_s << false << u"Recorded"_s << indigo700 << indigo50;
    QTest::newRow("no meeting, recorded")
        << QString() << true << u"Recording on"_s << blue700 << blue50;
    QTest::newRow("unknown status")
        << u"archived"_s << false << u"Not recording"_s << gray500 << gray100;
}

void MeetingPanelPartsTests::eventHeaderBadge()
{
    QFETCH(QString, reviewStatus);
    QFETCH(bool, confirmed);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    QFETCH(QRgb, background);
    Subject panel;
    PanelDraftModel draft(panel);
    PanelSummaryModel summary(panel, draft);
    QVERIFY(summary.badge().text.isEmpty()); // nothing shown, no badge
    CalendarEvent event;
    event.id = u"ev_badge"_s;
    if (!reviewStatus.isEmpty())
        event.reviewStatus = reviewStatus;
    event.confirmed = confirmed;
    panel.shownEvent = event;
    QCOMPARE(summary.badge().text, text);
    QCOMPARE(summary.badge().color, Look::color(color));
    QCOMPARE(summary.badge().background, Look::color(background));
}

// The series visibility against the service: read, a late answer the panel no longer wants,
// a change sent and told, a refused change rolled back with its reason, a retry asked for.
void MeetingPanelPartsTests::eventSettingsReadAndSendTheSeriesVisibility()
{
    WindowFixture window;
    Subject panel;
    panel.api = window.app->api();
    const QString lumen = u"tm_lumen"_s;
    panel.teamId = lumen;
    panel.members = await(window.app->api()->account().getTeamDetail(lumen)).users;
    panel.shownEvent = laterStandup(*window.service);
    QVERIFY(panel.shownEvent->meetingKey);
    PanelEventSettingsModel settings(panel);
    QVERIFY(settings.hasSeries());
    QCOMPARE(settings.teamLanguageText(), u"Team default (German)"_s);
    auto checker = TestSupport::checkListModel(settings.viewers());

    // An answer that no longer applies changes nothing.
    const std::function<bool()> unwanted = [] { return false; };
    const std::function<bool()> wanted = [] { return true; };
    await(settings.load(lumen, unwanted));
    QVERIFY(!settings.loaded() && !settings.failed());
    await(settings.load(lumen, wanted));
    QVERIFY(settings.loaded());
    QCOMPARE(settings.visibility(), u"team"_s);

    settings.chooseVisibility(u"private"_s);
    QVERIFY(settings.saving() && settings.isPrivate());
    settings.addViewer(u"u_ben"_s); // one change at a time
    QTRY_VERIFY(!settings.saving());
    QCOMPARE(panel.changes, 1);
    QVERIFY(settings.viewerIds().isEmpty());
    settings.addViewer(u"u_ben"_s);
    QTRY_VERIFY(!settings.saving());
    QCOMPARE(settings.viewers()->rows().first().primary, u"Ben Clarke"_s);
    QVERIFY(!values(settings.selectableMembers()).contains(u"u_ben"_s));

    window.service->override("PUT", u"/calendar/events/:eventId/visibility"_s,
                             [](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.error(500, u"server_error"_s, u"Try again later"_s);
                             });
    QSignalSpy refused(&settings, &PanelEventSettingsModel::failedToSave);
    settings.chooseVisibility(u"team"_s);
    QVERIFY(!settings.isPrivate());
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(refused.first().first().toString(), u"Try again later"_s);
    QVERIFY(settings.isPrivate() && !settings.saving());
    QCOMPARE(settings.viewerIds(), QStringList{u"u_ben"_s});
    QCOMPARE(panel.changes, 2);

    // An unreadable answer says so; the retry asks the panel to read again, once.
    window.service->override("GET", u"/calendar/events/:eventId/visibility"_s,
                             [](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.send(200, QByteArray("<html>busy</html>"));
                             });
    settings.clear();
    await(settings.load(lumen, wanted));
    QVERIFY(settings.failed() && !settings.loaded());
    QSignalSpy reload(&settings, &PanelEventSettingsModel::reloadRequested);
    settings.retry();
    settings.retry();
    QCOMPARE(reload.size(), 1);
    QVERIFY(!settings.failed());
}

// Which field takes no choice: by the meeting's status, and all while a save or stop runs.
void MeetingPanelPartsTests::settingsFieldLocks_data()
{
    QTest::addColumn<QString>("status"); // empty: no meeting
    QTest::addColumn<bool>("editLocked");
    // title, recording, language, style locked; then whether the recording and language lines
    // and the style line show
    QTest::addColumn<QList<bool>>("locks");
    QTest::addColumn<QList<bool>>("texts");
    using L = QList<bool>;
    QTest::newRow("scheduled") << "scheduled" << false << L{0, 0, 0, 0} << L{0, 0};
    QTest::newRow("scheduled, saving") << "scheduled" << true << L{1, 1, 1, 1} << L{0, 0};
    QTest::newRow("in call") << "in_call" << false << L{0, 1, 1, 0} << L{1, 0};
    QTest::newRow("analyzing") << "analyzing" << false << L{0, 1, 1, 1} << L{1, 1};
    QTest::newRow("recorded") << "recorded" << false << L{0, 1, 1, 1} << L{1, 1};
    QTest::newRow("failed") << "failed" << false << L{0, 1, 1, 1} << L{1, 1};
    QTest::newRow("ready") << "ready" << false << L{0, 1, 1, 0} << L{1, 0};
    QTest::newRow("deleted") << "deleted" << false << L{0, 1, 1, 0} << L{1, 0};
    QTest::newRow("ready, stopping") << "ready" << true << L{1, 1, 1, 1} << L{1, 0};
    QTest::newRow("no meeting") << "" << false << L{0, 1, 1, 1} << L{1, 1};
}

void MeetingPanelPartsTests::settingsFieldLocks()
{
    QFETCH(QString, status);
    QFETCH(bool, editLocked);
    QFETCH(QList<bool>, locks);
    QFETCH(QList<bool>, texts);
    Subject panel;
    panel.locked = editLocked;
    if (!status.isEmpty()) {
        const std::optional<ReviewStatus> parsed = ReviewStatuses::fromRawValue(status);
        QVERIFY(parsed);
        panel.meeting.emplace();
        panel.meeting->status = *parsed;
    }
    PanelDraftModel draft(panel);
    QCOMPARE((QList<bool>{draft.titleLocked(), draft.recordingLocked(), draft.languageLocked(),
                          draft.styleLocked()}),
             locks);
    QCOMPARE((QList<bool>{!draft.isScheduled(), !draft.canChangeStyle()}), texts);
}
