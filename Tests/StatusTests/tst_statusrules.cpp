/*
 * Checks the rules behind the status page without a service or a page model: how a status and exit
 * reason become a shown state, badge and text, what a filter choice asks of the server, and how
 * loaded meetings are filtered, ordered and grouped by week. Meetings are built as JSON and go
 * through Review::fromJson, so the rules get them as parsed data. Each rule that depends on the
 * current time takes it as an argument, and the tests pass fixed local dates, so the day of the
 * run does not matter. Most tests are tables of rows checked by one short slot.
 */
#include "StatusTests.h"

#include "Features/Status/StatusRules.h"

#include <QJsonObject>
#include <QTest>

using namespace StatusRules;

namespace {

// A listed meeting; an empty `when` leaves both times out, an empty exit reason leaves it out.
Review review(const QString &id, const QString &status, const QString &exitReason = {},
              const QDateTime &when = {})
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("uriId"), id},
                     {QStringLiteral("status"), status}};
    // Only a null string leaves the key out; an empty but non-null one would still be written as
    // an exit reason.
    if (!exitReason.isNull())
        json.insert(QStringLiteral("exitReason"), exitReason);
    // Written in UTC with milliseconds, so the parsed time is the same instant in any time zone
    // the test runs in. An undated meeting simply has no callAt.
    if (when.isValid())
        json.insert(QStringLiteral("callAt"), when.toUTC().toString(Qt::ISODateWithMs));
    return Review::fromJson(json);
}

// Local rather than UTC, because the day and week bounds under test are local midnights. The
// default of noon keeps a case given only a date well inside its day.
QDateTime local(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Keeps the list's order, so comparing the ids checks the sorting as well as which meetings are
// listed.
QStringList ids(const QList<Review> &reviews)
{
    QStringList out;
    for (const Review &r : reviews)
        out << r.id;
    return out;
}

} // namespace

// The exit reason is weighed before the status: CALL_BLOCKED turns even a ready meeting into
// inWaitingRoom, and CALL_KICKED an in_call one into connectionFailed. Another code, or a known
// one in lower case, leaves the decision to the status.
void StatusRulesTests::displayStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("exitReason"); // null: none
    QTest::addColumn<QString>("expected");
    // The labels of all status filters that let the state through. The empty list for scheduled
    // means that choosing any status filter hides such a meeting.
    QTest::addColumn<QStringList>("admittedBy");
    const QString none;
    QTest::newRow("failed without reason") << "failed" << none << "failed" << QStringList{"Failed"};
    QTest::newRow("failed, connection failed")
        << "failed"
        << "CONNECTION_FAILED"
        << "connectionFailed" << QStringList{"Connection Failed"};
    QTest::newRow("ready but blocked") << "ready"
                                       << "CALL_BLOCKED"
                                       << "inWaitingRoom" << QStringList{"In Waiting Room"};
    QTest::newRow("in call but kicked") << "in_call"
                                        << "CALL_KICKED"
                                        << "connectionFailed" << QStringList{"Connection Failed"};
    QTest::newRow("other code falls through") << "failed"
                                              << "ALONE_TIMEOUT"
                                              << "failed" << QStringList{"Failed"};
    QTest::newRow("lower-case code falls through") << "ready"
                                                   << "call_blocked"
                                                   << "completed" << QStringList{"Completed"};
    QTest::newRow("scheduled") << "scheduled" << none << "scheduled" << QStringList{};
    QTest::newRow("joining") << "joining" << none << "joining" << QStringList{"Processing"};
    QTest::newRow("waiting room now")
        << "waiting_room" << none << "waitingRoomLive" << QStringList{"Processing"};
    QTest::newRow("in call") << "in_call" << none << "inCall" << QStringList{"Processing"};
    QTest::newRow("recorded") << "recorded" << none << "processing" << QStringList{"Processing"};
    QTest::newRow("transcribed") << "transcribed" << none << "processing"
                                 << QStringList{"Processing"};
    QTest::newRow("analyzing") << "analyzing" << none << "processing" << QStringList{"Processing"};
    QTest::newRow("ready") << "ready" << none << "completed" << QStringList{"Completed"};
    // The state alone does not hide a deleted meeting: it maps to completed like an unknown
    // status, and filteredLog is what keeps it out of the log.
    QTest::newRow("deleted") << "deleted" << none << "completed" << QStringList{"Completed"};
    QTest::newRow("unknown status")
        << "archived_v2" << none << "completed" << QStringList{"Completed"};
}

void StatusRulesTests::displayStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, exitReason);
    QFETCH(QString, expected);
    QFETCH(QStringList, admittedBy);
    const LogStatus shown = logStatus(review(QStringLiteral("r"), status, exitReason));
    QCOMPARE(rawValue(shown), expected);
    QStringList admitting;
    // Tries every filter label, not just the expected one, so a filter that admits too much fails
    // as well. The dereference relies on each label being a raw value that
    // statusFilterFromRawValue recognises.
    for (const QString &label : statusFilterLabels())
        if (admits(*statusFilterFromRawValue(label), shown))
            admitting << label;
    QCOMPARE(admitting, admittedBy);
}

void StatusRulesTests::exitReasonTexts_data()
{
    QTest::addColumn<QString>("code"); // null: none
    QTest::addColumn<QString>("text");
    // The text for a missing code and for any code the rule has no text for, which includes known
    // codes in the wrong letter case.
    const QString fallback =
        QStringLiteral("Something went wrong on our end — this meeting couldn’t be recorded");
    // Shared by the three codes about the transcript and summary, where the processing failed
    // rather than the recording.
    const QString ours =
        QStringLiteral("Something went wrong on our end while processing this meeting");
    QTest::newRow("waiting room timeout") << "WAITING_ROOM_TIMEOUT"
                                          << "The notetaker was never admitted to the meeting";
    QTest::newRow("join rejected") << "JOIN_REJECTED"
                                   << "The host declined the notetaker’s request to join";
    QTest::newRow("kicked") << "CALL_KICKED"
                            << "The notetaker was removed from the call";
    QTest::newRow("connection") << "CONNECTION_FAILED"
                                << "Couldn’t connect to the meeting";
    QTest::newRow("invalid url") << "INVALID_URL"
                                 << "The meeting link didn’t work";
    QTest::newRow("landing page") << "MEET_LANDING_PAGE"
                                  << "The meeting link didn’t work";
    QTest::newRow("alone") << "ALONE_TIMEOUT"
                           << "The notetaker left after waiting alone in the call";
    QTest::newRow("duplicate") << "DUPLICATE_MEETING"
                               << "This meeting was already being recorded";
    QTest::newRow("expired") << "SCHEDULED_EXPIRED"
                             << "The meeting never started";
    QTest::newRow("transcript missing") << "TRANSCRIPT_MISSING" << ours;
    QTest::newRow("summary failed") << "SUMMARY_FAILED" << ours;
    QTest::newRow("transcription failed") << "TRANSCRIPTION_FAILED" << ours;
    QTest::newRow("none") << QString() << fallback;
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("lower case") << "call_kicked" << fallback;
    // The text for a blocked notetaker comes from badge(), as the last row of badges_data shows;
    // asked directly, exitReasonText gives the general one.
    QTest::newRow("blocked has no text of its own") << "CALL_BLOCKED" << fallback;
}

void StatusRulesTests::exitReasonTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    // Only a null cell becomes nullopt. An empty but non-null code is passed on as a value, so the
    // rule has to handle both forms.
    QCOMPARE(exitReasonText(code.isNull() ? std::nullopt : std::optional<QString>(code)), text);
}

// The rows with an alert are those with the cross indicator, and each of them has a tip, even a
// failure without an exit reason.
void StatusRulesTests::badges_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("exitReason");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QString>("tip");
    const QString none;
    QTest::newRow("completed") << "ready" << none << "Completed"
                               << "check" << false << "";
    QTest::newRow("processing") << "transcribing" << none << "Processing"
                                << "spinner" << false << "";
    QTest::newRow("joining") << "joining" << none << "Joining"
                             << "spinner" << false << "";
    // Shares its label with the kept-out row at the end of the table; the spinner and the missing
    // alert are what tell a notetaker still waiting from one that was refused.
    QTest::newRow("waiting now") << "waiting_room" << none << "In Waiting Room"
                                 << "spinner" << false << "";
    QTest::newRow("in call") << "in_call" << none << "In Call"
                             << "pulse" << false << "";
    QTest::newRow("scheduled") << "scheduled" << none << "Scheduled"
                               << "calendar" << false << "";
    QTest::newRow("failed without reason still tips")
        << "failed" << none << "Failed"
        << "cross" << true << "Something went wrong on our end — this meeting couldn’t be recorded";
    QTest::newRow("failed with reason")
        << "failed"
        << "ALONE_TIMEOUT"
        << "Failed"
        << "cross" << true << "The notetaker left after waiting alone in the call";
    QTest::newRow("connection failed") << "failed"
                                       << "CONNECTION_FAILED"
                                       << "Connection Failed"
                                       << "cross" << true << "Couldn’t connect to the meeting";
    // CONNECTION_FAILED and CALL_KICKED lead to the same label, so the tip is the only part of the
    // badge that tells them apart.
    QTest::newRow("kicked") << "ready"
                            << "CALL_KICKED"
                            << "Connection Failed"
                            << "cross" << true << "The notetaker was removed from the call";
    QTest::newRow("kept out ignores the code")
        << "failed"
        << "CALL_BLOCKED"
        << "In Waiting Room"
        << "cross" << true << "Host blocked entry to the call";
}

void StatusRulesTests::badges()
{
    QFETCH(QString, status);
    QFETCH(QString, exitReason);
    const Review meeting = review(QStringLiteral("r"), status, exitReason);
    // The exit reason counts twice: logStatus uses it to pick the state and badge to pick the tip.
    // For ready with CALL_KICKED the first gives connectionFailed, the second the text about being
    // removed from the call.
    const Badge shown = badge(logStatus(meeting), meeting.exitReason);
    // QTEST compares with the named column of the current row, which is why the expected cells are
    // not fetched above.
    QTEST(shown.label, "label");
    QTEST(shown.indicator, "indicator");
    QTEST(shown.alert, "alert");
    QTEST(shown.tip, "tip");
}

void StatusRulesTests::queries_data()
{
    QTest::addColumn<double>("page"); // 0: the first page
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("items");
    // Tuesday 4 March 2025, 21:05 local time.
    const QDateTime now = local(2025, 3, 4, 21, 5);
    const QString nowMs = QString::number(now.toMSecsSinceEpoch());
    // Takes the start of the calendar day instead of subtracting multiples of 24 hours, so a clock
    // change within the range does not shift the bound.
    const auto ms = [](const QDate &day) {
        return QString::number(day.startOfDay().toMSecsSinceEpoch());
    };
    // The last millisecond before the given day. For 4 March this is 3 March 23:59:59.999, which
    // leaves midnight itself to today.
    const auto msMinus1 = [](const QDate &day) {
        return QString::number(day.startOfDay().toMSecsSinceEpoch() - 1);
    };
    const QDate today(2025, 3, 4);
    // The upper bound is sent even when nothing is filtered, and it is the current time.
    QTest::newRow("no filters") << 0.0 << ""
                                << "" << QStringList{"callAtBefore=" + nowMs};
    QTest::newRow("today ends now")
        << 0.0 << "Today"
        << "" << QStringList{"callAtAfter=" + ms(today), "callAtBefore=" + nowMs};
    QTest::newRow("yesterday ends at midnight")
        << 0.0 << "Yesterday"
        << ""
        << QStringList{"callAtAfter=" + ms(today.addDays(-1)), "callAtBefore=" + msMinus1(today)};
    // The range starts at midnight seven days back, 25 February for a now of 4 March, so it spans
    // seven whole days plus today so far.
    QTest::newRow("last 7 days") << 0.0 << "Last 7 days"
                                 << "Completed"
                                 << QStringList{"status=ready",
                                                "callAtAfter=" + ms(today.addDays(-7)),
                                                "callAtBefore=" + nowMs};
    // This filter asks by exit reason instead of status, with both codes that logStatus turns into
    // connectionFailed joined by a comma.
    QTest::newRow("last 30 days, connection failed")
        << 0.0 << "Last 30 days"
        << "Connection Failed"
        << QStringList{"exitReason=CONNECTION_FAILED,CALL_KICKED",
                       "callAtAfter=" + ms(today.addDays(-30)), "callAtBefore=" + nowMs};
    // One filter stands for seven statuses. They have to agree with what admits() lets through for
    // Processing, the live states joining, waiting_room and in_call included.
    QTest::newRow("second page first, processing")
        << 2.0 << ""
        << "Processing"
        << QStringList{"page=2",
                       "status=recorded,transcribing,transcribed,analyzing,joining,waiting_room,"
                       "in_call",
                       "callAtBefore=" + nowMs};
    QTest::newRow("failed") << 3.0 << ""
                            << "Failed"
                            << QStringList{"page=3", "status=failed", "callAtBefore=" + nowMs};
    QTest::newRow("kept out") << 0.0 << ""
                              << "In Waiting Room"
                              << QStringList{"exitReason=CALL_BLOCKED", "callAtBefore=" + nowMs};
}

void StatusRulesTests::queries()
{
    QFETCH(double, page);
    QFETCH(QString, date);
    QFETCH(QString, status);
    // The time must be the same as now in queries_data, since the expected bounds are worked out
    // from it. A page of 0 becomes nullopt, which leaves the page item out.
    const LogQuery query = logQuery(page > 0 ? std::optional<double>(page) : std::nullopt,
                                    dateFilterFromRawValue(date), statusFilterFromRawValue(status),
                                    local(2025, 3, 4, 21, 5));
    // As the client sends it.
    QStringList items;
    // The page number is a double; %.0f prints 2.0 as "2", without a fraction.
    if (query.page)
        items << QStringLiteral("page=") + QString::asprintf("%.0f", *query.page);
    if (query.status)
        items << QStringLiteral("status=") + *query.status;
    if (query.exitReason)
        items << QStringLiteral("exitReason=") + *query.exitReason;
    if (query.callAtAfter)
        items << QStringLiteral("callAtAfter=") + QString::number(*query.callAtAfter);
    // Unlike the items above, this bound is not optional, so it needs no check. The order of these
    // steps is the order the rows expect.
    items << QStringLiteral("callAtBefore=") + QString::number(query.callAtBefore);
    QTEST(items, "items");
}

// All rows are judged at 4 March 2025, 21:05. The pairs one minute apart pin each lower bound to
// local midnight: 25 February for 7 days, 2 February for 30.
void StatusRulesTests::dateMatches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QDateTime>("date"); // invalid: none
    QTest::addColumn<bool>("matches");
    QTest::newRow("today, this morning") << "Today" << local(2025, 3, 4, 0, 0) << true;
    QTest::newRow("today, last night") << "Today" << local(2025, 3, 3, 23, 59) << false;
    QTest::newRow("yesterday") << "Yesterday" << local(2025, 3, 3, 23, 59) << true;
    QTest::newRow("yesterday, two days ago") << "Yesterday" << local(2025, 3, 2, 23, 59) << false;
    QTest::newRow("7 days, bound") << "Last 7 days" << local(2025, 2, 25, 0, 0) << true;
    QTest::newRow("7 days, before") << "Last 7 days" << local(2025, 2, 24, 23, 59) << false;
    // 9 March is five days after now and still matches: the rule checks only the lower bound here,
    // and leaving out meetings still to come is up to filteredLog.
    QTest::newRow("30 days, no upper bound") << "Last 30 days" << local(2025, 3, 9) << true;
    QTest::newRow("30 days, bound") << "Last 30 days" << local(2025, 2, 2, 0, 0) << true;
    QTest::newRow("30 days, before") << "Last 30 days" << local(2025, 2, 1, 23, 59) << false;
    QTest::newRow("no date never matches") << "Last 30 days" << QDateTime() << false;
}

void StatusRulesTests::dateMatches()
{
    QFETCH(QString, filter);
    QFETCH(QDateTime, date);
    // The filter cell has to be a known raw value because the result is dereferenced. An invalid
    // date stands for a meeting without one and is passed as nullopt.
    QTEST(matches(*dateFilterFromRawValue(filter),
                  date.isValid() ? std::optional<QDateTime>(date) : std::nullopt,
                  local(2025, 3, 4, 21, 5)),
          "matches");
}

void StatusRulesTests::filteredLogOrderAndExclusions()
{
    const QDateTime now = local(2025, 3, 4, 21, 5);
    // Loaded out of time order on purpose. The meeting at 22:00 lies after now, 21:05, and is
    // dropped; the deleted one is dropped although its time has passed. The two ties share 10:00
    // on 3 March with another meeting between them, so listing a before b shows that the sort
    // keeps the load order of equal times.
    const QList<Review> loaded{
        review(QStringLiteral("older"), QStringLiteral("ready"), {}, local(2025, 3, 1, 9)),
        review(QStringLiteral("undated"), QStringLiteral("ready")),
        review(QStringLiteral("later today"), QStringLiteral("scheduled"), {},
               local(2025, 3, 4, 22)),
        review(QStringLiteral("deleted"), QStringLiteral("deleted"), {}, local(2025, 3, 4, 9)),
        review(QStringLiteral("tie a"), QStringLiteral("failed"), {}, local(2025, 3, 3, 10)),
        review(QStringLiteral("scheduled past"), QStringLiteral("scheduled"), {},
               local(2025, 3, 4, 8)),
        review(QStringLiteral("tie b"), QStringLiteral("ready"), {}, local(2025, 3, 3, 10)),
    };
    // Newest first, equal times in load order, undated last; the future and deleted never.
    QCOMPARE(ids(filteredLog(loaded, {}, {}, now)),
             (QStringList{"scheduled past", "tie a", "tie b", "older", "undated"}));
    // A status filter never admits scheduled meetings.
    QCOMPARE(ids(filteredLog(loaded, {}, StatusFilter::completed, now)),
             (QStringList{"tie b", "older", "undated"}));
    // A date filter drops the undated meeting; "Today" leaves out the one still to come.
    QCOMPARE(ids(filteredLog(loaded, DateFilter::today, {}, now)), (QStringList{"scheduled past"}));
    // Both filters have to pass. The last seven days keep four meetings, from "scheduled past"
    // back to "older", and only "tie a" among them has failed.
    QCOMPARE(ids(filteredLog(loaded, DateFilter::last7Days, StatusFilter::failed, now)),
             (QStringList{"tie a"}));
}

// Weeks run from Sunday to Saturday, and groups follow the order of the log, newest first. A label
// leaves the years out when the whole week lies in the year of now, and otherwise names the year
// at both ends.
void StatusRulesTests::weekGrouping_data()
{
    QTest::addColumn<QList<QDateTime>>("dates"); // invalid: undated
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("a week of this year")
        << QList<QDateTime>{local(2026, 3, 4)} << QStringList{"Mar 1 - Mar 7"} << QList<int>{1};
    // Saturday 7 March 23:59 and Sunday 1 March 00:00 are the two ends of one week; one minute
    // before that Sunday belongs to the week before.
    QTest::newRow("Sunday starts, Saturday night ends")
        << QList<QDateTime>{local(2026, 3, 7, 23, 59), local(2026, 3, 1, 0, 0),
                            local(2026, 2, 28, 23, 59)}
        << QStringList{"Mar 1 - Mar 7", "Feb 22 - Feb 28"} << QList<int>{2, 1};
    // 2 January 2026 is a Friday whose week began on Sunday 28 December 2025, so both meetings
    // fall into one group and the year change does not split it.
    QTest::newRow("over New Year") << QList<QDateTime>{local(2026, 1, 2), local(2025, 12, 28, 0, 0)}
                                   << QStringList{"Dec 28, 2025 - Jan 3, 2026"} << QList<int>{2};
    QTest::newRow("an earlier year") << QList<QDateTime>{local(2024, 6, 12)}
                                     << QStringList{"Jun 9, 2024 - Jun 15, 2024"} << QList<int>{1};
    // Undated meetings share a single group after the dated ones, here with a size of 2.
    QTest::newRow("undated last") << QList<QDateTime>{local(2026, 3, 2), QDateTime(), QDateTime()}
                                  << QStringList{"Mar 1 - Mar 7", "No date"} << QList<int>{1, 2};
    // An empty log gives no groups at all, not even the one for undated meetings.
    QTest::newRow("empty") << QList<QDateTime>{} << QStringList{} << QList<int>{};
}

void StatusRulesTests::weekGrouping()
{
    QFETCH(QList<QDateTime>, dates);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, sizes);
    // Later than every date in the table, so filteredLog drops none of them as still to come; a
    // new row has to stay before it. Its year also decides which labels show years.
    const QDateTime now = local(2026, 3, 10);
    QList<Review> loaded;
    for (qsizetype i = 0; i < dates.size(); ++i)
        loaded << review(QStringLiteral("r%1").arg(i), QStringLiteral("ready"), {}, dates[i]);
    // Goes through filteredLog first, so the grouping gets the meetings sorted newest first with
    // the undated ones last, whatever order the row lists them in.
    const QList<WeekGroup> groups = weekGroups(filteredLog(loaded, {}, {}, now), now);
    QStringList gotLabels;
    QList<int> gotSizes;
    for (const WeekGroup &group : groups) {
        gotLabels << group.label;
        gotSizes << int(group.entries.size());
        // Qt numbers the days from Monday as 1, so 7 is Sunday. A group without a valid start has
        // no weekday to check.
        if (group.start.isValid())
            QCOMPARE(group.start.date().dayOfWeek(), 7);
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotSizes, sizes);
}

// The hour is padded to two digits on a 12-hour clock while the day of the month is not, and the
// year is left out: 21:05 on 4 March gives "Mar 4, 09:05 PM".
void StatusRulesTests::rowTime()
{
    // The namespace has to be spelled out, because inside this slot a plain rowTime would find the
    // slot itself and not the rule.
    QCOMPARE(StatusRules::rowTime(local(2025, 3, 4, 21, 5)),
             QStringLiteral("Tue, Mar 4, 09:05 PM"));
    QCOMPARE(StatusRules::rowTime(local(2025, 3, 9, 7, 30)),
             QStringLiteral("Sun, Mar 9, 07:30 AM"));
}
