// Which calendar event a recorded call belongs to: the comparable form of a meeting link, the
// event found by link (the nearest occurrence of a recurring meeting) and, without one, the event
// running now (from five minutes before its start to its end, an hour without an end).

#include "Recorder/RecordingController.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
const QDateTime kNow(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC);

// An event starting `startMin` minutes from now, lasting `lengthMin` minutes (none: no end).
CalendarEvent makeEvent(const QString &id, std::optional<int> startMin,
                        std::optional<int> lengthMin, const QString &link = {})
{
    CalendarEvent e;
    e.id = id;
    if (startMin) {
        const double start = double(kNow.addSecs(*startMin * 60).toMSecsSinceEpoch());
        e.start = FlexibleDate{start};
        if (lengthMin)
            e.end = FlexibleDate{start + *lengthMin * 60000.0};
    }
    if (!link.isEmpty())
        e.hangoutLink = link;
    return e;
}
} // namespace

Q_DECLARE_METATYPE(QList<CalendarEvent>)

class AttendeeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizedLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<QString>>("normalized");
        const std::optional<QString> bare = u"meet.google.com/abc-defg-hij"_s;
        QTest::newRow("bare") << u"meet.google.com/abc-defg-hij"_s << bare;
        QTest::newRow("https, capitals, query, slashes")
            << u"  HTTPS://Meet.Google.com/ABC-defg-hij//?authuser=1\n"_s << bare;
        QTest::newRow("http") << u"http://meet.google.com/abc-defg-hij/"_s << bare;
        QTest::newRow("both schemes") << u"https://http://meet.google.com/abc-defg-hij"_s << bare;
        QTest::newRow("another path") << u"https://meet.google.com/abc-defg-xyz"_s
                                      << std::optional<QString>(u"meet.google.com/abc-defg-xyz"_s);
        QTest::newRow("fragment kept")
            << u"https://zoom.us/j/5#pwd"_s << std::optional<QString>(u"zoom.us/j/5#pwd"_s);
        QTest::newRow("blanks") << u"  \t "_s << std::optional<QString>();
        QTest::newRow("scheme only") << u"https://"_s << std::optional<QString>();
        QTest::newRow("slashes only") << u"https:////"_s << std::optional<QString>();
    }
    void normalizedLinks()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<QString>, normalized);
        QCOMPARE(RecordingAttendees::normalizeMeetingUrl(link), normalized);
    }

    void matchedEvent_data()
    {
        QTest::addColumn<QList<CalendarEvent>>("events");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("chosen"); // empty: none
        const QString weekly = u"https://meet.google.com/lmn-weekly-p"_s;
        QTest::newRow("the occurrence nearest to now, days away")
            << QList<CalendarEvent>{makeEvent(u"last week"_s, -7 * 24 * 60, 30, weekly),
                                    makeEvent(u"in two days"_s, 2 * 24 * 60, 30, weekly),
                                    makeEvent(u"running now"_s, -10, 60)}
            << u"meet.google.com/lmn-weekly-p"_s << u"in two days"_s;
        QTest::newRow("no linked event: by time")
            << QList<CalendarEvent>{makeEvent(u"other link"_s, 0, 30, u"https://zoom.us/j/1"_s),
                                    makeEvent(u"later"_s, 120, 30)}
            << u"meet.google.com/lmn-weekly-p"_s << u"other link"_s;
        QTest::newRow("in 4 minutes")
            << QList<CalendarEvent>{makeEvent(u"soon"_s, 4, 30)} << QString() << u"soon"_s;
        QTest::newRow("in 6 minutes")
            << QList<CalendarEvent>{makeEvent(u"later"_s, 6, 30)} << QString() << QString();
        QTest::newRow("exactly 5 minutes before")
            << QList<CalendarEvent>{makeEvent(u"edge"_s, 5, 30)} << QString() << u"edge"_s;
        QTest::newRow("exactly at the end")
            << QList<CalendarEvent>{makeEvent(u"ending"_s, -30, 30)} << QString() << u"ending"_s;
        QTest::newRow("no end: an hour")
            << QList<CalendarEvent>{makeEvent(u"59 min ago"_s, -59, std::nullopt)} << QString()
            << u"59 min ago"_s;
        QTest::newRow("no end: over after an hour")
            << QList<CalendarEvent>{makeEvent(u"61 min ago"_s, -61, std::nullopt)} << QString()
            << QString();
        QTest::newRow("no start never matches by time")
            << QList<CalendarEvent>{makeEvent(u"undated"_s, std::nullopt, std::nullopt)}
            << QString() << QString();
        QTest::newRow("overlapping: the nearer start")
            << QList<CalendarEvent>{makeEvent(u"long"_s, -40, 90), makeEvent(u"near"_s, -3, 30)}
            << QString() << u"near"_s;
        QTest::newRow("equally near: the earlier in the list")
            << QList<CalendarEvent>{makeEvent(u"first"_s, -3, 30), makeEvent(u"second"_s, 3, 30)}
            << QString() << u"first"_s;
    }
    void matchedEvent()
    {
        QFETCH(QList<CalendarEvent>, events);
        QFETCH(QString, link);
        QFETCH(QString, chosen);
        const std::optional<CalendarEvent> found = RecordingAttendees::matchEvent(
            events, link.isEmpty() ? std::nullopt : std::optional<QString>(link), kNow);
        QCOMPARE(found ? found->id : QString(), chosen);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AttendeeTest, Core)
#include "tst_attendees.moc"
