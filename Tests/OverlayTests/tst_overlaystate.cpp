#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Live/RemoteLiveSession.h"
#include "OverlayTests.h"
#include "Preferences/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Tab = MeetingOverlayState::Tab;

void OverlayStateTests::loadsWithinBounds_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("opacity");

    QTest::newRow("nothing stored")
        << QJsonObject{} << true << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("too wide, too low")
        << QJsonObject{{"overlay.width", 1200}, {"overlay.height", 100}} << true << Tab::Transcript
        << QSizeF(980, 280) << 1.0;
    QTest::newRow("width without height")
        << QJsonObject{{"overlay.width", 700}, {"overlay.height", 0}} << true << Tab::Transcript
        << QSizeF(560, 420) << 1.0;
    QTest::newRow("too narrow") << QJsonObject{{"overlay.width", 300}, {"overlay.height", 500}}
                                << true << Tab::Transcript << QSizeF(460, 500) << 1.0;
    QTest::newRow("opacity zero is unset") << QJsonObject{{"overlay.opacity", 0}} << true
                                           << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("opacity negative") << QJsonObject{{"overlay.opacity", -1}} << true
                                      << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("opacity too low") << QJsonObject{{"overlay.opacity", 0.2}} << true
                                     << Tab::Transcript << QSizeF(560, 420) << 0.35;
    QTest::newRow("opacity too high") << QJsonObject{{"overlay.opacity", 1.5}} << true
                                      << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("opacity kept") << QJsonObject{{"overlay.opacity", 0.6}} << true
                                  << Tab::Transcript << QSizeF(560, 420) << 0.6;
    QTest::newRow("stored words") << QJsonObject{{"overlay.tab", "prep"},
                                                 {"overlay.expanded", false}}
                                  << false << Tab::MeetingNotes << QSizeF(560, 420) << 1.0;
    QTest::newRow("notes is the live notes") << QJsonObject{{"overlay.tab", "notes"}} << true
                                             << Tab::LiveNotes << QSizeF(560, 420) << 1.0;
    QTest::newRow("capitalised tab") << QJsonObject{{"overlay.tab", "Notes"}} << true
                                     << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("tab as a number")
        << QJsonObject{{"overlay.tab", 2}} << true << Tab::Transcript << QSizeF(560, 420) << 1.0;
    QTest::newRow("expansion as text") << QJsonObject{{"overlay.expanded", "false"}} << true
                                       << Tab::Transcript << QSizeF(560, 420) << 1.0;
}

void OverlayStateTests::loadsWithinBounds()
{
    QFETCH(QJsonObject, stored);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    defaults.setValues(stored);
    MeetingOverlayState state(defaults);
    QTEST(state.expanded(), "expanded");
    QTEST(state.tab(), "tab");
    QTEST(state.contentSize(), "size");
    QTEST(state.opacity(), "opacity");
}

void OverlayStateTests::everyAssignmentWritesAllFiveKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        UserDefaults defaults(path);
        MeetingOverlayState state(defaults);
        QVERIFY2(!QFile::exists(path), "loading writes nothing");
        // The same tab again still writes; an out-of-bounds size is written as given.
        state.setTab(Tab::Transcript);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(written.value("overlay.tab").toString(), QString("transcript"));
        QCOMPARE(written.value("overlay.expanded").toBool(false), true);
        QCOMPARE(written.value("overlay.width").toDouble(), 560.0);
        QCOMPARE(written.value("overlay.height").toDouble(), 420.0);
        QCOMPARE(written.value("overlay.opacity").toDouble(), 1.0);
        state.setContentSize(QSizeF(2000, 100));
        state.setTab(Tab::Assistant);
        QCOMPARE(state.contentSize(), QSizeF(2000, 100));
    }
    UserDefaults again(path);
    MeetingOverlayState reloaded(again);
    QCOMPARE(reloaded.contentSize(), QSizeF(980, 280));
    QCOMPARE(reloaded.tab(), Tab::Assistant);
}

void OverlayStateTests::navigationRequestIsConsumedOnlyByItsId()
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    MeetingOverlayState state(defaults);
    state.setExpanded(false);
    state.setTab(Tab::LiveNotes);
    state.consumeNavigationRequest(QStringLiteral("nothing pending"));
    QVERIFY(!state.hasNavigationRequest());

    state.showInTranscript(42.5);
    QVERIFY(state.hasNavigationRequest());
    QCOMPARE(state.navigationSeconds(), 42.5);
    QCOMPARE(state.tab(), Tab::Transcript);
    QVERIFY(state.expanded());
    const QString first = state.navigationRequestId();
    state.showInTranscript(42.5);
    const QString second = state.navigationRequestId();
    QVERIFY(second != first);

    state.consumeNavigationRequest(first);
    QVERIFY2(state.hasNavigationRequest(), "an older request does not clear a newer one");
    state.consumeNavigationRequest(second);
    QVERIFY(!state.hasNavigationRequest());
}

void OverlayStateTests::sourceKeys()
{
    QCOMPARE(OverlaySource::local(nullptr).key(), QString("local"));

    Review review;
    review.id = QStringLiteral("m-1");
    review.uriId = QStringLiteral("u-1");
    RemoteLiveSession session(review);
    QCOMPARE(OverlaySource::remote(&session).key(), QString("remote-m-1"));

    DetectedMeeting call;
    call.platform = DetectedMeeting::Platform::zoom;
    call.windowTitle = QStringLiteral("Zoom Meeting");
    QCOMPARE(OverlaySource::detected(call).key(), QString("detected-Zoom|Zoom Meeting"));
    call.windowTitle = QStringLiteral("Zoom Meeting 40 minutes");
    QCOMPARE(OverlaySource::detected(call).key(), QString("detected-Zoom|Zoom Meeting 40 minutes"));
    call.callUrl = QStringLiteral("https://zoom.us/j/1");
    const QString withLink = OverlaySource::detected(call).key();
    call.windowTitle = QStringLiteral("Zoom");
    QCOMPARE(OverlaySource::detected(call).key(), withLink);
}
