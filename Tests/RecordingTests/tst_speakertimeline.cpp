// Who speaks when, from the two channels' levels per 0.5 s block.

#include "Recording/ChannelSpeakerTimeline.h"

#include <QTest>

namespace {
ChannelSpeakerTimeline make(bool localEnabled = true, bool remoteEnabled = true)
{
    ChannelSpeakerTimeline::Options options;
    options.localName = QStringLiteral("Me");
    options.remoteName = QStringLiteral("Them");
    options.localEnabled = localEnabled;
    options.remoteEnabled = remoteEnabled;
    return ChannelSpeakerTimeline(options);
}

// Feeds blocks of 0.5 s from `from` to `to` with the same levels.
void feed(ChannelSpeakerTimeline &timeline, double from, double to, float mic, float system)
{
    for (double t = from; t < to - 1e-9; t += 0.5)
        timeline.record(mic, system, std::nullopt, t, t + 0.5);
}
} // namespace

class SpeakerTimelineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detection_data()
    {
        QTest::addColumn<float>("mic");
        QTest::addColumn<float>("system");
        QTest::addColumn<bool>("localEnabled");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both quiet") << 0.003f << 0.007f << true << QString();
        QTest::newRow("both hot, system wins")
            << 0.010f << 0.009f << true << QStringLiteral("Them");
        QTest::newRow("both hot, mic dominates") << 0.02f << 0.009f << true << QStringLiteral("Me");
        QTest::newRow("exactly the dominance factor")
            << 0.016f << 0.01f << true << QStringLiteral("Me");
        QTest::newRow("mic off") << 0.01f << 0.0f << false << QString();
        QTest::newRow("remote only") << 0.0f << 0.008f << true << QStringLiteral("Them");
    }
    void detection()
    {
        QFETCH(float, mic);
        QFETCH(float, system);
        QFETCH(bool, localEnabled);
        QFETCH(QString, expected);
        auto timeline = make(localEnabled);
        const auto found = timeline.detectedSpeaker(mic, system, std::nullopt);
        QCOMPARE(found ? found->name : QString(), expected);
    }

    void silenceIsBridgedForTheGraceThenTheSpanEnds()
    {
        auto timeline = make();
        feed(timeline, 4.5, 5.0, 0.05f, 0);
        QCOMPARE(timeline.record(0, 0, std::nullopt, 5.0, 5.5), QStringLiteral("Me"));
        QCOMPARE(timeline.record(0, 0, std::nullopt, 5.5, 6.0), QStringLiteral("Me"));
        QCOMPARE(timeline.record(0, 0, std::nullopt, 6.0, 6.5), std::nullopt);
        // The first span is anchored at 0; it ends at min(5.0 + 1.2, 6.0).
        QCOMPARE(timeline.finish(10), (QList<SpeakerSpan>{{QStringLiteral("Me"), 0, 6.0}}));
    }

    void anchoringAndHandOver()
    {
        auto late = make();
        feed(late, 12.0, 13.0, 0.05f, 0);
        QCOMPARE(late.finish(13.0).first().start, 12.0);

        auto timeline = make();
        feed(timeline, 3.5, 20.0, 0.05f, 0);
        feed(timeline, 20.0, 21.0, 0, 0.05f);
        const QList<SpeakerSpan> spans = timeline.finish(21.0);
        QCOMPARE(spans, (QList<SpeakerSpan>{{QStringLiteral("Me"), 0, 20.0},
                                            {QStringLiteral("Them"), 20.0, 21.0}}));
    }

    void aNewRemoteNameStartsANewSpan()
    {
        auto timeline = make();
        timeline.record(0, 0.05f, std::nullopt, 0, 0.5);
        timeline.record(0, 0.05f, QStringLiteral("Dana"), 0.5, 1.0);
        QCOMPARE(timeline.finish(1.0), (QList<SpeakerSpan>{{QStringLiteral("Them"), 0, 0.5},
                                                           {QStringLiteral("Dana"), 0.5, 1.0}}));
    }

    void openSpansAndNames()
    {
        auto timeline = make();
        feed(timeline, 12.0, 12.5, 0.05f, 0);
        QVERIFY(timeline.spans(12.02).isEmpty());
        QCOMPARE(timeline.spans(12.3).size(), 1);
        QCOMPARE(timeline.name(11), std::nullopt);

        auto named = make();
        feed(named, 0, 5.0, 0.05f, 0);
        feed(named, 5.0, 8.0, 0, 0);
        feed(named, 8.0, 12.0, 0, 0.05f);
        named.finish(12.0);
        QCOMPARE(named.name(6.5), QStringLiteral("Me")); // 5.0–6.2 bridged, then the gap
        QCOMPARE(named.name(10), QStringLiteral("Them"));
    }

    void millisecondsRoundHalvesAwayFromZero()
    {
        QCOMPARE(ChannelSpeakerTimeline::roundedToMilliseconds(1.0005), 1.001);
        QCOMPARE(ChannelSpeakerTimeline::roundedToMilliseconds(2.0004), 2.0);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SpeakerTimelineTest, Core)
#include "tst_speakertimeline.moc"
