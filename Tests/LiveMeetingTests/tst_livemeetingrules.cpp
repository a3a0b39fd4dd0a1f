// The live screen's rules: the split, the waveform, the header's texts, the join link and the sync
// chip, with a fixed clock.

#include "Features/LiveMeeting/LiveMeetingRules.h"
#include "Features/LiveMeeting/LiveStylePicker.h"
#include "Features/LiveMeeting/LiveWaveformBars.h"
#include "LiveFeeds/LiveTranscriptModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace LiveMeetingRules;

// Checks the live screen's layout arithmetic, texts and small decisions against worked values,
// mostly by calling plain functions with literal arguments. QtTest calls each private slot by
// itself; a slot ending in _data fills a table, and the slot of the same name then runs once per
// row, reading the columns by name with QFETCH. The slots share no fields, so a case can be added
// or moved without touching the others. The waveform and style search slots build the real objects
// instead, set their properties and look at the signals or rows that come out.
class LiveMeetingRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every expected width follows from the area less 5, so an area of 1205 has 1200 to share. The
    // fraction is taken of that, then the transcript's 390 and the main column's 280 bound it.
    void theMainColumnLeavesTheTranscriptItsWidth_data()
    {
        // The row values are written as 1205.0 and not 1205 because QtTest checks each streamed
        // value against its column's type, and an int does not fit a double column.
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("width");
        // 0.7 of 1200 would be 840, but 1200 - 390 leaves only 810.
        QTest::newRow("wide, the transcript's minimum wins") << 1205.0 << 0.7 << 810.0;
        QTest::newRow("half") << 1205.0 << 0.5 << 600.0;
        QTest::newRow("the 30 % floor") << 1205.0 << 0.1 << 360.0;
        QTest::newRow("1005") << 1005.0 << 0.7 << 610.0;
        QTest::newRow("805") << 805.0 << 0.7 << 410.0;
        // 600 - 390 would leave 210, so here the main column's 280 wins and the transcript falls
        // below its 390.
        QTest::newRow("too narrow: held at 280") << 605.0 << 0.7 << 280.0;
        // 0.3 of 860 is 258, so the 30 % floor alone is not enough and 280 holds.
        QTest::newRow("30 % under 280: 280") << 865.0 << 0.3 << 280.0;
        QTest::newRow("beside the Ask dock, dragged left: 280") << 511.0 << 0.3 << 280.0;
        // Even the 280 gives way when only 205 - 5 = 200 is there: the column must not grow past
        // its area.
        QTest::newRow("narrower than 280: all of it") << 205.0 << 0.3 << 200.0;
        // With nothing to share the result is the bare fraction, 0.7, and not the negative width
        // that 0 - 5 would lead to.
        QTest::newRow("no width at all") << 0.0 << 0.7 << 0.7;
    }
    void theMainColumnLeavesTheTranscriptItsWidth()
    {
        QFETCH(double, area);
        QFETCH(double, fraction);
        QFETCH(double, width);
        QCOMPARE(mainPaneWidth(area, fraction), width);
    }

    // The open insights keep their place beside the split while it holds the main column's 280
    // and 320 of the transcript's 390 beside their 288 + 1: the default window with the app's
    // sidebar open (a live screen about 950 wide) shows them open, as a first user finds them.
    void theInsightsFitBesideTheColumns()
    {
        QVERIFY(insightsFitBeside(964));
        QVERIFY(insightsFitBeside(1500));
        QVERIFY(insightsFitBeside(950));
        // The exact edge: 280 + 320 for the columns, 288 + 1 for the insights and 5 between the
        // columns make 894, so 893 is one short.
        QVERIFY(insightsFitBeside(894));
        QVERIFY(!insightsFitBeside(893));
        QVERIFY(!insightsFitBeside(730));
        QVERIFY(!insightsFitBeside(0));
    }

    // Columns are the pointer's distance from the split's left edge and the fraction to be kept
    // for it.
    void aDragStaysBetweenTheBounds_data()
    {
        QTest::addColumn<double>("pointer");
        QTest::addColumn<double>("fraction");
        QTest::newRow("far left: 0.3") << 100.0 << 0.3;
        // The upper bound is a share of 1200, the width without the 5, while a free drag is a
        // share of the full 1205. Changing either divisor breaks one of these two rows.
        QTest::newRow("far right: what leaves 390") << 1100.0 << 810.0 / 1200.0;
        QTest::newRow("middle: of the full width") << 600.0 << 600.0 / 1205.0;
    }
    void aDragStaysBetweenTheBounds()
    {
        QFETCH(double, pointer);
        QFETCH(double, fraction);
        // The split starts at x = 20 and the pointer is given in the same coordinates, so 20 is
        // added here and must be taken off again by the function; 620 gives 600 / 1205.
        QCOMPARE(dragFraction(20, 1205, 20 + pointer), fraction);
    }

    // Covers the width, the left inset, the level's range and the bar heights in turn, since each
    // feeds the drawing of the same bars.
    void theWaveformFollowsTheLevel()
    {
        // The width is 0.24 of the bar's, held between 160 and 240: 500 gives 120 and is raised,
        // 800 gives 192, 1200 gives 288 and is cut.
        QCOMPARE(waveformWidth(500), 160.0);
        QCOMPARE(waveformWidth(800), 192.0);
        QCOMPARE(waveformWidth(1200), 240.0);
        // The inset centres the bars: 11.5 on both sides of 240 leaves 217 for them. At 192 they
        // no longer fit, and the inset stops at 0 instead of going negative.
        QCOMPARE(waveformOrigin(240), 11.5);
        QCOMPARE(waveformOrigin(192), 0.0);
        QCOMPARE(waveformAmplitude(0), 0.12);
        QCOMPARE(waveformAmplitude(-0.5), 0.12);
        // NaN fails every ordinary comparison, so a plain clamp could let it through to the bar
        // heights; it has to end at the 0.12 floor like silence.
        QCOMPARE(waveformAmplitude(std::nan("")), 0.12);
        QCOMPARE(waveformAmplitude(1.7), 1.0);
        for (int i = 0; i < waveformBars; ++i) {
            QCOMPARE(waveformBarHeight(0.8, false, 12.3, i), 2.0); // still and grey
            QCOMPARE(waveformBarHeight(0, true, 12.3, i), 2.0);    // silence stays at the floor
            // A level above 1 must not push a bar past 14. The time moves on with the index so
            // that the bars are sampled at different moments.
            const double loud = waveformBarHeight(1.7, true, 12.3 + i, i);
            QVERIFY(loud >= 2 && loud <= 14);
        }
    }

    // The motion clock ticks while a recording runs; a tick that leaves every bar where it was
    // (silence, a paused recording) asks for no frame of the window.
    void theWaveformDrawsOnlyWhatMoved_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("moves");
        QTest::newRow("silence") << 0.0 << true << false;
        QTest::newRow("paused, loud") << 0.9 << false << false;
        QTest::newRow("speech") << 0.6 << true << true;
    }
    // Colours, level and state are set before the spy exists, so only signals caused by the ticks
    // are counted.
    void theWaveformDrawsOnlyWhatMoved()
    {
        QFETCH(double, level);
        QFETCH(bool, active);
        QFETCH(bool, moves);
        LiveWaveformBars bars;
        bars.setActiveColor(Qt::blue);
        bars.setIdleColor(Qt::gray);
        bars.setLevel(level);
        bars.setActive(active);
        QSignalSpy drawn(&bars, &LiveWaveformBars::drawnChanged);
        // Fifteen steps cover one second of motion, enough for speech to change some bar, while a
        // still waveform must stay silent for all of them.
        for (int tick = 1; tick <= 15; ++tick)
            bars.setSeconds(tick / 15.0);
        QCOMPARE(drawn.isEmpty(), !moves);
        // Whatever the ticks did, a change of state is drawn.
        drawn.clear();
        // This must signal even in the silence row, where the bars stay at their floor height
        // before and after: the state also picks between the active and the idle colour.
        bars.setActive(!active);
        QVERIFY(!drawn.isEmpty());
    }

    // The attached title goes first, then the recording's own, then a fixed text. Blank counts as
    // missing, but a title that is used keeps its outer spaces.
    void theHeaderSaysWhatIsRecorded_data()
    {
        QTest::addColumn<QString>("attached");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank attached title") << "   "
                                              << "Standup"
                                              << "Standup";
        QTest::newRow("attached, kept as given") << " Weekly sync "
                                                 << "x"
                                                 << " Weekly sync ";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "Untitled meeting";
    }
    void theHeaderSaysWhatIsRecorded()
    {
        QFETCH(QString, attached);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(sessionTitle(attached, title), shown);
    }

    // The prefix is converted to the local zone: 14:05 at one hour ahead of UTC becomes 13:05 with
    // offset +00:00. The expected text therefore holds only while the process runs in UTC.
    void theTitleStartsWithTheFixedDate()
    {
        const QDateTime start(QDate(2025, 3, 4), QTime(14, 5), QTimeZone(3600));
        // The tests run in UTC.
        QCOMPARE(titlePrefix(start), QStringLiteral("Tue, 04 Mar 2025 13:05 +00:00"));
    }

    // The start under the title speaks the user's language and order.
    void theStartIsShownInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("US English") << "en_US"
                                    << "Tue, Mar 4, 2:05 PM";
        QTest::newRow("British English") << "en_GB"
                                         << "Tue, 4 Mar, 14:05";
        QTest::newRow("German") << "de_DE"
                                << "Di., 4. März, 14:05";
        QTest::newRow("Japanese: the weekday after the date") << "ja_JP"
                                                              << "3月4日(火) 14:05";
        QTest::newRow("C: no seconds") << "C"
                                       << "Tue, Mar 4, 14:05";
    }
    void theStartIsShownInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        const QDateTime start(QDate(2025, 3, 4), QTime(14, 5));
        QString text = startedDate(start, QLocale(locale));
        text.replace(QChar(0x202F), u' '); // newer locale data sets the day period apart narrowly
        QCOMPARE(text, shown);
        // The clock as the time shows it, whatever its zone.
        const QDateTime elsewhere(start.date(), start.time(), QTimeZone(3600));
        // Unlike the title's prefix, this text is not converted: 14:05 at +01:00 still reads
        // 14:05.
        QCOMPARE(startedDate(elsewhere, QLocale(locale)).replace(QChar(0x202F), u' '), shown);
    }

    // Under ten seconds the age is not counted out, and an update stamped later than now reads the
    // same way, so a clock set back never shows a negative age.
    void theStatusChipAgesTheLastUpdate_data()
    {
        QTest::addColumn<bool>("generating");
        QTest::addColumn<int>("agoMs"); // -1: never updated
        QTest::addColumn<QString>("label");
        QTest::newRow("generating wins") << true << 60000 << "Updating…";
        QTest::newRow("never updated") << false << -1 << "Live summary";
        QTest::newRow("9.9 s") << false << 9900 << "Updated just now";
        QTest::newRow("in the future") << false << -5000 << "Updated just now";
        QTest::newRow("10 s") << false << 10000 << "Updated 0:10 ago";
        // 3 * 3600 + 125 is 10925 seconds, or 3:02:05; the hours appear only when there are some,
        // and the minutes are then padded to two digits.
        QTest::newRow("3 h 2 min 5 s") << false << (3 * 3600 + 125) * 1000 << "Updated 3:02:05 ago";
    }
    void theStatusChipAgesTheLastUpdate()
    {
        QFETCH(bool, generating);
        QFETCH(int, agoMs);
        QFETCH(QString, label);
        const QDateTime now(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC);
        // -1 stands for no update at all and becomes nullopt; any other value is subtracted from
        // now, so -5000 lies five seconds ahead.
        const std::optional<QDateTime> updated =
            agoMs == -1 ? std::nullopt : std::optional<QDateTime>(now.addMSecs(-agoMs));
        QCOMPARE(aiStatusLabel(generating, updated, now), label);
    }

    // Only http and https pass, after trimming. An empty expected text means that no link comes
    // back.
    void joinOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("callUrl");
        QTest::addColumn<QString>("opened");
        QTest::newRow("spaces around") << "  https://meet.example.com/abc  "
                                       << "https://meet.example.com/abc";
        QTest::newRow("only spaces") << "   "
                                     << "";
        QTest::newRow("not a link") << "meet at noon"
                                    << "";
        QTest::newRow("another scheme") << "file:///etc/passwd"
                                        << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("plain http") << "http://call.example.org/r/1"
                                    << "http://call.example.org/r/1";
    }
    void joinOpensOnlyWebLinks()
    {
        QFETCH(QString, callUrl);
        QFETCH(QString, opened);
        const std::optional<QUrl> link = joinLink(callUrl);
        QCOMPARE(link ? link->toString() : QString(), opened);
    }

    // The first argument is the part done and the second the whole: 995 of 1000 is just enough and
    // 994 is not. Nothing of nothing is not synced, and more than the whole is.
    void theSyncChipWaitsForTheLastHalfPercent()
    {
        QVERIFY(!synced(0, 0));
        QVERIFY(synced(995, 1000));
        QVERIFY(!synced(994, 1000));
        QVERIFY(synced(2000, 1000));
    }

    // Statistics cards come with the first number the service computed, 0 included; a line
    // count alone keeps the names heard.
    void statisticsComeWithAnyNumber_data()
    {
        QTest::addColumn<QList<SpeakerStat>>("speakers");
        QTest::addColumn<bool>("cards");
        SpeakerStat empty;
        empty.code = QStringLiteral("S1");
        empty.name = QStringLiteral("Speaker 1");
        // The copies build on each other: this one has its numbers set to 0, where `empty` leaves
        // them unset, and that difference is what the rule looks at.
        SpeakerStat zeros = empty;
        zeros.wpm = 0;
        zeros.talkTimePercent = 0;
        zeros.totalWords = 0;
        zeros.totalDuration = 0;
        SpeakerStat lines = empty;
        lines.segmentCount = 4;
        SpeakerStat talked = zeros;
        talked.talkTimePercent = 12.5;
        SpeakerStat worded = empty;
        worded.totalWords = 3;
        QTest::newRow("nobody") << QList<SpeakerStat>{} << false;
        QTest::newRow("no numbers") << QList<SpeakerStat>{empty} << false;
        QTest::newRow("all zero: still numbers") << QList<SpeakerStat>{zeros} << true;
        QTest::newRow("a line count alone") << QList<SpeakerStat>{lines} << false;
        // One speaker with a number is enough for the whole list.
        QTest::newRow("one talked") << QList<SpeakerStat>{zeros, talked} << true;
        QTest::newRow("words only") << QList<SpeakerStat>{worded} << true;
    }
    void statisticsComeWithAnyNumber()
    {
        QFETCH(QList<SpeakerStat>, speakers);
        QFETCH(bool, cards);
        QCOMPARE(hasSpeakerAnalytics(speakers), cards);
    }

    // The live screen's style search finds a style by its name or its value, never by its
    // group; the meeting page's picker keeps to names.
    void theStyleSearchLooksAtNamesAndValues_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QStringList>("page");
        // Written as group:title, in the order the picker lists them, so a wrong order fails as
        // well as a missing row.
        const QStringList all = {"Default:General Summary", "Internal:1:1",
                                 "Internal:Team Meeting",   "Internal:Standup",
                                 "Internal:Interview",      "Internal:Job Interview",
                                 "Internal:Presentation",   "External:Sales Call"};
        QTest::newRow("spaces: everything") << "   " << all << all;
        // The style's title is "1:1" and its value "1-1", so the hyphen finds it only where values
        // are searched.
        QTest::newRow("1-1 by its value") << "1-1" << QStringList{"Internal:1:1"} << QStringList{};
        QTest::newRow("1: by its label")
            << "1:" << QStringList{"Internal:1:1"} << QStringList{"Internal:1:1"};
        // "Team Meeting" does not contain "tm", so a hit can come only from the value, and only if
        // case is ignored.
        QTest::newRow("tm by its value, in capitals")
            << "TM" << QStringList{"Internal:Team Meeting"} << QStringList{};
        QTest::newRow("view") << "view"
                              << QStringList{"Internal:Interview", "Internal:Job Interview"}
                              << QStringList{"Internal:Interview", "Internal:Job Interview"};
        QTest::newRow("group names are not searched")
            << "external" << QStringList{} << QStringList{};
        QTest::newRow("sales-call by its value")
            << "s-c" << QStringList{"External:Sales Call"} << QStringList{};
    }
    void theStyleSearchLooksAtNamesAndValues()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, live);
        QFETCH(QStringList, page);
        // Flattens the rows for comparison: a header row only sets the group that prefixes the
        // styles after it. A header left without styles would not show up here.
        const auto shown = [](StylePickerModel &picker) {
            QStringList out;
            QString group;
            for (const StyleListRow &row : picker.rowList()) {
                if (row.header)
                    group = row.title;
                else
                    out.append(group + ":" + row.title);
            }
            return out;
        };
        LiveStylePicker livePicker;
        livePicker.setQuery(query);
        QCOMPARE(shown(livePicker), live);
        // The flag that tells whether anything was found has to agree with the rows.
        QCOMPARE(livePicker.hasResults(), !live.isEmpty());
        StylePickerModel pagePicker;
        pagePicker.setQuery(query);
        QCOMPARE(shown(pagePicker), page);
    }

    // A code is trimmed before it is compared, so " S1 " repeats "S1", but case counts and "s1" is
    // another speaker. Lines with no code or a blank one are named by their start time through the
    // second callback: 4 gives "Me" and 9 gives "Them".
    void theSpeakersHeardComeInOrderOnce()
    {
        auto line = [](std::optional<QString> speaker, double start) {
            TranscriptSegment s;
            s.text = QStringLiteral("…");
            s.speaker = speaker;
            s.startSeconds = start;
            return s;
        };
        const QList<TranscriptSegment> lines = {
            line(QStringLiteral("S1"), 0), line(QStringLiteral(" S1 "), 2),
            line(QStringLiteral("s1"), 3), line(std::nullopt, 4), line(QStringLiteral("  "), 9)};
        const QStringList names = heardSpeakers(
            lines, [](const QString &code) { return QStringLiteral("Name ") + code; },
            [](std::optional<double> at) {
                // The time is optional, so it is tested before it is read.
                return at && *at < 5 ? QStringLiteral("Me") : QStringLiteral("Them");
            });
        QCOMPARE(names, QStringList({"Name S1", "Name s1", "Me", "Them"}));
    }
};

#include "SuiteRegistry.h"

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after it;
// without that include its meta-object code would be missing at link time.
MIVRA_TEST_SUITE(LiveMeetingRulesTest, Gui)
#include "tst_livemeetingrules.moc"
