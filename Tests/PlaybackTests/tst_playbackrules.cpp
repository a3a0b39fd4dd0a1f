/*
 * Checks the arithmetic and decisions behind the playback bar without building a view. The
 * timeline, seek line, lane colour and shortcut rules are called as plain functions; the rate,
 * marker activity and idle behaviour are checked by driving objects that each test creates for
 * itself. For the table-driven tests, QTest runs the `_data` function first and then its namesake
 * once per row. QFETCH finds a value by column name, so a column renamed or retyped in one must
 * change in the other, and a row's values must be streamed in column order.
 */
#include "PlaybackTests.h"

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/Playback/PlaybackBarRules.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using PlaybackBarRules::KeyAction;

void PlaybackRulesTests::timelineDuration_data()
{
    QTest::addColumn<double>("playback");
    QTest::addColumn<QList<double>>("ends");
    QTest::addColumn<double>("expected");
    QTest::newRow("lanes when the player has no length") << 0.0 << QList<double>{12.5, 30} << 30.0;
    QTest::newRow("no lanes") << 0.0 << QList<double>{} << 0.0;
    // The player's length is not merely the largest candidate: a lane reaching 300 still leaves
    // the result at 42. Lanes count only when the player reports 0, as in the first row, where the
    // later of 12.5 and 30 is taken.
    QTest::newRow("the player's length wins") << 42.0 << QList<double>{12.5, 300} << 42.0;
}

void PlaybackRulesTests::timelineDuration()
{
    QFETCH(double, playback);
    QFETCH(QList<double>, ends);
    QFETCH(double, expected);
    QList<SpeakerTimelineLane> lanes;
    for (double end : ends) {
        SpeakerTimelineLane lane;
        // Two ranges per lane, so that only the last one reaches `end`: 30 gives 0 to 15 and 15.1
        // to 30. A rule reading just the first range would answer 15.
        lane.ranges = {{0, end / 2}, {end / 2 + 0.1, end}};
        lanes.append(lane);
    }
    QCOMPARE(PlaybackBarRules::timelineDuration(playback, lanes), expected);
    // The same lanes again as the nested maps that PlaybackFormat takes; both forms must give the
    // same length.
    QVariantList asMaps;
    for (const SpeakerTimelineLane &lane : lanes) {
        QVariantList ranges;
        for (const SpeakerTimelineRange &r : lane.ranges)
            ranges.append(QVariantMap{{u"start"_s, r.start}, {u"end"_s, r.end}});
        asMaps.append(QVariantMap{{u"ranges"_s, ranges}});
    }
    QCOMPARE(PlaybackFormat::timelineDuration(playback, asMaps), expected);
}

// The seek line on a line `width` wide of a recording `duration` long: the progress, where a
// release at `pointer` seeks, and where a marker's dot and highlight lie.
void PlaybackRulesTests::seekLine_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("time");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<double>("dragFraction");
    QTest::addColumn<double>("pointer");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("seekTo");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<double>("dotX");
    QTest::addColumn<double>("highlightWidth");

    // Progress is 25 / 100 = 0.25 and the release is 50 / 200 of 100 s = 25. The marker's start
    // lies at 10 / 100 * 200 = 20, so its dot's left edge is at 20 - 7 = 13; its 10 s cover 20 of
    // the line.
    QTest::newRow("the clock's share; a click seeks where it lands")
        << 200.0 << 100.0 << 25.0 << false << 0.0 << 50.0 << 10.0 << 20.0 << 0.25 << 25.0 << true
        << 13.0 << 20.0;
    // The clock alone would give 0.25. The drag fraction is passed in separately from the pointer,
    // and here both stand for 160 / 200 = 0.8.
    QTest::newRow("a drag shows the pointer, not the clock")
        << 200.0 << 100.0 << 25.0 << true << 0.8 << 160.0 << 10.0 << 20.0 << 0.8 << 80.0 << true
        << 13.0 << 20.0;
    QTest::newRow("past the start pins to 0") << 200.0 << 100.0 << -3.0 << false << 0.0 << -30.0
                                              << 10.0 << 20.0 << 0.0 << 0.0 << true << 13.0 << 20.0;
    // Both inputs overshoot, 150 / 100 = 1.5 and 260 / 200 = 1.3, and each is held at 1.
    QTest::newRow("past the end pins to the whole length")
        << 200.0 << 100.0 << 150.0 << false << 0.0 << 260.0 << 10.0 << 20.0 << 1.0 << 100.0 << true
        << 13.0 << 20.0;
    // With no length to divide by, the marker is placed at the line's start, giving 0 - 7 = -7 and
    // the least highlight of 3, even though no marker is to be shown.
    QTest::newRow("unknown length: no progress, no markers, a release seeks to 0")
        << 200.0 << 0.0 << 25.0 << false << 0.0 << 50.0 << 10.0 << 20.0 << 0.0 << 0.0 << false
        << -7.0 << 3.0;
    QTest::newRow("a marker at 0 hangs half outside the line")
        << 200.0 << 100.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true << -7.0
        << 3.0;
    QTest::newRow("start and end on one point: a 3-point highlight")
        << 200.0 << 100.0 << 50.0 << false << 0.0 << 100.0 << 50.0 << 50.0 << 0.5 << 50.0 << true
        << 93.0 << 3.0;
    // The end is pinned to 100 s before the highlight is measured: 200 - 180 = 20, where the
    // unpinned 130 s would give 80.
    QTest::newRow("a marker running past the end stops at the line's end")
        << 200.0 << 100.0 << 95.0 << false << 0.0 << 100.0 << 90.0 << 130.0 << 0.95 << 50.0 << true
        << 173.0 << 20.0;
    // Counting the width as 1 keeps the pointer's division defined: 0.5 / 1 of 100 s is 50. The
    // marker's start is at 0.5, hence -6.5, and its 0.5-wide highlight is raised to 3.
    QTest::newRow("a line not laid out yet counts as 1 wide")
        << 0.0 << 100.0 << 50.0 << false << 0.0 << 0.5 << 50.0 << 100.0 << 0.5 << 50.0 << true
        << -6.5 << 3.0;
}

void PlaybackRulesTests::seekLine()
{
    QFETCH(double, width);
    QFETCH(double, duration);
    QFETCH(double, time);
    QFETCH(bool, dragging);
    QFETCH(double, dragFraction);
    QFETCH(double, pointer);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, progress);
    QFETCH(double, seekTo);
    QFETCH(bool, markers);
    QFETCH(double, dotX);
    QFETCH(double, highlightWidth);
    // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at 0, so the rows
    // expecting 0 need exactly 0.
    QCOMPARE(PlaybackBarRules::progressFraction(dragging, dragFraction, time, duration), progress);
    // The rule returns only a fraction; the length is applied here. With an unknown length the
    // product is 0 whatever the fraction, so that row does not pin down the fraction itself.
    QCOMPARE(PlaybackBarRules::fractionAt(pointer, width) * duration, seekTo);
    QCOMPARE(PlaybackBarRules::markersShown(duration), markers);
    const SeekMarkerPlace place = PlaybackBarRules::markerPlace(start, end, duration, width);
    QCOMPARE(place.dotX, dotX);
    // The highlight begins at the marker's start, and the dot is centred on that point, 7 to its
    // left edge.
    QCOMPARE(place.highlightX, dotX + 7);
    QCOMPARE(place.highlightWidth, highlightWidth);
}

void PlaybackRulesTests::laneColor_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QColor>("color");
    // The grey expected for whatever is not six hex digits once blanks and hashes are dropped.
    // Names and three-digit forms get it too, although QColor's own parser would accept them.
    const QColor fallback(0x9C, 0xA3, 0xAF);
    QTest::newRow("with hash") << u"#1D4ED8"_s << QColor(0x1D, 0x4E, 0xD8);
    QTest::newRow("lower case, no hash") << u"1d4ed8"_s << QColor(0x1D, 0x4E, 0xD8);
    QTest::newRow("blanks") << u"  #1d4ed8 "_s << QColor(0x1D, 0x4E, 0xD8);
    QTest::newRow("a name") << u"blue"_s << fallback;
    QTest::newRow("three digits") << u"#FFF"_s << fallback;
    QTest::newRow("empty") << QString() << fallback;
    QTest::newRow("not hex") << u"#12345G"_s << fallback;
    QTest::newRow("hash after") << u"1D4ED8#"_s << QColor(0x1D, 0x4E, 0xD8);
    QTest::newRow("two hashes") << u"##1D4ED8"_s << QColor(0x1D, 0x4E, 0xD8);
    // This text and the signed one below are six characters long, and a number parser may accept a
    // prefix or a sign, so neither the length nor a successful parse is enough: each character
    // must be a hex digit.
    QTest::newRow("0x prefix") << u"0x1d4e"_s << fallback;
    QTest::newRow("sign") << u"+1d4ed"_s << fallback;
}

void PlaybackRulesTests::laneColor()
{
    QFETCH(QString, hex);
    QFETCH(QColor, color);
    QCOMPARE(PlaybackBarRules::laneColor(hex), color);
}

// The shortcuts go by the key's place: X and Wayland report the kernel's key code + 8 as the
// native scan code (57 + 8 the space bar, 52 + 8 the period key, 86 + 8 the key left of Z on an
// ISO keyboard); an event made by a program has none and goes by its key.
void PlaybackRulesTests::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("textFocused");
    QTest::addColumn<int>("action");
    // QTest wants each streamed value to have exactly its column's type, hence the int casts on
    // keys, modifiers and actions and the `u` on scan codes.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("space") << int(Qt::Key_Space) << 65u << none << true << false
                           << int(KeyAction::TogglePlay);
    QTest::newRow("space in a text field")
        << int(Qt::Key_Space) << 65u << none << true << true << int(KeyAction::Pass);
    QTest::newRow("space while loading")
        << int(Qt::Key_Space) << 65u << none << false << false << int(KeyAction::Pass);
    QTest::newRow("left") << int(Qt::Key_Left) << 113u << none << true << false
                          << int(KeyAction::Back);
    // Shift does not block seeking, while Control, Alt and Meta each make the bar pass the key on,
    // as the next rows show.
    QTest::newRow("shift+right seeks")
        << int(Qt::Key_Right) << 114u << shift << true << false << int(KeyAction::Forward);
    QTest::newRow("control+left passes") << int(Qt::Key_Left) << 113u << int(Qt::ControlModifier)
                                         << true << false << int(KeyAction::Pass);
    QTest::newRow("alt+right passes") << int(Qt::Key_Right) << 114u << int(Qt::AltModifier) << true
                                      << false << int(KeyAction::Pass);
    QTest::newRow("meta+space passes") << int(Qt::Key_Space) << 65u << int(Qt::MetaModifier) << true
                                       << false << int(KeyAction::Pass);
    QTest::newRow("US: shift+period gives >")
        << int(Qt::Key_Greater) << 60u << shift << true << false << int(KeyAction::CycleRate);
    QTest::newRow("US: period alone")
        << int(Qt::Key_Period) << 60u << none << true << false << int(KeyAction::Pass);
    // The key value is a colon, yet the scan code 60 is the period key's place, so the rate still
    // cycles.
    QTest::newRow("German: shift+period gives :")
        << int(Qt::Key_Colon) << 60u << shift << true << false << int(KeyAction::CycleRate);
    // The reverse case: the key value is the one that cycles the rate elsewhere, but 94 is another
    // place. When a scan code is present it must overrule the key value.
    QTest::newRow("German: shift+< gives >, not the period key")
        << int(Qt::Key_Greater) << 94u << shift << true << false << int(KeyAction::Pass);
    QTest::newRow("shift+period with control passes")
        << int(Qt::Key_Greater) << 60u << int(Qt::ShiftModifier | Qt::ControlModifier) << true
        << false << int(KeyAction::Pass);
    // Scan code 0 means there is no place to go by, so the key value decides.
    QTest::newRow("made by a program: >")
        << int(Qt::Key_Greater) << 0u << shift << true << false << int(KeyAction::CycleRate);
    QTest::newRow("made by a program: period alone")
        << int(Qt::Key_Period) << 0u << none << true << false << int(KeyAction::Pass);
    QTest::newRow("another key") << int(Qt::Key_A) << 38u << none << true << false
                                 << int(KeyAction::Pass);
}

void PlaybackRulesTests::keys()
{
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(int, modifiers);
    QFETCH(bool, ready);
    QFETCH(bool, textFocused);
    QFETCH(int, action);
    QCOMPARE(int(PlaybackBarRules::keyAction(key, scanCode, Qt::KeyboardModifiers(modifiers), ready,
                                             textFocused)),
             action);
}

void PlaybackRulesTests::rates()
{
    MeetingPlaybackModel model;
    QCOMPARE(model.rateLabel(), u"1\u00D7"_s);
    // Four steps up and then the wrap: the fifth call goes from 2 back to 1, which the numeric
    // rate after the loop confirms apart from the label.
    const QStringList labels{u"1.25\u00D7"_s, u"1.5\u00D7"_s, u"1.75\u00D7"_s, u"2\u00D7"_s,
                             u"1\u00D7"_s};
    for (const QString &label : labels) {
        model.cycleRate(); // works in every state
        QCOMPARE(model.rateLabel(), label);
    }
    QCOMPARE(model.rate(), 1.0);
}

void PlaybackRulesTests::markerActivity()
{
    MarkerActivity activity;
    QSignalSpy changes(&activity, &MarkerActivity::activeChanged);
    // The second marker starts and ends at 15, so it is active at that one instant, inside the
    // first marker's stretch.
    activity.setMarkers({QVariantMap{{u"start"_s, 10.0}, {u"end"_s, 20.0}},
                         QVariantMap{{u"start"_s, 15.0}, {u"end"_s, 15.0}},
                         QVariantMap{{u"start"_s, 30.0}, {u"end"_s, 40.0}}});
    QCOMPARE(activity.active(), QList<int>{});
    activity.setTime(10); // both ends count as inside
    // The active list holds positions in the list given to setMarkers, not ids or times.
    QCOMPARE(activity.active(), QList<int>{0});
    activity.setTime(15);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // a third macro argument.
    QCOMPARE(activity.active(), (QList<int>{0, 1}));
    activity.setTime(20);
    QCOMPARE(activity.active(), QList<int>{0});
    // The spy has already counted the earlier changes, so the check is against this count rather
    // than 0. Going from 20 to 19.9 leaves just marker 0 active.
    const int before = changes.count();
    activity.setTime(19.9); // same set: no change signal, so the view redraws nothing
    QCOMPARE(changes.count(), before);
}

void PlaybackRulesTests::idleModelIgnoresUserOperations()
{
    MeetingPlaybackModel model;
    QString opened;
    // Records the address instead of opening it, so a download wrongly started from the idle state
    // shows up as a non-empty `opened`.
    model.setUrlOpener([&opened](const QUrl &url) { opened = url.toString(); });
    QCOMPARE(model.state(), MeetingPlaybackModel::State::Idle);
    QVERIFY(!model.ready());
    QVERIFY(!model.canDownload());
    // Each operation is called with nothing loaded and must leave no trace: the clock stays at 0
    // rather than 30, playback does not start and the opener is not called.
    model.seek(30);
    model.togglePlay();
    model.openDownload();
    QCOMPARE(model.clock()->currentTime(), 0.0);
    QVERIFY(!model.isPlaying());
    QVERIFY(opened.isEmpty());
    QCOMPARE(model.duration(), 0.0);
}
