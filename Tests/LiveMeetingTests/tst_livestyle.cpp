// The live screen's summary style against the local service: a style chosen while the one before
// is sent.

#include "Features/LiveMeeting/LiveStylePicker.h"
#include "HeldRoute.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LiveStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A style chosen while another is sent: the picker rests (its trigger is off) and the choice
    // sends nothing beside it; the style being sent stays shown, and once it is taken the picker
    // takes a choice again.
    void aChoiceWhileOneIsSent_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another style") << u"interview"_s << false;
        QTest::newRow("the style being sent") << u"standup"_s << false;
        QTest::newRow("the style before it") << u"general"_s << false;
        QTest::newRow("another style, the first refused") << u"interview"_s << true;
    }
    void aChoiceWhileOneIsSent()
    {
        QFETCH(QString, second);
        QFETCH(bool, refused);
        WindowFixture fixture;
        LiveStylePicker picker;
        picker.setServices(fixture.app->api(), fixture.auth());
        picker.setReviewUriId(u"weekly-product-sync-0224"_s);
        QVERIFY(picker.canChange());
        TestSupport::HeldRoute held(*fixture.service, "PATCH", u"/team/:teamId/reviews/:uriId"_s);

        picker.choose(u"standup"_s);
        QTRY_COMPARE(held.waiting(), 1);
        QVERIFY(picker.saving());
        QVERIFY(!picker.canChange());
        picker.choose(second);
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QCOMPARE(held.count(), 1);
        QCOMPARE(picker.currentStyle(), u"standup"_s);
        QVERIFY(held.json(0).toObject().value(u"style"_s) == u"standup"_s);

        if (refused)
            held.fail();
        else
            held.release();
        QTRY_VERIFY(!picker.saving());
        const QString kept = refused ? u"general"_s : u"standup"_s;
        QCOMPARE(picker.currentStyle(), kept);
        QVERIFY(picker.canChange());
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QCOMPARE(held.count(), 1);
        // Free again: the choice is sent now (the style in force sends nothing).
        held.stopHolding();
        picker.choose(second);
        QTRY_VERIFY(!picker.saving());
        QCOMPARE(picker.currentStyle(), second);
        QCOMPARE(held.count(), second == kept ? 1 : 2);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LiveStyleTest, Gui)
#include "tst_livestyle.moc"
