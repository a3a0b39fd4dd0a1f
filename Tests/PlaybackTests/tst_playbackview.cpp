#include "BuildPaths.h"
#include "PlaybackTests.h"

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/Playback/PlaybackPreferences.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlaybackFixture.h"
#include "QmlHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Mivra_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using namespace Qt::StringLiterals;

namespace {

QVariantList markers(int count, double length)
{
    const QStringList colors{u"#2563EB"_s, u"#D97706"_s, u"#059669"_s};
    QVariantList out;
    for (int i = 0; i < count; ++i) {
        const double start = length * (i + 0.5) / count;
        out.append(QVariantMap{{u"id"_s, u"m%1"_s.arg(i)},
                               {u"start"_s, start},
                               {u"end"_s, start + 20},
                               {u"color"_s, QColor(colors[i % 3])},
                               {u"label"_s, u"Marker %1"_s.arg(i)}});
    }
    return out;
}

QVariantList lanes(int count)
{
    const QStringList names{u"Ana Ruiz"_s,
                            u"Ben Okafor"_s,
                            u"Chen Wei"_s,
                            u"Dana Levi"_s,
                            u"Eli Novak"_s,
                            u"e\u0301lodie Aziz"_s,
                            u"\U0001F469\u200D\U0001F4BB Gus"_s};
    const QStringList colors{u"#1D4ED8"_s, u"d97706"_s,  u"#059669"_s, u"blue"_s,
                             u"#DB2777"_s, u"#7C3AED"_s, u""_s};
    QVariantList out;
    for (int i = 0; i < count; ++i) {
        QVariantList ranges;
        for (int k = 0; k < 6; ++k) {
            const double start = 40.0 * k + 7.0 * i;
            ranges.append(QVariantMap{{u"start"_s, start}, {u"end"_s, start + 5 + 3 * (i % 3)}});
        }
        out.append(QVariantMap{{u"id"_s, u"s%1"_s.arg(i)},
                               {u"name"_s, names[i % names.size()]},
                               {u"color"_s, colors[i % colors.size()]},
                               {u"pictureUrl"_s, QString()},
                               {u"ranges"_s, ranges},
                               {u"percent"_s, 40 - 5 * i}});
    }
    return out;
}

const QUrl barUrl(u"qrc:/Mivra/Playback/PlaybackBar.qml"_s);

QStringList textsOf(QQuickItem *item, const QString &name)
{
    QStringList out;
    if (item->objectName() == name)
        out << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        out += textsOf(child, name);
    return out;
}

QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> out;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        out += itemsNamed(child, name);
    return out;
}

int countVisible(QQuickItem *item, const QString &name)
{
    int n = item->objectName() == name && item->isVisible() ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += countVisible(child, name);
    return n;
}

QString outputPath(const QString &name)
{
    return TestSupport::outputDir() + u"/playback-"_s + name + u".png"_s;
}

} // namespace

void PlaybackViewTests::initTestCase()
{
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}

void PlaybackViewTests::barLoadsAndDraws()
{
    MeetingPlaybackModel model; // outlives the views that show it
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    for (const char *file : {"PlaybackBar.qml", "PlaybackBarState.qml", "PlaybackSeekLine.qml",
                             "SpeakerTimelineView.qml"})
        QVERIFY2(harness.compiles(QUrl(u"qrc:/Mivra/Playback/"_s + QLatin1String(file))), file);
    QQuickItem *bar = harness.loadItem(barUrl,
                                       {{u"playback"_s, QVariant::fromValue(&model)},
                                        {u"markers"_s, markers(5, 300)},
                                        {u"speakerLanes"_s, lanes(3)},
                                        {u"width"_s, 640}},
                                       QSize(680, 200));
    QVERIFY(bar);
    QObject *playbackBar = bar;
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    // Idle: play is disabled, the speed still cycles, no markers without a duration.
    auto *play = TestSupport::QmlHarness::find(bar, u"playButton"_s);
    QVERIFY(play);
    QVERIFY(!play->isEnabled());
    TestSupport::QmlHarness::click(TestSupport::QmlHarness::find(bar, u"rateButton"_s));
    QCOMPARE(model.rate(), 1.25);
    QVERIFY(!TestSupport::QmlHarness::find(bar, u"markerDot"_s));
    QVERIFY(!TestSupport::QmlHarness::find(bar, u"downloadButton"_s)->isEnabled());
    QVERIFY(TestSupport::QmlHarness::find(bar, u"speakersButton"_s)->isVisible());
    QCOMPARE(TestSupport::QmlHarness::find(bar, u"elapsedLabel"_s)->property("text").toString(),
             u"00:00"_s);
    QVERIFY(TestSupport::QmlHarness::grab(bar->window(), outputPath(u"bar-idle"_s)));

    // The two groups share the row down to the flexible space's least width, 8, never closer.
    QQuickItem *transport = TestSupport::QmlHarness::find(bar, u"transportGroup"_s);
    QQuickItem *right = TestSupport::QmlHarness::find(bar, u"rightGroup"_s);
    qreal closest = bar->width();
    for (int width = 640; width >= 300; --width) {
        bar->setWidth(width);
        if (!playbackBar->property("oneRow").toBool())
            continue;
        const qreal gap = right->x() - (transport->x() + transport->width());
        QVERIFY2(gap >= 8 - 1e-6, qPrintable(u"%1 apart at %2"_s.arg(gap).arg(width)));
        closest = std::min(closest, gap);
    }
    QVERIFY2(closest < 9, qPrintable(QString::number(closest)));

    // Beside the Ask dock the bar is narrow: the speakers button keeps to its icon, and the
    // speed (at its widest) stays clear of it.
    bar->setWidth(640);
    QVERIFY(TestSupport::QmlHarness::find(bar, u"speakersWord"_s)->isVisible());
    bar->setWidth(360);
    QVERIFY(TestSupport::QmlHarness::laidOut(bar->window()));
    QQuickItem *rate = TestSupport::QmlHarness::find(bar, u"rateButton"_s);
    QQuickItem *speakers = TestSupport::QmlHarness::find(bar, u"speakersButton"_s);
    QVERIFY(!TestSupport::QmlHarness::find(bar, u"speakersWord"_s)->isVisible());
    QVERIFY(speakers->mapToItem(bar, QPointF(0, 0)).x() -
                rate->mapToItem(bar, QPointF(rate->width(), 0)).x() >=
            8);
    QVERIFY(TestSupport::QmlHarness::grab(bar->window(), outputPath(u"bar-narrow"_s)));
    bar->setWidth(640);

    // No lanes: the speakers button goes.
    playbackBar->setProperty("speakerLanes", QVariantList());
    QVERIFY(!TestSupport::QmlHarness::find(bar, u"speakersButton"_s)->isVisible());
    QVERIFY(harness.warnings().isEmpty());
}

void PlaybackViewTests::timelineListsLanes()
{
    MeetingPlaybackModel model;
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *root = harness.loadItem(barUrl,
                                        {{u"playback"_s, QVariant::fromValue(&model)},
                                         {u"markers"_s, markers(4, 270)},
                                         {u"speakerLanes"_s, lanes(7)},
                                         {u"width"_s, 640}},
                                        QSize(680, 420));
    QVERIFY(root);
    QObject *bar = root;
    // The timeline is built only while it shows.
    QVERIFY(!TestSupport::QmlHarness::find(root, u"timelineSummary"_s));
    TestSupport::QmlHarness::click(TestSupport::QmlHarness::find(root, u"speakersButton"_s));
    QVERIFY(PlaybackPreferences().speakerTimelineOpen());
    QVERIFY(bar->property("timelineShown").toBool());

    // Seven lanes: six listed, "+1 more"; the summary counts all of them over the lanes' length.
    const auto rows = [root] { return countVisible(root, u"laneRow"_s); };
    QCOMPARE(rows(), 6);
    auto *more = TestSupport::QmlHarness::find(root, u"moreLanesButton"_s);
    QCOMPARE(more->property("contentItem").value<QObject *>()->property("text").toString(),
             u"+1 more"_s);
    const QString summary =
        TestSupport::QmlHarness::find(root, u"timelineSummary"_s)->property("text").toString();
    QCOMPARE(summary, u"7 speakers \u00B7 04:07"_s); // no duration yet: the last range's end
    QVERIFY(TestSupport::QmlHarness::grab(root->window(), outputPath(u"timeline"_s)));
    TestSupport::QmlHarness::click(more);
    QCOMPARE(rows(), 7);
    QCOMPARE(more->property("contentItem").value<QObject *>()->property("text").toString(),
             u"Show fewer"_s);
    // Each avatar shows its name's first character whole: an accent or an emoji included.
    QCOMPARE(textsOf(root, u"laneInitial"_s),
             (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"E\u0301"_s,
                          u"\U0001F469\u200D\U0001F4BB"_s}));

    // A bar names its stretch while hovered.
    QQuickItem *laneBar = TestSupport::QmlHarness::find(root, u"laneBar"_s);
    TestSupport::QmlHarness::hover(laneBar);
    QCOMPARE(bar->property("barState").value<QObject *>()->property("hoveredLaneBar").toString(),
             u"s0-0"_s);
    QVERIFY(TestSupport::QmlHarness::grab(root->window(), outputPath(u"timeline-all-hover"_s)));

    // A narrow bar still names every lane in its column; a name cut short shows whole in its
    // tip, a whole one has none.
    QVariantList named = lanes(2);
    const QString longName = u"Maximiliana Featherstonehaugh"_s;
    for (int i = 0; i < 2; ++i) {
        QVariantMap lane = named[i].toMap();
        lane[u"name"_s] = i == 0 ? longName : u"Eli"_s;
        named[i] = lane;
    }
    bar->setProperty("speakerLanes", named);
    root->setWidth(300);
    QVERIFY(TestSupport::QmlHarness::laidOut(root->window()));
    QVERIFY(bar->property("timelineShown").toBool());
    const QList<QQuickItem *> names = itemsNamed(root, u"laneName"_s);
    QCOMPARE(names.size(), 2);
    for (QQuickItem *name : names) {
        QVERIFY(name->isVisible());
        QCOMPARE(name->width(), 104.0 - 28);
    }
    QVERIFY(names[0]->property("truncated").toBool());
    QVERIFY(!names[1]->property("truncated").toBool());
    QVERIFY(TestSupport::QmlHarness::grab(root->window(), outputPath(u"timeline-narrow"_s)));
    TestSupport::QmlHarness::hover(names[0]);
    QTRY_COMPARE(textsOf(root->window()->contentItem(), u"toolTipText"_s), QStringList{longName});
    TestSupport::QmlHarness::hover(names[1]);
    QTRY_VERIFY(itemsNamed(root->window()->contentItem(), u"toolTipText"_s).isEmpty());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}

namespace {

// Where a fraction of an item's width lies in its window, halfway down.
QPoint at(QQuickItem *item, double fraction)
{
    return item->mapToScene(QPointF(fraction * item->width(), item->height() / 2)).toPoint();
}

} // namespace

// On a ready six-second recording: a press on the seek line starts a drag that moves only the
// progress; its release seeks once, pinned to the line's ends; a click seeks too. A marker's dot
// seeks to its start, or asks the page when the page handles marker seeks. The shortcuts act on
// the recording unless a text field has the keyboard or a command modifier is held.
void PlaybackViewTests::seekLineAndKeysDriveTheRecording()
{
    PlaybackTestSupport::PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), MeetingPlaybackModel::State::Ready);
    QTRY_VERIFY(model.duration() > 5.9);
    const double duration = model.duration();
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    const QVariantList marker{QVariantMap{{u"id"_s, u"m"_s},
                                          {u"start"_s, 2.0},
                                          {u"end"_s, 3.0},
                                          {u"color"_s, QColor(u"#2563EB"_s)},
                                          {u"label"_s, u"Budget"_s}}};
    QQuickItem *bar = harness.loadItem(
        barUrl,
        {{u"playback"_s, QVariant::fromValue(&model)}, {u"markers"_s, marker}, {u"width"_s, 640}},
        QSize(800, 200));
    QVERIFY(bar);
    QQuickWindow *window = bar->window();
    QQuickItem *track = TestSupport::QmlHarness::find(bar, u"track"_s);
    QQuickItem *progress = TestSupport::QmlHarness::find(bar, u"progress"_s);
    QObject *state = bar->property("barState").value<QObject *>();
    PlaybackClock *clock = model.clock();
    QSignalSpy moved(clock, &PlaybackClock::currentTimeChanged);

    // A drag past the end: the progress follows, the clock (and the player) stay.
    QTest::mousePress(window, Qt::LeftButton, {}, at(track, 0.25));
    QVERIFY(state->property("dragging").toBool());
    QTest::mouseMove(window, at(track, 0.5));
    QCOMPARE(qRound(progress->width()), qRound(track->width() * 0.5));
    QTest::mouseMove(window, at(track, 1.2));
    QCOMPARE(progress->width(), track->width());
    QCOMPARE(TestSupport::QmlHarness::find(bar, u"elapsedLabel"_s)->property("text").toString(),
             u"00:00"_s);
    QCOMPARE(moved.count(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(track, 1.2));
    QVERIFY(!state->property("dragging").toBool());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(clock->currentTime(), duration);
    // A click without moving seeks on release.
    QTest::mouseClick(window, Qt::LeftButton, {}, at(track, 0.5));
    QVERIFY(qAbs(clock->currentTime() - duration / 2) < duration / track->width() + 1e-9);

    // The marker's dot: a plain seek to its start, or the page's handler.
    QQuickItem *dot = TestSupport::QmlHarness::find(bar, u"markerDot"_s);
    QVERIFY(dot);
    TestSupport::QmlHarness::click(dot);
    QCOMPARE(clock->currentTime(), 2.0);
    QSignalSpy asked(bar, SIGNAL(markerSeekRequested(double)));
    bar->setProperty("handlesMarkerSeek", true);
    model.seek(4);
    TestSupport::QmlHarness::click(dot);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toDouble(), 2.0);
    QCOMPARE(clock->currentTime(), 4.0);

    // The shortcuts.
    QTest::keyClick(window, Qt::Key_Left);
    QCOMPARE(clock->currentTime(), 0.0);
    QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(clock->currentTime(), 5.0);
    QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(clock->currentTime(), 5.0);
    QTest::keyClick(window, Qt::Key_Greater, Qt::ShiftModifier);
    QCOMPARE(model.rate(), 1.25);
    QTest::keyClick(window, Qt::Key_Period);
    QCOMPARE(model.rate(), 1.25);
    model.seek(0); // the whole recording to play: 1 s from its end it may be over unseen
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(model.isPlaying());
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(!model.isPlaying());
    const double paused = clock->currentTime();
    // A text field with the keyboard takes its keys.
    QQmlComponent field(&harness.engine());
    field.setData("import QtQuick\nTextInput { width: 100; height: 20 }", QUrl());
    auto *input = qobject_cast<QQuickItem *>(field.create());
    QVERIFY(input);
    input->setParentItem(window->contentItem());
    input->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY(!model.isPlaying());
    QCOMPARE(input->property("text").toString(), u" "_s);
    QTest::keyClick(window, Qt::Key_Left);
    QCOMPARE(clock->currentTime(), paused);
    delete input;
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

namespace {

// The colour drawn at a point of an item, in its window's picture.
QColor inkAt(const QImage &picture, QQuickItem *item, QPointF at)
{
    const QPointF p = item->mapToScene(at) * picture.devicePixelRatio();
    return picture.pixelColor(p.toPoint());
}

bool dark(const QColor &c)
{
    return qGray(c.rgb()) < 100;
}

} // namespace

// The play and pause glyphs are solid, not outlines: the play triangle is inked at its middle,
// each pause bar at its middle with the gap between them clear. Markers are drawn one after the
// other in list order, each with its highlight: a later marker's highlight lies over an earlier
// marker's dot.
void PlaybackViewTests::glyphsAreSolidAndMarkersLieInListOrder()
{
    PlaybackTestSupport::PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QTRY_VERIFY(model.duration() > 5.9);
    const QColor blue(u"#2563EB"_s);
    const QVariantList markers{QVariantMap{{u"id"_s, u"early"_s},
                                           {u"start"_s, 3.0},
                                           {u"end"_s, 3.5},
                                           {u"color"_s, blue},
                                           {u"label"_s, u"Budget"_s}},
                               QVariantMap{{u"id"_s, u"later"_s},
                                           {u"start"_s, 2.0},
                                           {u"end"_s, 4.5},
                                           {u"color"_s, QColor(u"#D97706"_s)},
                                           {u"label"_s, u"Hiring"_s}}};
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *bar = harness.loadItem(
        barUrl,
        {{u"playback"_s, QVariant::fromValue(&model)}, {u"markers"_s, markers}, {u"width"_s, 640}},
        QSize(680, 200));
    QVERIFY(bar);
    model.seek(3.2); // both markers active
    QQuickItem *play = TestSupport::QmlHarness::find(bar, u"playButton"_s);
    QQuickItem *dot = TestSupport::QmlHarness::find(bar, u"markerDot"_s);
    QVERIFY(play && dot);
    QVERIFY(TestSupport::QmlHarness::laidOut(bar->window()));
    // The glyph is 20 pt in the 26-pt frame, drawn on a 24-unit grid: u() maps a grid point.
    const auto u = [](double x, double y) { return QPointF(3 + x * 20 / 24, 3 + y * 20 / 24); };
    QImage picture = bar->window()->grabWindow();
    QVERIFY(dark(inkAt(picture, play, u(10, 12))));
    // The earlier marker's dot under the later one's highlight: not its own colour alone.
    const QColor underHighlight = inkAt(picture, dot, QPointF(7, 7));
    QVERIFY2(underHighlight.red() > blue.red() + 40, qPrintable(underHighlight.name()));
    // Hovered, the dot names its marker.
    TestSupport::QmlHarness::hover(dot);
    QTRY_VERIFY(TestSupport::QmlHarness::find(bar, u"markerLabel"_s));
    QCOMPARE(TestSupport::QmlHarness::find(bar, u"markerLabel"_s)->property("text").toString(),
             u"Budget"_s);
    QVERIFY(TestSupport::QmlHarness::grab(bar->window(), outputPath(u"bar-markers"_s)));

    model.togglePlay();
    QTRY_VERIFY(model.isPlaying());
    QVERIFY(TestSupport::QmlHarness::laidOut(bar->window()));
    picture = bar->window()->grabWindow();
    model.togglePlay();
    QVERIFY(dark(inkAt(picture, play, u(7.5, 12))));
    QVERIFY(dark(inkAt(picture, play, u(16.5, 12))));
    QVERIFY(!dark(inkAt(picture, play, u(12, 12))));
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

// The bar's shortcuts belong to it only while it is on screen: hidden (its page put away) or
// removed, Space, the arrows and ">" go to whatever else has the keyboard; shown again, they act.
void PlaybackViewTests::aBarOffScreenLeavesTheKeysAlone()
{
    PlaybackTestSupport::PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QTRY_VERIFY(model.duration() > 5.9);
    model.seek(2);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *bar = harness.loadItem(
        barUrl, {{u"playback"_s, QVariant::fromValue(&model)}, {u"width"_s, 640}}, QSize(680, 200));
    QVERIFY(bar);
    QQuickWindow *window = bar->window();
    const auto keysPass = [&] {
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Greater, Qt::ShiftModifier);
        return !model.isPlaying() && model.clock()->currentTime() == 2.0 && model.rate() == 1.0;
    };

    bar->parentItem()->setVisible(false);
    QVERIFY(keysPass());
    bar->parentItem()->setVisible(true);
    QTest::keyClick(window, Qt::Key_Left);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    model.seek(2);
    delete bar;
    QVERIFY(keysPass());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

namespace {

QList<QQuickItem *> allNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> out;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        out += allNamed(child, name);
    return out;
}

QObject *mouseAreaIn(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        if (child->inherits("QQuickMouseArea"))
            return child;
    return nullptr;
}

} // namespace

// The pointer moving straight from one marker onto an overlapping one, or from one lane bar onto
// its neighbour, leaves the second hovered whichever of the exit and the entry comes first.
void PlaybackViewTests::hoverPassesStraightToTheNextMarkerOrBar_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("exitFirst");
    QTest::newRow("marker, exit then entry") << u"markerDot"_s << true;
    QTest::newRow("marker, entry then exit") << u"markerDot"_s << false;
    QTest::newRow("lane bar, exit then entry") << u"laneBar"_s << true;
    QTest::newRow("lane bar, entry then exit") << u"laneBar"_s << false;
}

void PlaybackViewTests::hoverPassesStraightToTheNextMarkerOrBar()
{
    QFETCH(QString, item);
    QFETCH(bool, exitFirst);
    PlaybackTestSupport::PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QTRY_VERIFY(model.duration() > 5.9);
    // Two markers 4 pt apart on the line, their 14-pt squares overlapping.
    const QVariantList overlapping{QVariantMap{{u"id"_s, u"a"_s},
                                               {u"start"_s, 3.0},
                                               {u"end"_s, 3.5},
                                               {u"color"_s, QColor(u"#2563EB"_s)},
                                               {u"label"_s, u"Budget"_s}},
                                   QVariantMap{{u"id"_s, u"b"_s},
                                               {u"start"_s, 3.04},
                                               {u"end"_s, 3.5},
                                               {u"color"_s, QColor(u"#D97706"_s)},
                                               {u"label"_s, u"Hiring"_s}}};
    const QVariantList lane{
        QVariantMap{{u"id"_s, u"s0"_s},
                    {u"name"_s, u"Ana Ruiz"_s},
                    {u"color"_s, u"#1D4ED8"_s},
                    {u"ranges"_s, QVariantList{QVariantMap{{u"start"_s, 1.0}, {u"end"_s, 2.0}},
                                               QVariantMap{{u"start"_s, 2.0}, {u"end"_s, 3.0}}}},
                    {u"percent"_s, 100}}};
    // With the timeline open its own seek line draws the markers too: shown only for the bars.
    PlaybackPreferences().setSpeakerTimelineOpen(item == u"laneBar"_s);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *bar = harness.loadItem(barUrl,
                                       {{u"playback"_s, QVariant::fromValue(&model)},
                                        {u"markers"_s, overlapping},
                                        {u"speakerLanes"_s, lane},
                                        {u"width"_s, 640}},
                                       QSize(680, 300));
    QVERIFY(bar);
    QVERIFY(TestSupport::QmlHarness::laidOut(bar->window()));
    const QList<QQuickItem *> items = allNamed(bar, item);
    QCOMPARE(items.size(), 2);
    if (item == u"markerDot"_s)
        QVERIFY(items[0]
                    ->mapRectToScene(items[0]->boundingRect())
                    .intersects(items[1]->mapRectToScene(items[1]->boundingRect())));
    QObject *first = mouseAreaIn(items[0]);
    QObject *second = mouseAreaIn(items[1]);
    QVERIFY(first && second);
    QObject *state = bar->property("barState").value<QObject *>();
    const char *hovered = item == u"markerDot"_s ? "hoveredMarker" : "hoveredLaneBar";
    const QString secondKey = item == u"markerDot"_s ? u"b"_s : u"s0-2"_s;

    QVERIFY(QMetaObject::invokeMethod(first, "entered"));
    QVERIFY(!state->property(hovered).toString().isEmpty());
    if (exitFirst) {
        QVERIFY(QMetaObject::invokeMethod(first, "exited"));
        QVERIFY(QMetaObject::invokeMethod(second, "entered"));
    } else {
        QVERIFY(QMetaObject::invokeMethod(second, "entered"));
        QVERIFY(QMetaObject::invokeMethod(first, "exited"));
    }
    QCOMPARE(state->property(hovered).toString(), secondKey);
    // Leaving the second for nothing clears the hover.
    QVERIFY(QMetaObject::invokeMethod(second, "exited"));
    QCOMPARE(state->property(hovered).toString(), QString());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}

// The timeline's playhead stands at the clock's share of the recording along the tracks; while
// the seek line is dragged it follows the pointer and the current time stays at the playing
// position. Without a recording length it rests at the tracks' start.
void PlaybackViewTests::thePlayheadFollowsTheClockAndTheDrag()
{
    const auto lane = [](double end) {
        return QVariantList{QVariantMap{
            {u"id"_s, u"s0"_s},
            {u"name"_s, u"Ana Ruiz"_s},
            {u"color"_s, u"#1D4ED8"_s},
            {u"ranges"_s, QVariantList{QVariantMap{{u"start"_s, 10.0}, {u"end"_s, end}}}},
            {u"percent"_s, 100}}};
    };
    // The bar with its timeline open over a 500-pt track: the tracks start 104 + 12 in.
    const auto load = [&lane](TestSupport::QmlHarness &harness, MeetingPlaybackModel &model,
                              double laneEnd) -> QQuickItem * {
        const double timelineWidth = 500 + 104 + 36 + 2 * 12;
        harness.engine().addImportPath(u"qrc:/"_s);
        QQuickItem *bar = harness.loadItem(barUrl,
                                           {{u"playback"_s, QVariant::fromValue(&model)},
                                            {u"speakerLanes"_s, lane(laneEnd)},
                                            {u"width"_s, timelineWidth + 40}},
                                           QSize(int(timelineWidth) + 80, 300));
        return bar && TestSupport::QmlHarness::laidOut(bar->window()) ? bar : nullptr;
    };
    const auto centre = [](QQuickItem *playhead) { return playhead->x() + playhead->width() / 2; };
    PlaybackPreferences().setSpeakerTimelineOpen(true);

    {
        // Nothing loaded: no length, lanes up to 95 s.
        MeetingPlaybackModel idle;
        TestSupport::QmlHarness harness;
        QQuickItem *bar = load(harness, idle, 95);
        QVERIFY(bar);
        QQuickItem *playhead = TestSupport::QmlHarness::find(bar, u"playhead"_s);
        QCOMPARE(centre(playhead), 116.0);
        QCOMPARE(
            TestSupport::QmlHarness::find(bar, u"timelineSummary"_s)->property("text").toString(),
            u"1 speaker \u00B7 01:35"_s);
        QCOMPARE(
            TestSupport::QmlHarness::find(bar, u"timelineLength"_s)->property("text").toString(),
            u"00:00"_s);
    }

    PlaybackTestSupport::PlaybackFixture f(PlaybackTestSupport::toneWav(100));
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QTRY_VERIFY(qAbs(model.duration() - 100) < 0.05);
    model.seek(25);
    TestSupport::QmlHarness harness;
    QQuickItem *bar = load(harness, model, 40);
    QVERIFY(bar);
    QQuickItem *playhead = TestSupport::QmlHarness::find(bar, u"playhead"_s);
    QQuickItem *elapsed = TestSupport::QmlHarness::find(bar, u"timelineElapsed"_s);
    // The timeline's own seek line, in the time row beside the current time.
    QQuickItem *track = TestSupport::QmlHarness::find(elapsed->parentItem(), u"track"_s);
    const double tick = 100.0 / 500; // a point of track in seconds
    QVERIFY(qAbs(centre(playhead) - (116 + 500 * model.clock()->currentTime() / 100)) < 0.01);
    QCOMPARE(elapsed->property("text").toString(), u"00:25"_s);

    QQuickWindow *window = bar->window();
    QTest::mousePress(window, Qt::LeftButton, {}, at(track, 0.5));
    QTest::mouseMove(window, at(track, 0.75));
    QVERIFY(qAbs(centre(playhead) - (116 + 375)) <= 1);
    QCOMPARE(elapsed->property("text").toString(), u"00:25"_s);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(track, 0.75));
    QVERIFY(qAbs(model.clock()->currentTime() - 75) <= tick);
    QVERIFY(qAbs(centre(playhead) - (116 + 500 * model.clock()->currentTime() / 100)) < 0.01);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}

// The speaker timeline over a 100-second recording on a 500-pt track: each bar starts at its
// range's share of the length and is at least 3 pt wide; ranges outside the recording are pinned
// to the track; a click on a bar seeks to its start. The pictures keep the tile's round corners.
void PlaybackViewTests::timelineBarsArePlacedAndSeek_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::newRow("a stretch") << 20.0 << 50.0 << 100.0 << 150.0;
    QTest::newRow("a fraction of a second is 3 pt") << 40.0 << 40.1 << 200.0 << 3.0;
    QTest::newRow("a stretch of no length is 3 pt") << 60.0 << 60.0 << 300.0 << 3.0;
    QTest::newRow("before the start: pinned to the leading edge") << -10.0 << 10.0 << 0.0 << 50.0;
    QTest::newRow("past the end: pinned to the trailing edge") << 90.0 << 130.0 << 450.0 << 50.0;
    QTest::newRow("from the end on: 3 pt at the trailing edge") << 100.0 << 120.0 << 500.0 << 3.0;
}

void PlaybackViewTests::timelineBarsArePlacedAndSeek()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, x);
    QFETCH(double, width);
    // A recording of 100 s: the page's model stands in with a duration of its own.
    PlaybackTestSupport::PlaybackFixture f(PlaybackTestSupport::toneWav(100));
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QTRY_VERIFY(qAbs(model.duration() - 100) < 0.05);
    model.seek(0);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    const QVariantList lane{
        QVariantMap{{u"id"_s, u"s0"_s},
                    {u"name"_s, u"Ana Ruiz"_s},
                    {u"color"_s, u"#1D4ED8"_s},
                    {u"pictureUrl"_s, u"http://127.0.0.1:9/ana.png"_s},
                    {u"ranges"_s, QVariantList{QVariantMap{{u"start"_s, start}, {u"end"_s, end}}}},
                    {u"percent"_s, 100}}};
    // The track is the timeline's width less the name and share columns and their gaps.
    const double timelineWidth = 500 + 104 + 36 + 2 * 12;
    PlaybackPreferences().setSpeakerTimelineOpen(true);
    QQuickItem *bar = harness.loadItem(barUrl,
                                       {{u"playback"_s, QVariant::fromValue(&model)},
                                        {u"speakerLanes"_s, lane},
                                        {u"width"_s, timelineWidth + 40}},
                                       QSize(int(timelineWidth) + 80, 300));
    QVERIFY(bar);
    QQuickItem *laneBar = TestSupport::QmlHarness::find(bar, u"laneBar"_s);
    QVERIFY(laneBar);
    QVERIFY(TestSupport::QmlHarness::laidOut(bar->window()));
    QCOMPARE(laneBar->parentItem()->width(), 500.0);
    QVERIFY2(qAbs(laneBar->x() - x) < 0.1, qPrintable(QString::number(laneBar->x())));
    QVERIFY2(qAbs(laneBar->width() - width) < 0.1, qPrintable(QString::number(laneBar->width())));
    QCOMPARE(TestSupport::QmlHarness::find(bar, u"lanePicture"_s)->property("radius").toDouble(),
             5.0);
    TestSupport::QmlHarness::click(laneBar);
    QCOMPARE(model.clock()->currentTime(), std::clamp(start, 0.0, model.duration()));
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}

namespace {
// What assistive tools read for an item: the name on its Accessible attached object.
QString accessibleName(const QObject *item)
{
    for (const QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    return {};
}
} // namespace

// Buttons that show only an icon are named for assistive tools by their tooltip text: the kit's
// controls (so every page gets it) and the playback bar's own buttons.
void PlaybackViewTests::iconButtonsAreNamed_data()
{
    QTest::addColumn<QString>("kitControl"); // empty: the playback bar
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("kit icon button")
        << u"PeltoIconButton { iconName: \"x\"; toolTipText: \"Close\" }"_s << QString()
        << u"Close"_s;
    QTest::newRow("rail button")
        << u"InsightsRailButton { iconName: \"flag\"; tip: \"Findings\" }"_s << QString()
        << u"Findings"_s;
    QTest::newRow("folded rail item")
        << u"FoldedRailItem { iconName: \"list\"; label: \"Transcript\" }"_s << QString()
        << u"Transcript"_s;
    QTest::newRow("a worded button keeps its words")
        << u"PointerButtonStyle { text: \"Speakers\" }"_s << QString() << u"Speakers"_s;
    QTest::newRow("back") << QString() << u"backButton"_s << u"Back 5 seconds (\u2190)"_s;
    QTest::newRow("play") << QString() << u"playButton"_s << u"Play (Space)"_s;
    QTest::newRow("forward") << QString() << u"forwardButton"_s << u"Forward 5 seconds (\u2192)"_s;
    QTest::newRow("download") << QString() << u"downloadButton"_s << u"Download meeting"_s;
    QTest::newRow("lane bar: who, from when to when")
        << QString() << u"laneBar"_s << u"Ana Ruiz, 00:00 to 00:05"_s;
}

void PlaybackViewTests::iconButtonsAreNamed()
{
    QFETCH(QString, kitControl);
    QFETCH(QString, button);
    QFETCH(QString, name);
    MeetingPlaybackModel model;
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *item = nullptr;
    if (!kitControl.isEmpty()) {
        item = harness.loadItemFromData("import QtQuick\nimport Mivra.Kit\n" + kitControl.toUtf8(),
                                        QSize(120, 60));
    } else {
        QQuickItem *bar = harness.loadItem(barUrl,
                                           {{u"playback"_s, QVariant::fromValue(&model)},
                                            {u"markers"_s, markers(4, 270)},
                                            {u"speakerLanes"_s, lanes(2)},
                                            {u"width"_s, 640}},
                                           QSize(680, 300));
        QVERIFY(bar);
        if (button == u"laneBar"_s)
            TestSupport::QmlHarness::click(TestSupport::QmlHarness::find(bar, u"speakersButton"_s));
        item = TestSupport::QmlHarness::find(bar, button);
    }
    QVERIFY2(item, qPrintable(harness.warnings().join(u'\n')));
    QCOMPARE(accessibleName(item), name);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    PlaybackPreferences().setSpeakerTimelineOpen(false);
}
