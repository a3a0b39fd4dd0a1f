#include "BuildPaths.h"
#include "MeetingPanelTests.h"

#include "CalendarDemo.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"
#include "QmlHarness.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

const QUrl kPanel(u"qrc:/Mivra/MeetingPanel/MeetingDetailsPanel.qml"_s);

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

MeetingDetailsPanelModel *modelOf(QQuickItem *panel)
{
    return qobject_cast<MeetingDetailsPanelModel *>(panel->property("panel").value<QObject *>());
}

// A shown item named `name` below `item`.
QQuickItem *shown(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shown(child, name))
            return found;
    return nullptr;
}

// The panel for `target`, loaded in a window of `size`.
QQuickItem *openPanel(WindowFixture &fixture, QmlHarness &qml, const MeetingPanelTarget &target,
                      QSize size)
{
    fixture.app->chrome()->setMeetingPanel(QVariant::fromValue(target));
    QVariantMap properties =
        fixture.services({"api", "auth", "recorder", "navigator", "chrome", "linkOpener"});
    properties.insert(u"target"_s, QVariant::fromValue(target));
    QQuickItem *panel = qml.loadItem(kPanel, properties, size);
    if (panel)
        QmlHarness::fillWindow(panel);
    return panel;
}

// The link-recording dialog of a meeting's panel, opened from its settings tab, with `search`
// typed into its field; no dialog when a step did not come.
struct LinkDialog {
    QQuickItem *panel = nullptr;
    QQuickItem *dialog = nullptr;
    qreal openerHeldOpacity = 0; // "Link to another meeting" while held down
};
LinkDialog openLinkDialog(WindowFixture &fixture, QmlHarness &qml, const QByteArray &search)
{
    LinkDialog opened;
    opened.panel =
        openPanel(fixture, qml, MeetingPanelTarget::make(u"weekly-product-sync-0303"_s, {}, {}),
                  QSize(560, 900));
    QQuickItem *panel = opened.panel;
    if (!panel)
        return opened;
    MeetingDetailsPanelModel *model = modelOf(panel);
    if (!QTest::qWaitFor([&] { return !model->loading() && !model->busy(); }, 30000))
        return opened;
    model->setTab(MeetingDetailsPanelModel::Tab::Settings);
    if (!QTest::qWaitFor([&] { return shown(panel, u"linkRecordingButton"_s) != nullptr; }, 30000))
        return opened;
    opened.openerHeldOpacity = QmlHarness::pressedOpacity(shown(panel, u"linkRecordingButton"_s));
    QQuickItem *dialog = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                dialog = shown(panel, u"linkRecordingDialog"_s);
                QQuickItem *field = dialog ? shown(dialog, u"linkSearch"_s) : nullptr;
                return field && field->hasActiveFocus();
            },
            30000))
        return opened;
    for (const char c : search)
        QTest::keyClick(panel->window(), c);
    opened.dialog = dialog;
    return opened;
}

QVariant eventNamed(WindowFixture &fixture, const QString &prefix)
{
    LocalService::addCalendarDemoEvents(*fixture.service);
    QDate day = QDate::currentDate().addDays(2);
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    const QString id = prefix + day.toString(u"yyyyMMdd"_s);
    for (const QJsonValue &v : fixture.service->state().value(u"calendarEvents"_s).toArray())
        if (v.toObject().value(u"id"_s).toString() == id) {
            QJsonObject json = v.toObject();
            json.insert(u"user"_s, QJsonObject{{u"id"_s, u"u_ana"_s},
                                               {u"firstName"_s, u"Ana"_s},
                                               {u"lastName"_s, u"Ortiz"_s},
                                               {u"email"_s, u"ana.ortiz@lumenlabs.example"_s}});
            json.insert(u"attendees"_s,
                        QJsonArray{QJsonObject{{u"displayName"_s, u"Ana Ortiz"_s},
                                               {u"email"_s, u"ana.ortiz@lumenlabs.example"_s},
                                               {u"organizer"_s, true}},
                                   QJsonObject{{u"email"_s, u"ben.clarke@lumenlabs.example"_s}}});
            return QVariant::fromValue(CalendarEvent::fromJson(json));
        }
    return {};
}

// Where the shown avatar `avatar` differs from a bold-initialled gray100 disc in its thin ring;
// empty when it does not.
QString notTheInitialsDisc(QQuickItem *avatar)
{
    QQuickItem *initials = QmlHarness::find(avatar, u"avatarInitials"_s);
    if (!initials || !initials->isVisible())
        return u"no initials shown"_s;
    if (initials->property("font").value<QFont>().weight() != QFont::Bold)
        return u"initials not bold"_s;
    if (QQuickItem *outline = QmlHarness::find(avatar, u"avatarOutline"_s);
        outline && outline->isVisible())
        return u"a ring"_s;
    // Left of the initials, inside the circle, out to its edge: the disc's light grey, no ring.
    const QImage shot = avatar->window()->grabWindow();
    const auto pixel = [&](qreal x) {
        const QPointF at = avatar->mapToScene(QPointF(x, avatar->height() / 2)) *
                           avatar->window()->effectiveDevicePixelRatio();
        return shot.pixelColor(at.toPoint());
    };
    if (const QColor fill = pixel(3); fill != QColor(0xF3, 0xF4, 0xF6))
        return u"filled %1"_s.arg(fill.name());
    // The outermost pixel: the disc's grey, lighter where it blends with the page, never the
    // darker grey of a ring.
    if (const QColor edge = pixel(0.4); edge.red() < 0xF1 || edge.green() < 0xF2)
        return u"edge %1"_s.arg(edge.name());
    return {};
}

} // namespace

void MeetingPanelViewTests::meetingPanelWideAndNarrow()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QVERIFY(qml.compiles(kPanel));
    for (const auto &[uriId, name] : {std::pair{u"weekly-product-sync-0303"_s, u"ready"_s},
                                      std::pair{u"harbor-pilot-kickoff"_s, u"scheduled"_s}}) {
        QQuickItem *panel =
            openPanel(fixture, qml, MeetingPanelTarget::make(uriId, {}, {}), QSize(560, 900));
        QVERIFY(panel);
        MeetingDetailsPanelModel *model = modelOf(panel);
        QVERIFY(model);
        // While loading only the spinner shows; then the two cross-fade in the same place.
        QTRY_VERIFY(shown(panel, u"panelSpinner"_s));
        QVERIFY(!shown(panel, u"panelBody"_s));
        QTRY_VERIFY(!model->loading() && !model->busy());
        QVERIFY(shown(panel, u"notesRow"_s));
        QCOMPARE(shown(panel, u"panelBody"_s)->y(),
                 QmlHarness::find(panel, u"panelSpinner"_s)->y());
        QTRY_VERIFY(!shown(panel, u"panelSpinner"_s));
        QTRY_COMPARE(QmlHarness::find(panel, u"panelBody"_s)->opacity(), 1.0);
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QVERIFY(QmlHarness::grab(panel->window(), output(u"meeting-panel-%1.png"_s.arg(name))));
        model->setTab(MeetingDetailsPanelModel::Tab::Settings);
        QTRY_VERIFY(shown(panel, u"savePanel"_s));
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QVERIFY(QmlHarness::grab(panel->window(),
                                 output(u"meeting-panel-%1-settings.png"_s.arg(name))));
        panel->window()->resize(400, 760);
        QTRY_COMPARE(panel->width(), 400.0);
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QVERIFY(QmlHarness::grab(panel->window(),
                                 output(u"meeting-panel-%1-settings-narrow.png"_s.arg(name))));
        // Held down, Save dims; with nothing changed it closes the panel.
        QSignalSpy closed(model, &MeetingDetailsPanelModel::closeRequested);
        QCOMPARE(QmlHarness::pressedOpacity(shown(panel, u"savePanel"_s)), 0.7);
        QCOMPARE(closed.size(), 1);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void MeetingPanelViewTests::eventPanelAndScopeQuestion()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    const QVariant standup = eventNamed(fixture, u"cd_standup_ana_"_s);
    QVERIFY(standup.isValid());
    QQuickItem *panel =
        openPanel(fixture, qml, MeetingPanelTarget::make({}, standup, {}), QSize(560, 900));
    QVERIFY(panel);
    MeetingDetailsPanelModel *model = modelOf(panel);
    QTRY_VERIFY(model->eventSettings()->loaded());
    QVERIFY(!shown(panel, u"savePanel"_s));
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"event-panel.png"_s)));
    // An attendee without a picture shows bold initials on a plain light disc without a ring.
    QQuickItem *avatar = shown(panel, u"attendeeAvatar"_s);
    QVERIFY(avatar);
    QVERIFY2(notTheInitialsDisc(avatar).isEmpty(), qPrintable(notTheInitialsDisc(avatar)));
    // The switch and the pills take clicks in their capsule, not in its bounding corners.
    for (const QString &name : {u"recordSwitch"_s, u"startPill"_s}) {
        QQuickItem *capsule = shown(panel, name);
        QVERIFY2(capsule, qPrintable(name));
        QVERIFY(capsule->contains(QPointF(capsule->width() / 2, capsule->height() / 2)));
        QVERIFY(capsule->contains(QPointF(capsule->height() / 2, 1)));
        QVERIFY2(!capsule->contains(QPointF(1, 1)), qPrintable(name));
    }
    model->setTab(MeetingDetailsPanelModel::Tab::Settings);
    QTRY_VERIFY(shown(panel, u"eventVisibilityField"_s));
    QVERIFY(!shown(panel, u"savePanel"_s)); // an event alone has only Close
    model->eventSettings()->chooseVisibility(u"private"_s);
    QTRY_VERIFY(!model->eventSettings()->saving());
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"event-panel-settings.png"_s)));

    // The recurring event asks first; "Not now" sends nothing. Held down, the switch dims.
    QCOMPARE(QmlHarness::pressedOpacity(shown(panel, u"eventSettingsSwitch"_s)), 0.7);
    QTRY_VERIFY(shown(panel, u"recordScopeDialog"_s));
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"event-panel-scope.png"_s)));
    panel->window()->resize(400, 760);
    QTRY_COMPARE(panel->width(), 400.0);
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"event-panel-scope-narrow.png"_s)));
    QmlHarness::click(shown(panel, u"scopeCancel"_s));
    QTRY_VERIFY(!shown(panel, u"recordScopeDialog"_s));
    QVERIFY(!model->confirming());
    QCOMPARE(fixture.requests(
                 u"POST /calendar/events/%1/confirm 200"_s.arg(standup.value<CalendarEvent>().id)),
             0);
    // Escape answers the question as "Not now"; the panel stays open.
    QmlHarness::click(shown(panel, u"eventSettingsSwitch"_s));
    QTRY_VERIFY(shown(panel, u"recordScopeDialog"_s));
    QTest::keyClick(panel->window(), Qt::Key_Escape);
    QTRY_VERIFY(!shown(panel, u"recordScopeDialog"_s));
    QVERIFY(!model->confirming());
    QVERIFY(panel->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Someone without the right to a meeting's privacy reads it only; a save under way locks the
// footer until the service answers.
void MeetingPanelViewTests::readOnlyPrivacyAndFooterWhileSaving()
{
    WindowFixture fixture;
    LocalService::addCalendarDemoEvents(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);

    // Dana's private one-to-one, which Ana may see.
    QQuickItem *panel = openPanel(fixture, qml, MeetingPanelTarget::make(u"cd-oneonone"_s, {}, {}),
                                  QSize(560, 900));
    QVERIFY(panel);
    MeetingDetailsPanelModel *model = modelOf(panel);
    QTRY_VERIFY(!model->loading() && !model->busy());
    model->setTab(MeetingDetailsPanelModel::Tab::Settings);
    QQuickItem *details = nullptr;
    QTRY_VERIFY((details = shown(panel, u"privacyDetails"_s)));
    // The content has faded in after the load.
    const auto faded = [](QQuickItem *item) {
        qreal opacity = 1;
        for (; item; item = item->parentItem())
            opacity *= item->opacity();
        return opacity;
    };
    QTRY_COMPARE(faded(details), 1.0);
    QVERIFY(shown(panel, u"privacyLockedNote"_s));
    QVERIFY(!shown(panel, u"visibilityMenu"_s)->isEnabled());
    QVERIFY(model->draft()->viewers()->rowCount() > 0);
    QVERIFY(!shown(panel, u"removeViewer"_s));
    QVERIFY(!shown(panel, u"addViewerMenu"_s));
    QVERIFY(!shown(panel, u"seriesCheckbox"_s));
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"meeting-panel-read-only-privacy.png"_s)));

    // A meeting of the weekly design review: the series checkbox, then a save held by the service.
    std::optional<LocalService::Reply> held;
    fixture.service->override(
        "PATCH", u"/team/:teamId/reviews/:uriId"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) { held = reply; });
    const QDate today = QDate::currentDate();
    const QString review =
        u"cd-review-"_s + today.addDays(7 + 4 - today.dayOfWeek()).toString(u"yyyyMMdd"_s);
    panel = openPanel(fixture, qml, MeetingPanelTarget::make(review, {}, {}), QSize(560, 900));
    QVERIFY(panel);
    model = modelOf(panel);
    QTRY_VERIFY(!model->loading() && !model->busy());
    model->setTab(MeetingDetailsPanelModel::Tab::Settings);
    QQuickItem *checkbox = nullptr;
    QTRY_VERIFY((checkbox = shown(panel, u"seriesCheckbox"_s)));
    QmlHarness::click(checkbox);
    QVERIFY(model->draft()->applyToSeries());
    model->draft()->setTitle(u"Design review (new format)"_s);
    QQuickItem *save = shown(panel, u"savePanel"_s);
    QmlHarness::click(save);
    QTRY_VERIFY(held.has_value());
    QCOMPARE(save->property("title").toString(), u"Saving..."_s);
    QVERIFY(!save->isEnabled());
    QVERIFY(!checkbox->isEnabled());
    QVERIFY(!shown(panel, u"closePanel"_s)->isEnabled());
    QVERIFY(QmlHarness::grab(panel->window(), output(u"meeting-panel-saving.png"_s)));
    QSignalSpy closed(model, &MeetingDetailsPanelModel::closeRequested);
    held->json(QJsonObject{{u"success"_s, true}});
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void MeetingPanelViewTests::linkRecordingDialog()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    const LinkDialog opened = openLinkDialog(fixture, qml, "Weekly");
    QVERIFY(opened.dialog);
    QCOMPARE(opened.openerHeldOpacity, 0.7);
    QQuickItem *panel = opened.panel;
    QQuickItem *dialog = opened.dialog;
    MeetingDetailsPanelModel *model = modelOf(panel);
    QTRY_VERIFY(shown(dialog, u"linkResults"_s));
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"link-recording-results.png"_s)));
    QQuickItem *results = shown(dialog, u"linkResults"_s);
    QmlHarness::click(results, QPointF(40, 12));
    QTRY_VERIFY(shown(dialog, u"canonicalCard"_s));
    QTRY_VERIFY(shown(dialog, u"linkSubmit"_s)->isEnabled());
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"link-recording-chosen.png"_s)));
    panel->window()->resize(420, 760);
    QTRY_COMPARE(panel->width(), 420.0);
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"link-recording-chosen-narrow.png"_s)));
    // Linking shows a small spinner in the button; Cancel meanwhile closes the dialog, and the
    // merge still reaches the panel.
    fixture.service->override(
        "POST", u"/team/:teamId/reviews/:uriId/merge"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(400, [](LocalService::Reply late) { LocalService::success(late); });
        });
    QSignalSpy replaced(model, &MeetingDetailsPanelModel::replaceMeetingRequested);
    QCOMPARE(QmlHarness::pressedOpacity(shown(dialog, u"linkSubmit"_s)), 0.7);
    QTRY_VERIFY(shown(dialog, u"linkSubmitSpinner"_s));
    QVERIFY(QmlHarness::grab(panel->window(), output(u"link-recording-linking.png"_s)));
    QmlHarness::click(shown(dialog, u"linkCancel"_s));
    QTRY_VERIFY(!shown(panel, u"linkRecordingDialog"_s));
    QTRY_COMPARE(replaced.size(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Many meetings found: the results list stops at 180 and scrolls, with its scroll bar.
void MeetingPanelViewTests::linkResultsScrollPastTheirHeight()
{
    WindowFixture fixture;
    fixture.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            QJsonArray found;
            for (int i = 0; i < 12; ++i)
                found.append(QJsonObject{{u"id"_s, u"h%1"_s.arg(i)},
                                         {u"review_uri_id"_s, u"found-meeting-%1"_s.arg(i)},
                                         {u"review_title"_s, u"Found meeting %1"_s.arg(i)}});
            reply.envelope(found);
        });
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    const LinkDialog opened = openLinkDialog(fixture, qml, "Found");
    QVERIFY(opened.dialog);
    QQuickItem *panel = opened.panel;
    QQuickItem *dialog = opened.dialog;
    QQuickItem *results = nullptr;
    QTRY_VERIFY((results = shown(dialog, u"linkResults"_s)));
    QTRY_COMPARE(results->property("count").toInt(), 12);
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QCOMPARE(results->height(), 180.0);
    QQuickItem *bar = QmlHarness::find(results, u"linkResultsBar"_s);
    QVERIFY(bar);
    QVERIFY(bar->property("size").toReal() < 1);
    QVERIFY(QmlHarness::grab(panel->window(), output(u"link-recording-many-results.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void MeetingPanelViewTests::windowOpensThePanelForItsTarget()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickWindow *window = qml.loadWindow(QUrl(u"qrc:/Mivra/Shell/Main.qml"_s));
    QVERIFY(window);
    fixture.app->chrome()->setMeetingPanel(
        QVariant::fromValue(MeetingPanelTarget::make(u"harbor-pilot-kickoff"_s, {}, {})));
    QQuickItem *panel = nullptr;
    QTRY_VERIFY((panel = QmlHarness::find(window, u"meetingDetailsPanel"_s)));
    MeetingDetailsPanelModel *model = modelOf(panel);
    QTRY_VERIFY(!model->loading() && !model->busy());
    // The drawer has slid in and its backdrop has darkened.
    QQuickItem *slid = panel;
    while (slid && slid->objectName() != u"drawerPanel"_s)
        slid = slid->parentItem();
    QVERIFY(slid);
    QTRY_COMPARE(slid->x(), slid->parentItem()->width() - slid->width());
    QTRY_COMPARE(QmlHarness::find(slid->parentItem(), u"drawerBackdrop"_s)->opacity(), 0.25);
    QVERIFY(QmlHarness::grab(window, output(u"meeting-panel-window.png"_s)));
    // The call link leaves the program as a web link.
    QmlHarness::click(shown(panel, u"meetingLink"_s));
    QCOMPARE(fixture.opened.size(), 1);
    QCOMPARE(fixture.opened.first().scheme(), u"https"_s);
    // "Open" closes the panel and opens the meeting page.
    QmlHarness::click(shown(panel, u"openPill"_s));
    QTRY_VERIFY(fixture.app->chrome()->meetingPanelId().isEmpty());
    QTRY_COMPARE(fixture.app->navigator()->openedMeeting().uriId(), u"harbor-pilot-kickoff"_s);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
