#include "BuildPaths.h"
#include "PlaybackTests.h"

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/Playback/PlaybackPreferences.h"
#include "QmlHarness.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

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
