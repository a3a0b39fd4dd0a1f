#include "ActionItemsTests.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Contracts/Navigator.h"
#include "Features/ActionItems/ActionItemsPageModel.h"
#include "HeldRoute.h"
#include "ListModelChecker.h"
#include "Models/SaveKeeper.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "SessionAnswers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using LocalService::Reply;
using LocalService::Request;
using namespace Qt::StringLiterals;

namespace {

const QString team = QStringLiteral("tm_lumen");

void attach(ActionItemsPageModel &board, WindowFixture &fixture)
{
    board.setNavigator(fixture.app->navigator());
    board.setApi(fixture.app->api());
    board.setAuth(fixture.auth());
    board.setActive(true);
}

QJsonObject stored(WindowFixture &f, const QString &id)
{
    return LocalService::find(*f.service, QStringLiteral("actionItems"), QStringLiteral("id"), id)
        .value_or(QJsonObject());
}

QString shownStatus(const ActionItemsPageModel &board, const QString &id)
{
    for (const ActionItem &item : board.items())
        if (item.id == id)
            return item.status;
    return {};
}

// The entry of a board row: "G:<group>", "S:<label>", "T:<item>", "N:<meeting>".
QString entryOf(const ActionItemBoardRows *rows, int row)
{
    const QModelIndex i = rows->index(row);
    switch (ActionItemBoardRows::Kind(rows->data(i, ActionItemBoardRows::KindRole).toInt())) {
    case ActionItemBoardRows::Kind::GroupHeader:
        return "G:" + rows->data(i, ActionItemBoardRows::GroupIdRole).toString();
    case ActionItemBoardRows::Kind::SectionHeader:
        return "S:" + rows->data(i, ActionItemBoardRows::SectionLabelRole).toString();
    case ActionItemBoardRows::Kind::Task:
        return "T:" + rows->data(i, ActionItemBoardRows::ItemIdRole).toString();
    case ActionItemBoardRows::Kind::NewTask:
        return "N:" + rows->data(i, ActionItemBoardRows::NewTaskMeetingRole).toString();
    }
    return {};
}

// The entries of the board's rows.
QStringList entries(const ActionItemBoardRows *rows)
{
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << entryOf(rows, r);
    return out;
}

// A row's entry and text, as a view would draw it.
QString looks(const ActionItemBoardRows *rows, int row)
{
    return entryOf(rows, row) + " " +
           rows->data(rows->index(row), ActionItemBoardRows::TextRole).toString();
}

QStringList looks(const ActionItemBoardRows *rows)
{
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << looks(rows, r);
    return out;
}

// The rows as a list view holds them: read once, then kept only by what the model announces
// (rows inserted, removed, moved, changed, or all laid out anew).
class ViewRows {
public:
    explicit ViewRows(const ActionItemBoardRows *rows) : m_rows(rows), m_seen(looks(rows))
    {
        QObject::connect(rows, &QAbstractItemModel::modelReset, &m_context,
                         [this] { m_seen = looks(m_rows); });
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r)
                                 m_seen.insert(r, looks(m_rows, r));
                         });
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             m_seen.remove(first, last - first + 1);
                         });
        QObject::connect(
            rows, &QAbstractItemModel::rowsMoved, &m_context,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int before) {
                const QStringList block = m_seen.mid(first, last - first + 1);
                m_seen.remove(first, block.size());
                const int at = before > last ? before - int(block.size()) : before;
                for (int k = 0; k < block.size(); ++k)
                    m_seen.insert(at + k, block.at(k));
            });
        QObject::connect(rows, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row(); ++r)
                                 m_seen[r] = looks(m_rows, r);
                         });
    }
    const QStringList &seen() const { return m_seen; }

private:
    const ActionItemBoardRows *m_rows;
    QStringList m_seen;
    QObject m_context;
};

// Waits for the editor's members and meetings.
ActionItemEditorModel *openedEditor(ActionItemsPageModel &board)
{
    ActionItemEditorModel *editor = board.editor();
    if (editor &&
        !QTest::qWaitFor([&] { return !editor->loading() && editor->meetings()->count() > 0; }))
        return nullptr;
    return editor;
}

// The status route as the service has it, but refusing `refused` after `delayMs`. Each change
// sent is kept in `sent`, when given.
void refuseStatusOf(WindowFixture &f, const QString &refused, int delayMs,
                    std::shared_ptr<QList<QJsonObject>> sent = {})
{
    LocalService::Server *s = f.service.get();
    s->override("PATCH", QStringLiteral("/team/:teamId/action-items"),
                [s, refused, delayMs, sent](const Request &request, Reply &reply) {
                    const QJsonObject change =
                        request.json()[QStringLiteral("items")].toArray().first().toObject();
                    if (sent)
                        sent->append(change);
                    const QString id = change.value(QStringLiteral("id")).toString();
                    if (id == refused) {
                        reply.after(delayMs, [](Reply later) {
                            later.error(409, QStringLiteral("locked"),
                                        QStringLiteral("The item is locked"));
                        });
                        return;
                    }
                    QJsonObject item = *LocalService::find(*s, QStringLiteral("actionItems"),
                                                           QStringLiteral("id"), id);
                    item.insert(QStringLiteral("status"), change.value(QStringLiteral("status")));
                    LocalService::put(*s, QStringLiteral("actionItems"), item);
                    LocalService::success(reply);
                });
}

// The edit route as the service has it, but refusing every save while `refusing` is set.
void refuseEditsWhile(WindowFixture &f, const std::shared_ptr<bool> &refusing)
{
    LocalService::Server *s = f.service.get();
    s->override("PATCH", QStringLiteral("/team/:teamId/action-items/:id"),
                [s, refusing](const Request &request, Reply &reply) {
                    if (*refusing) {
                        reply.after(200, [](Reply later) {
                            later.error(409, QStringLiteral("locked"),
                                        QStringLiteral("The item is locked"));
                        });
                        return;
                    }
                    QJsonObject item =
                        *LocalService::find(*s, QStringLiteral("actionItems"), QStringLiteral("id"),
                                            request.param(QStringLiteral("id")));
                    const QJsonObject body = request.json().toObject();
                    for (auto it = body.begin(); it != body.end(); ++it) {
                        if (it.value().isNull())
                            item.remove(it.key());
                        else
                            item.insert(it.key(), it.value());
                    }
                    LocalService::put(*s, QStringLiteral("actionItems"), item);
                    LocalService::success(reply);
                });
}

// The evidence route answering one piece of evidence whose text `textOf` gives: at once, or
// 400 ms late when that text is "late".
void answerEvidence(WindowFixture &f, std::function<QString(const Request &)> textOf)
{
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/action-items/:id/evidence"),
        [textOf](const Request &request, Reply &reply) {
            const QString text = textOf(request);
            const QJsonObject page{
                {"items", QJsonArray{QJsonObject{{"candidate_id", text},
                                                 {"text", text},
                                                 {"polarity", "positive"},
                                                 {"generation_status", "active"},
                                                 {"match_method", "manual"},
                                                 {"linked_at", "2025-03-04T10:00:00Z"}}}},
                {"pagination", QJsonObject{{"limit", 50}, {"offset", 0}, {"total", 1}}}};
            if (text == QLatin1String("late"))
                reply.after(400, [page](Reply later) { later.envelope(page); });
            else
                reply.envelope(page);
        });
}

} // namespace

void ActionItemsModelTests::boardLoadsArrangesAndTakesTheLinks()
{
    WindowFixture f;
    Navigator *nav = f.app->navigator();
    nav->openActionItems(QStringLiteral("rv_08"), QStringLiteral("ai_20"));
    ActionItemsPageModel board;
    auto checker = TestSupport::checkListModel(board.rows());
    QCOMPARE(board.content(), ActionItemsPageModel::BoardContent::ShowSpinner);
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    // The meeting link became the filter and was cleared; the item link opened the editor.
    QCOMPARE(board.meetingFilter(), QStringLiteral("rv_08"));
    QCOMPARE(nav->actionItemsMeetingFilter(), QString());
    QCOMPARE(nav->actionItemsSelectedItemId(), QString());
    QTRY_VERIFY(board.editorOpen());
    QCOMPARE(board.editor()->itemId(), QStringLiteral("ai_20"));
    QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Support triage"));
    // Support triage: open items, then the dismissed section, then "New Task".
    QCOMPARE(entries(board.rows()), (QStringList{"G:rv_08", "T:ai_13", "T:ai_14", "T:ai_20",
                                                 "S:1 Dismissed", "T:ai_21", "N:rv_08"}));
    const auto at = [&board](int row, ActionItemBoardRows::Role role) {
        return board.rows()->data(board.rows()->index(row), role);
    };
    QCOMPARE(at(0, ActionItemBoardRows::CountLabelRole).toString(), QStringLiteral("4 Tasks"));
    QCOMPARE(at(4, ActionItemBoardRows::TopPaddingRole).toInt(), 20); // open rows above it
    // The card shows the meeting's speakers, as the meetings list has them.
    const auto speakers = board.rows()
                              ->data(board.rows()->index(0), ActionItemBoardRows::SpeakersRole)
                              .value<QList<Kit::StackAvatar>>();
    QVERIFY(!speakers.isEmpty());
    QVERIFY(!speakers.first().initials.isEmpty());
    QVERIFY(!board.rows()
                 ->data(board.rows()->index(0), ActionItemBoardRows::SpeakerNamesRole)
                 .toString()
                 .isEmpty());
    board.closeEditor();

    // Every item, newest meeting first; the one without a meeting, undated, has its own card.
    board.setMeetingFilter(QString());
    QCOMPARE(board.items().size(), 24); // ai_12 lies in a meeting Ana may not see
    QStringList groups;
    for (const QString &e : entries(board.rows()))
        if (e.startsWith(u'G'))
            groups << e;
    QCOMPARE(groups.size(), 12);
    QCOMPARE(groups.first(), QStringLiteral("G:rv_11"));
    QVERIFY(groups.contains(QStringLiteral("G:no-meeting")));
    // No meeting, no speakers: that card keeps its one avatar.
    const int noMeeting = int(entries(board.rows()).indexOf(QStringLiteral("G:no-meeting")));
    QVERIFY(board.rows()
                ->data(board.rows()->index(noMeeting), ActionItemBoardRows::SpeakersRole)
                .toList()
                .isEmpty());
    QVERIFY(entries(board.rows()).contains(QStringLiteral("N:"))); // no meeting to preset

    // A collapsed card keeps only its header, across the flat view and back.
    board.toggleCollapsed(QStringLiteral("rv_08"));
    QVERIFY(!entries(board.rows()).contains(QStringLiteral("T:ai_13")));
    board.setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    QCOMPARE(entries(board.rows()).size(), 25); // every row and "New Task"
    board.setBoardView(ActionItemsPageModel::BoardView::ByMeeting);
    QVERIFY(!entries(board.rows()).contains(QStringLiteral("T:ai_13")));

    // The dropdowns: "All" first; choosing closes the dropdown.
    board.toggleFilter(ActionItemsPageModel::OpenFilter::StatusFilter);
    QCOMPARE(board.filterOptions()->count(), 4);
    board.chooseOption(QStringLiteral("dismissed"));
    QCOMPARE(board.openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);
    QCOMPARE(board.statusFilterLabel(), QStringLiteral("Dismissed"));
    QCOMPARE(entries(board.rows()),
             (QStringList{"G:rv_09", "S:1 Dismissed", "T:ai_17", "N:rv_09", "G:rv_08"}));
    // Each card counts only the items it shows (the collapsed one too), and a section with
    // nothing above it in its card has no space above it.
    QCOMPARE(at(0, ActionItemBoardRows::CountLabelRole).toString(), QStringLiteral("1 Task"));
    QCOMPARE(at(1, ActionItemBoardRows::TopPaddingRole).toInt(), 0);
    QCOMPARE(at(4, ActionItemBoardRows::CountLabelRole).toString(), QStringLiteral("1 Task"));
    board.setOwnerFilter(QStringLiteral("Nobody at all"));
    QCOMPARE(board.content(), ActionItemsPageModel::BoardContent::ShowEmpty);
}

void ActionItemsModelTests::aCancelledFirstLoadEndsTheSpinner()
{
    WindowFixture f;
    // The items never arrive.
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                        [](const Request &, Reply &) {});
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(board.busy());
    QCOMPARE(board.content(), ActionItemsPageModel::BoardContent::ShowSpinner);
    board.cancel();
    QTRY_VERIFY(!board.loading());
    QVERIFY(board.content() != ActionItemsPageModel::BoardContent::ShowSpinner);
    QCOMPARE(board.error(), QString()); // a cancelled load stays silent
}

// A first load that fails shows its error at once, and the board does not also say there are
// none. The meetings request, which never answers here, is withdrawn rather than waited for.
void ActionItemsModelTests::aFailedFirstLoadNeverReadsAsNoItems()
{
    WindowFixture f;
    f.service->override("GET", QStringLiteral("/team/:teamId/reviews"),
                        [](const Request &, Reply &) {});
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                        [](const Request &, Reply &reply) {
                            reply.send(200, "{\"success\":true,\"data\":7}", "application/json");
                        });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.error().isEmpty());
    QCOMPARE(board.error(), unreadableAnswerText());
    QCOMPARE(board.content(), ActionItemsPageModel::BoardContent::ShowFailure);
}

void ActionItemsModelTests::aFailedBoardListKeepsTheBoard_data()
{
    QTest::addColumn<QString>("route"); // the list that fails on the reload
    QTest::addColumn<QString>("error"); // what the board says afterwards
    // The meetings only dress the items: the items come all the same, and nothing is said.
    QTest::newRow("meetings") << QStringLiteral("/team/:teamId/reviews") << QString();
    QTest::newRow("items") << QStringLiteral("/team/:teamId/action-items")
                           << QStringLiteral("Items are resting");
}

// A reload of a shown board whose list fails: every item stays, the spinner ends, and only a
// failed items list says why.
void ActionItemsModelTests::aFailedBoardListKeepsTheBoard()
{
    QFETCH(QString, route);
    QFETCH(QString, error);
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    const qsizetype shown = board.items().size();
    QVERIFY(shown > 0);
    f.service->override("GET", route, [](const Request &, Reply &reply) {
        reply.error(503, QStringLiteral("busy"), QStringLiteral("Items are resting"));
    });
    TestSupport::await(board.load());
    QCOMPARE(board.items().size(), shown);
    QCOMPARE(board.error(), error);
    QVERIFY(!board.loading());
    QVERIFY(!board.busy());
    QVERIFY(board.content() != ActionItemsPageModel::BoardContent::ShowSpinner);
    QVERIFY(board.content() != ActionItemsPageModel::BoardContent::ShowFailure);
}

// A dropdown opened while the first load runs lists the meetings once the items arrive.
void ActionItemsModelTests::anOpenDropdownFollowsTheItems()
{
    WindowFixture f;
    ActionItemsPageModel board;
    auto checker = TestSupport::checkListModel(board.filterOptions());
    attach(board, f);
    // The meetings' "All" stands fixed above their list, not in it.
    board.toggleFilter(ActionItemsPageModel::OpenFilter::MeetingFilter);
    QCOMPARE(board.filterOptions()->count(), 0);
    QTRY_VERIFY(!board.loading());
    QCOMPARE(board.openFilter(), ActionItemsPageModel::OpenFilter::MeetingFilter);
    QStringList titles;
    for (const ActionItemChoices::Choice &choice : board.filterOptions()->choices())
        titles << choice.title;
    QVERIFY(!titles.contains(QStringLiteral("All")));
    QVERIFY2(titles.contains(QStringLiteral("Support triage")), qPrintable(titles.join(u',')));
}

// A meeting's option takes its title from the meeting's first item in the board order: a status
// change that puts another item first renames it, in the trigger and in an open dropdown.
void ActionItemsModelTests::aStatusChangeRenamesTheMeetingOption()
{
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && board.items().size() == 24);
    // Support triage's first item names only its meeting's id.
    board.applyRefresh(ActionItem::fromJson(stored(f, QStringLiteral("ai_13"))));
    board.setMeetingFilter(QStringLiteral("rv_08"));
    QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Untitled meeting"));
    board.toggleFilter(ActionItemsPageModel::OpenFilter::MeetingFilter);
    const auto listed = [&board](const QString &title) {
        for (const ActionItemChoices::Choice &choice : board.filterOptions()->choices())
            if (choice.key == QStringLiteral("rv_08"))
                return choice.title == title;
        return false;
    };
    QVERIFY(listed(QStringLiteral("Untitled meeting")));

    // Completed, it goes after the meeting's open items, which carry the title.
    board.toggleItem(QStringLiteral("ai_13"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_13")), QStringLiteral("completed"));
    QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Support triage"));
    QVERIFY(listed(QStringLiteral("Support triage")));
    // Reopened, it comes first again; refused, the reopening goes back, and so do the names.
    QTRY_COMPARE(board.savingCount(), 0);
    refuseStatusOf(f, QStringLiteral("ai_13"), 0);
    board.toggleItem(QStringLiteral("ai_13"));
    QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Untitled meeting"));
    QTRY_COMPARE(board.savingCount(), 0);
    QCOMPARE(shownStatus(board, QStringLiteral("ai_13")), QStringLiteral("completed"));
    QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Support triage"));
    QVERIFY(listed(QStringLiteral("Support triage")));
}

// An item link to an item the board does not hold opens nothing and says nothing; the link is
// used up all the same.
void ActionItemsModelTests::anItemLinkToNoLoadedItemIsDropped()
{
    WindowFixture f;
    Navigator *nav = f.app->navigator();
    nav->openActionItems(QString(), QStringLiteral("ai_gone"));
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && board.items().size() == 24);
    QCOMPARE(nav->actionItemsSelectedItemId(), QString());
    QVERIFY(!board.editorOpen());
    QCOMPARE(board.error(), QString());
}

void ActionItemsModelTests::refusedStatusChangeRollsBackOnlyItsItem()
{
    WindowFixture f;
    // ai_11 has no place of its own in the list.
    QJsonObject unplaced = stored(f, QStringLiteral("ai_11"));
    unplaced.remove(QStringLiteral("sortOrder"));
    LocalService::put(*f.service, QStringLiteral("actionItems"), unplaced);
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && board.items().size() == 24);
    // ai_10's change is refused late; ai_11's, made meanwhile, is accepted at once.
    auto sent = std::make_shared<QList<QJsonObject>>();
    refuseStatusOf(f, QStringLiteral("ai_10"), 500, sent);
    QSignalSpy saving(&board, &ActionItemsPageModel::savingCountChanged);
    board.toggleItem(QStringLiteral("ai_10"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_10")), QStringLiteral("completed"));
    QCOMPARE(board.savingCount(), 1);
    // The checkboxes wait while a change runs; the dismiss button does not.
    board.toggleItem(QStringLiteral("ai_11"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_11")), QStringLiteral("open"));
    board.toggleDismissed(QStringLiteral("ai_11"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_11")), QStringLiteral("dismissed"));
    QCOMPARE(board.savingCount(), 2);
    QTRY_COMPARE(board.savingCount(), 0);
    QCOMPARE(shownStatus(board, QStringLiteral("ai_10")), QStringLiteral("open"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_11")), QStringLiteral("dismissed"));
    QCOMPARE(stored(f, QStringLiteral("ai_11")).value(QStringLiteral("status")).toString(),
             QStringLiteral("dismissed"));
    QCOMPARE(board.error(), QStringLiteral("The item is locked"));
    // Every change carries a place in the list: the item's own, or 0.
    QCOMPARE(sent->size(), 2);
    QCOMPARE(sent->at(0).value(QStringLiteral("id")).toString(), QStringLiteral("ai_10"));
    QCOMPARE(sent->at(0).value(QStringLiteral("sortOrder")).toInteger(-1), 10);
    QCOMPARE(sent->at(1).value(QStringLiteral("id")).toString(), QStringLiteral("ai_11"));
    QCOMPARE(sent->at(1).value(QStringLiteral("sortOrder")).toInteger(-1), 0);
    // The board order follows: the dismissed item sorts after the open ones.
    const QStringList rows = entries(board.rows());
    QVERIFY(rows.indexOf(QStringLiteral("T:ai_11")) > rows.indexOf(QStringLiteral("T:ai_10")));
}

// Presses on one item while its status change runs. A dismiss or restore shows at once and is
// sent after the change on its way, the newest only, so the service ends where the board does; a
// check box press is refused meanwhile (the boxes rest, "Saving..." shows). When the change on
// its way is refused, what waited behind it goes back with it.
void ActionItemsModelTests::statusPressesWhileOneRuns_data()
{
    QTest::addColumn<QStringList>("presses"); // "dismiss" or "check", all while the first runs
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("shown");

    QTest::newRow("dismiss, then restore: both sent, in order")
        << QStringList{"dismiss", "dismiss"} << false << QStringList{"dismissed", "open"}
        << u"open"_s;
    QTest::newRow("dismiss, restore, dismiss: the newest equals the first")
        << QStringList{"dismiss", "dismiss", "dismiss"} << false << QStringList{"dismissed"}
        << u"dismissed"_s;
    QTest::newRow("dismiss, then the check box: refused")
        << QStringList{"dismiss", "check"} << false << QStringList{"dismissed"} << u"dismissed"_s;
    QTest::newRow("dismiss refused: the restore behind it is not sent")
        << QStringList{"dismiss", "dismiss"} << true << QStringList{"dismissed"} << u"open"_s;
}

void ActionItemsModelTests::statusPressesWhileOneRuns()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, firstRefused);
    QFETCH(QStringList, sent);
    QFETCH(QString, shown);

    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    const QString id = u"ai_11"_s;
    QCOMPARE(shownStatus(board, id), u"open"_s);
    TestSupport::HeldRoute held(*f.service, "PATCH", u"/team/:teamId/action-items"_s);
    for (const QString &press : std::as_const(presses)) {
        if (press == u"check")
            board.toggleItem(id);
        else
            board.toggleDismissed(id);
    }
    QTRY_COMPARE(held.count(), 1);
    QCOMPARE(board.savingCount(), 1);
    // Shown as pressed at once: each dismiss press turns the one before round.
    const qsizetype dismisses = presses.count(u"dismiss"_s);
    QCOMPARE(shownStatus(board, id), dismisses % 2 ? u"dismissed"_s : u"open"_s);
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QCOMPARE(held.count(), 1);

    if (firstRefused)
        held.fail(409);
    held.stopHolding();
    QTRY_COMPARE(board.savingCount(), 0);
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QStringList statuses;
    for (qsizetype i = 0; i < held.count(); ++i) {
        const QJsonObject change = held.json(i)[u"items"_s].toArray().first().toObject();
        QCOMPARE(change.value(u"id"_s).toString(), id);
        statuses << change.value(u"status"_s).toString();
    }
    QCOMPARE(statuses, sent);
    QCOMPARE(shownStatus(board, id), shown);
    QCOMPARE(stored(f, id).value(u"status"_s).toString(), shown);
    QCOMPARE(board.error().isEmpty(), !firstRefused);
}

// The page goes while an item's change runs, with another change of it waiting: the waiting one
// is still sent after it, so the service ends where the board was (with the program's keeper or
// without one). A change refused then is not taken for saved: the next board of the same
// account and workspace says why.
void ActionItemsModelTests::statusChangesOutliveThePage_data()
{
    QTest::addColumn<bool>("withKeeper");
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("held");

    QTest::newRow("kept: both sent")
        << true << false << QStringList{"dismissed", "open"} << u"open"_s;
    QTest::newRow("no keeper: both sent")
        << false << false << QStringList{"dismissed", "open"} << u"open"_s;
    QTest::newRow("refused: the next board says so")
        << true << true << QStringList{"dismissed"} << u"completed"_s;
}

void ActionItemsModelTests::statusChangesOutliveThePage()
{
    QFETCH(bool, withKeeper);
    QFETCH(bool, firstRefused);
    QFETCH(QStringList, sent);
    QFETCH(QString, held);

    WindowFixture f;
    SaveKeeper *keeper = f.app->saveKeeper();
    auto board = std::make_unique<ActionItemsPageModel>();
    if (withKeeper)
        board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_VERIFY(!board->loading() && !board->items().isEmpty());
    const QString id = u"ai_02"_s;
    QCOMPARE(shownStatus(*board, id), u"completed"_s);
    TestSupport::HeldRoute route(*f.service, "PATCH", u"/team/:teamId/action-items"_s);
    board->toggleDismissed(id);
    board->toggleDismissed(id);
    QCOMPARE(shownStatus(*board, id), u"open"_s);
    QTRY_COMPARE(route.count(), 1);
    board.reset();
    QCOMPARE(keeper->count(), withKeeper ? 1 : 0);

    if (firstRefused)
        route.fail(409);
    route.stopHolding();
    QTRY_COMPARE(route.count(), sent.size());
    QTRY_COMPARE(keeper->count(), firstRefused ? 1 : 0);
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QStringList statuses;
    for (qsizetype i = 0; i < route.count(); ++i)
        statuses << route.json(i)[u"items"_s].toArray().first()[u"status"_s].toString();
    QCOMPARE(statuses, sent);
    QCOMPARE(stored(f, id).value(u"status"_s).toString(), held);

    board = std::make_unique<ActionItemsPageModel>();
    board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_VERIFY(!board->loading() && !board->items().isEmpty());
    QCOMPARE(shownStatus(*board, id), held);
    QTRY_COMPARE(board->error(), firstRefused ? u"The change failed."_s : QString());
    QCOMPARE(keeper->count(), 0);
}

// A board shown while an earlier board's change of an item still runs joins it, never sending
// another change of that item beside it: the item shows what the change leaves, "Saving..."
// shows, and a press waits behind it (the newest only). A refusal puts the item back to what the
// service holds and says why, on this board.
void ActionItemsModelTests::aBoardJoinsTheChangeAnEarlierBoardLeftRunning_data()
{
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("held");

    QTest::newRow("taken: the press follows it")
        << false << QStringList{"dismissed", "open"} << u"open"_s;
    QTest::newRow("refused: the press is not sent")
        << true << QStringList{"dismissed"} << u"completed"_s;
}

void ActionItemsModelTests::aBoardJoinsTheChangeAnEarlierBoardLeftRunning()
{
    QFETCH(bool, firstRefused);
    QFETCH(QStringList, sent);
    QFETCH(QString, held);

    WindowFixture f;
    SaveKeeper *keeper = f.app->saveKeeper();
    const QString id = u"ai_02"_s;
    auto board = std::make_unique<ActionItemsPageModel>();
    board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_VERIFY(!board->loading() && !board->items().isEmpty());
    TestSupport::HeldRoute route(*f.service, "PATCH", u"/team/:teamId/action-items"_s);
    board->toggleDismissed(id);
    QTRY_COMPARE(route.count(), 1);
    board.reset();

    board = std::make_unique<ActionItemsPageModel>();
    board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_VERIFY(!board->loading() && !board->items().isEmpty());
    QCOMPARE(board->savingCount(), 1);
    QCOMPARE(shownStatus(*board, id), u"dismissed"_s);
    board->toggleDismissed(id);
    QCOMPARE(shownStatus(*board, id), u"open"_s);
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QCOMPARE(route.count(), 1);

    if (firstRefused)
        route.fail(409);
    route.stopHolding();
    QTRY_COMPARE(board->savingCount(), 0);
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QStringList statuses;
    for (qsizetype i = 0; i < route.count(); ++i)
        statuses << route.json(i)[u"items"_s].toArray().first()[u"status"_s].toString();
    QCOMPARE(statuses, sent);
    QCOMPARE(stored(f, id).value(u"status"_s).toString(), held);
    QCOMPARE(shownStatus(*board, id), held);
    QCOMPARE(board->error(), firstRefused ? u"The change failed."_s : QString());
    QCOMPARE(keeper->count(), 0);
}

// A change waiting behind a running one belongs to the session it was made in: signing out or
// switching accounts while the first runs leaves it unsent, and nothing of it (the status it was
// to leave, "Saving...", a failure) shows on the board of the session that follows.
void ActionItemsModelTests::aWaitingChangeStaysWithItsSession_data()
{
    QTest::addColumn<bool>("benSignedIn");
    QTest::addColumn<bool>("switchAccount");

    QTest::newRow("signed out") << false << false;
    QTest::newRow("signed out, another account follows") << true << false;
    QTest::newRow("switched to another account") << true << true;
}

void ActionItemsModelTests::aWaitingChangeStaysWithItsSession()
{
    QFETCH(bool, benSignedIn);
    QFETCH(bool, switchAccount);

    WindowFixture f(false);
    if (benSignedIn)
        f.signInWith(u"ben-token"_s);
    f.signInWith(u"demo-token"_s);
    SaveKeeper *keeper = f.app->saveKeeper();
    ActionItemsPageModel board;
    board.setSaveKeeper(keeper);
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    const QString id = u"ai_02"_s;
    QCOMPARE(shownStatus(board, id), u"completed"_s);
    TestSupport::HeldRoute route(*f.service, "PATCH", u"/team/:teamId/action-items"_s);
    board.toggleDismissed(id);
    board.toggleDismissed(id);
    QTRY_COMPARE(route.count(), 1);

    if (switchAccount)
        f.auth()->switchAccount(u"u_ben"_s);
    else
        f.auth()->signOut();
    if (benSignedIn) {
        QTRY_VERIFY(f.auth()->user() && f.auth()->user()->id == u"u_ben");
        QTRY_VERIFY(!board.loading() && !board.busy() && !board.items().isEmpty());
    } else {
        QTRY_VERIFY(f.auth()->state() == AuthManager::State::SignedOut);
    }
    const auto statuses = [&board] {
        QStringList out;
        for (const ActionItem &item : board.items())
            out << item.id + u':' + item.status;
        return out;
    };
    const QStringList shown = statuses();
    if (benSignedIn)
        QCOMPARE(shownStatus(board, id), u"completed"_s);
    QCOMPARE(board.savingCount(), 0);

    route.stopHolding();
    QTRY_VERIFY(!keeper->running({u"u_ana"_s, team, u"action-item-status"_s, id}));
    QVERIFY(TestSupport::roundTrip(*f.app->api()));
    QCOMPARE(route.count(), 1);
    QCOMPARE(route.json(0)[u"items"_s].toArray().first()[u"status"_s].toString(), u"dismissed"_s);
    QCOMPARE(stored(f, id).value(u"status"_s).toString(), u"dismissed"_s);
    QCOMPARE(statuses(), shown);
    QCOMPARE(board.savingCount(), 0);
    QCOMPARE(board.error(), QString());
}

void ActionItemsModelTests::aFailedStatusChangeSaysWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("service message")
        << 409 << QByteArray(R"({"success":false,"error":{"code":"locked","message":"Locked"}})")
        << QStringLiteral("Locked");
    // A refusal without words is still a refusal: the change goes back.
    QTest::newRow("refusal without words")
        << 409 << QByteArray(R"({"success":false,"error":{"code":"locked","message":""}})")
        << QStringLiteral("Could not update action item");
    QTest::newRow("success that is no JSON")
        << 200 << QByteArray("<html>ok</html>") << unreadableAnswerText();
    QTest::newRow("success without its flag") << 200 << QByteArray("{}") << unreadableAnswerText();
}

// The board says in words why a change did not stick, and puts the item back.
void ActionItemsModelTests::aFailedStatusChangeSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    f.service->override("PATCH", QStringLiteral("/team/:teamId/action-items"),
                        [status, body](const Request &, Reply &reply) {
                            reply.send(status, body, "application/json");
                        });
    board.toggleItem(QStringLiteral("ai_10"));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_10")), QStringLiteral("completed"));
    QTRY_COMPARE(board.savingCount(), 0);
    QCOMPARE(board.error(), shown);
    for (const QString &word :
         {QStringLiteral("decode"), QStringLiteral("Envelope"), QStringLiteral("offset")})
        QVERIFY2(!board.error().contains(word, Qt::CaseInsensitive), qPrintable(board.error()));
    QCOMPARE(shownStatus(board, QStringLiteral("ai_10")), QStringLiteral("open"));
}

void ActionItemsModelTests::editorCreatesAndAssignsMember()
{
    WindowFixture f;
    QList<QByteArray> bodies;
    f.service->setObserver([&](const Request &request) {
        if (request.method == "POST" && request.path.endsWith(QStringLiteral("/action-items")))
            bodies << request.body;
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openCreate(QStringLiteral("rv_09"));
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor && editor->creating());
    QCOMPARE(editor->meetingTitle(), QStringLiteral("Q2 roadmap planning"));
    QVERIFY(!editor->canSave());
    editor->setTitle(QStringLiteral(" \t "));
    QVERIFY(!editor->canSave());
    editor->setTitle(QStringLiteral("  Book the venue  "));
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Member);
    editor->selectMember(QStringLiteral("u_ben"));
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    editor->save(); // a second press while the first runs sends nothing
    QVERIFY(editor->saving());
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(
        bodies.first(),
        QByteArray(R"({"reviewId":"rv_09","text":"Book the venue","assigneeContactId":"ct_ben"})"));
    // The board closed the editor and shows the new item after its reload.
    QTRY_VERIFY(!board.editorOpen());
    QTRY_COMPARE(board.items().size(), 25);
    const auto created =
        std::find_if(board.items().begin(), board.items().end(),
                     [](const ActionItem &i) { return i.text == "Book the venue"; });
    QVERIFY(created != board.items().end());
    QCOMPARE(created->assigneeName(), std::optional<QString>(QStringLiteral("Ben Clarke")));
    QCOMPARE(created->ownerName(), QStringLiteral("Ana Ortiz"));
}

void ActionItemsModelTests::aFailedEditorListStaysEmptyAndSilent_data()
{
    QTest::addColumn<QString>("route"); // the list's request
    QTest::addColumn<bool>("dropped");  // the connection closes unanswered; else a refusal
    QTest::newRow("members refused") << QStringLiteral("/team/:teamId") << false;
    QTest::newRow("members unanswered") << QStringLiteral("/team/:teamId") << true;
    QTest::newRow("meetings refused") << QStringLiteral("/team/:teamId/reviews") << false;
    QTest::newRow("meetings unanswered") << QStringLiteral("/team/:teamId/reviews") << true;
}

// The editor's members or meetings that fail to load leave that list empty and say nothing: the
// spinner ends and the other list fills.
void ActionItemsModelTests::aFailedEditorListStaysEmptyAndSilent()
{
    QFETCH(QString, route);
    QFETCH(bool, dropped);
    WindowFixture f;
    QTRY_VERIFY(f.auth()->isSignedIn());
    f.service->override("GET", route, [dropped](const Request &, Reply &reply) {
        if (dropped)
            reply.drop();
        else
            reply.error(500, QStringLiteral("down"), QStringLiteral("Resting"));
    });
    ActionItemEditorModel editor(f.app->api(), f.auth(), nullptr, std::nullopt, QString());
    editor.loadContext();
    QVERIFY(editor.loading());
    QTRY_VERIFY(!editor.loading());
    const bool membersFail = route == u"/team/:teamId";
    QCOMPARE((membersFail ? editor.members() : editor.meetings())->count(), 0);
    QVERIFY((membersFail ? editor.meetings() : editor.members())->count() > 0);
    QCOMPARE(editor.error(), QString());
}

// The editor offers a member, meeting or contact the service lists twice once.
void ActionItemsModelTests::repeatedChoicesShowOnce()
{
    WindowFixture f;
    QTRY_VERIFY(f.auth()->isSignedIn());
    const auto offered = [&f] {
        auto editor = std::make_unique<ActionItemEditorModel>(f.app->api(), f.auth(), nullptr,
                                                              std::nullopt, QString());
        editor->loadContext();
        return editor;
    };
    const auto once = offered();
    QTRY_VERIFY(!once->loading());
    const int members = once->members()->count();
    const int meetings = once->meetings()->count();
    QVERIFY(members > 1 && meetings > 1);
    // Every member, meeting and contact listed twice.
    QJsonObject &state = f.service->state();
    const auto doubled = [](const QJsonArray &list) {
        QJsonArray out = list;
        for (const QJsonValue &value : list)
            out.append(value);
        return out;
    };
    QJsonArray teams = state.value(QStringLiteral("teams")).toArray();
    for (qsizetype i = 0; i < teams.size(); ++i) {
        QJsonObject team = teams.at(i).toObject();
        team.insert(QStringLiteral("memberIds"),
                    doubled(team.value(QStringLiteral("memberIds")).toArray()));
        teams[i] = team;
    }
    state.insert(QStringLiteral("teams"), teams);
    state.insert(QStringLiteral("reviews"),
                 doubled(state.value(QStringLiteral("reviews")).toArray()));
    state.insert(QStringLiteral("contacts"),
                 doubled(state.value(QStringLiteral("contacts")).toArray()));
    const auto twice = offered();
    QTRY_VERIFY(!twice->loading());
    QCOMPARE(twice->members()->count(), members);
    QCOMPARE(twice->meetings()->count(), meetings);
    twice->setContactQuery(QStringLiteral("a"));
    QTRY_VERIFY(!twice->searching());
    QSet<QString> contacts;
    for (int i = 0; i < twice->contactResults()->count(); ++i)
        QVERIFY(!contacts.contains(twice->contactResults()->keyAt(i)) &&
                (contacts.insert(twice->contactResults()->keyAt(i)), true));
    QVERIFY(!contacts.isEmpty());
}

void ActionItemsModelTests::aFailedSaveSaysWhy_data()
{
    QTest::addColumn<int>("status"); // 0: the connection closes unanswered
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("editing"); // an item that exists is edited (else one is created)
    const QByteArray locked(R"({"success":false,"error":{"code":"locked","message":"Locked"}})");
    QTest::newRow("service message") << 409 << locked << QStringLiteral("Locked") << false;
    QTest::newRow("refusal without words")
        << 409 << QByteArray(R"({"success":false,"error":{"code":"locked","message":""}})")
        << QStringLiteral("Could not save action item") << false;
    QTest::newRow("no answer") << 0 << QByteArray() << QStringLiteral("Could not save action item")
                               << false;
    QTest::newRow("success that is no JSON")
        << 200 << QByteArray("<html>ok</html>") << unreadableAnswerText() << false;
    QTest::newRow("an edit refused") << 409 << locked << QStringLiteral("Locked") << true;
}

// A save that fails says why in the editor, in the fallback words when nothing else says it, and
// keeps what was typed with Save ready again.
void ActionItemsModelTests::aFailedSaveSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, editing);
    WindowFixture f;
    QTRY_VERIFY(f.auth()->isSignedIn());
    f.service->override(editing ? "PATCH" : "POST",
                        editing ? QStringLiteral("/team/:teamId/action-items/:id")
                                : QStringLiteral("/team/:teamId/action-items"),
                        [status, body](const Request &, Reply &reply) {
                            if (status == 0)
                                reply.drop();
                            else
                                reply.send(status, body, "application/json");
                        });
    std::optional<ActionItem> item;
    if (editing)
        item = ActionItem::fromJson(stored(f, QStringLiteral("ai_18")));
    ActionItemEditorModel editor(f.app->api(), f.auth(), nullptr, item, QString());
    editor.loadContext();
    QTRY_VERIFY(!editor.loading());
    editor.setTitle(QStringLiteral("Book the venue"));
    QSignalSpy saved(&editor, &ActionItemEditorModel::saved);
    editor.save();
    QVERIFY(editor.saving());
    QTRY_VERIFY(!editor.saving());
    QCOMPARE(editor.error(), shown);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(editor.title(), QStringLiteral("Book the venue"));
    QVERIFY(editor.canSave());
}

void ActionItemsModelTests::editorClearsWithNullAndOmittedStaysUnchanged()
{
    WindowFixture f;
    QByteArray body;
    f.service->setObserver([&](const Request &request) {
        if (request.method == "PATCH" && request.path.contains(QStringLiteral("/action-items/")))
            body = request.body;
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    // An item of a meeting still to come (not one a link may choose) names it all the same.
    board.openItem(QStringLiteral("ai_22"));
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor);
    QTRY_VERIFY(!editor->loading());
    QCOMPARE(editor->meetingTitle(), QStringLiteral("Harbor Freight pilot kickoff"));
    board.closeEditor();

    // ai_18 has a description, a contact and a meeting: clear all three.
    board.openItem(QStringLiteral("ai_18"));
    editor = openedEditor(board);
    QVERIFY(editor);
    QCOMPARE(editor->assigneeMode(), ActionItemEditorModel::AssigneeMode::Contact);
    QCOMPARE(editor->selectedContactName(), QStringLiteral("Chen Wei"));
    QCOMPARE(editor->ownerName(), QStringLiteral("Ana Ortiz"));
    QVERIFY(!editor->descriptionText().isEmpty());
    editor->setDescriptionText(QStringLiteral("  \n"));
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Unassigned);
    editor->selectMeeting(QString());
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(body, QByteArray(R"({"text":"Size the offline editing work for Q2",)"
                              R"("description":null,"assigneeContactId":null,"reviewId":null})"));
    QJsonObject item = stored(f, QStringLiteral("ai_18"));
    for (const char *key : {"description", "assigneeContactId", "reviewId"})
        QVERIFY2(!item.contains(QLatin1String(key)), key);

    // A body that leaves a field out keeps it: the label set here survives an edit without it.
    board.closeEditor();
    // The board's reload after the save brings the cleared item.
    QTRY_VERIFY(std::any_of(board.items().begin(), board.items().end(), [](const ActionItem &i) {
        return i.id == QLatin1String("ai_18") && !i.description && !i.assigneeContact;
    }));
    board.openItem(QStringLiteral("ai_18"));
    editor = openedEditor(board);
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Label);
    editor->setLabelText(QStringLiteral("Platform"));
    QSignalSpy savedAgain(editor, &ActionItemEditorModel::saved);
    editor->save();
    QTRY_COMPARE(savedAgain.count(), 1);
    QCOMPARE(body, QByteArray(R"({"text":"Size the offline editing work for Q2",)"
                              R"("assigneeLabel":"Platform"})"));
    APIClient *api = f.app->api();
    bool done = false;
    [](APIClient *api, bool &done) -> QCoro::Task<void> {
        co_await api->actionItems().updateActionItem(team, QStringLiteral("ai_18"),
                                                     QStringLiteral("Renamed"), std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt);
        done = true;
    }(api, done);
    QTRY_VERIFY(done);
    QCOMPARE(body, QByteArray(R"({"text":"Renamed"})"));
    item = stored(f, QStringLiteral("ai_18"));
    QCOMPARE(item.value(QStringLiteral("text")).toString(), QStringLiteral("Renamed"));
    QCOMPARE(item.value(QStringLiteral("assigneeLabel")).toString(), QStringLiteral("Platform"));
}

void ActionItemsModelTests::openingRightAfterSavingShowsTheSavedItem()
{
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    // The board's reload after the save does not arrive: only what the save itself learnt can
    // bring the board up to date.
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                        [](const Request &, Reply &reply) {
                            reply.error(503, QStringLiteral("busy"), QStringLiteral("Busy"));
                        });
    board.openItem(QStringLiteral("ai_18"));
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor);
    editor->setTitle(QStringLiteral("Size the offline work"));
    editor->setDescriptionText(QString());
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    QTRY_COMPARE(saved.count(), 1);
    QTRY_VERIFY(!board.editorOpen());

    board.openItem(QStringLiteral("ai_18"));
    editor = openedEditor(board);
    QVERIFY(editor);
    QCOMPARE(editor->title(), QStringLiteral("Size the offline work"));
    QCOMPARE(editor->descriptionText(), QString());
    const int row = board.rows()->rowOf(QStringLiteral("ai_18"));
    QVERIFY(row >= 0);
    QCOMPARE(board.rows()->data(board.rows()->index(row), ActionItemBoardRows::TextRole).toString(),
             QStringLiteral("Size the offline work"));
}

// An item whose text and description run long: its row reads as from the whole text while the
// board holds only what the row shows; the editor reads the item whole and saves its whole text.
// When that read fails it says so and Save stays off: saving the cut copy would cut the item.
void ActionItemsModelTests::aLongItemIsEditedWhole_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::newRow("read whole") << false;
    QTest::newRow("read fails") << true;
}

void ActionItemsModelTests::aLongItemIsEditedWhole()
{
    QFETCH(bool, readFails);
    WindowFixture f;
    const QString text = u"Size the offline editing work for Q2"_s +
                         u", then the sync rules for step 😀 %1"_s.repeated(120).arg(7);
    const QString description = u"Scope notes, line by line.\n"_s.repeated(200) + u"End."_s;
    QJsonObject item = stored(f, u"ai_18"_s);
    item.insert(u"text"_s, text);
    item.insert(u"description"_s, description);
    LocalService::put(*f.service, u"actionItems"_s, item);
    if (readFails)
        f.service->override(
            "GET", u"/team/:teamId/action-items/:id"_s,
            [](const Request &, Reply &reply) { reply.error(503, u"busy"_s, u"Busy"_s); });
    QByteArray body;
    f.service->setObserver([&](const Request &request) {
        if (request.method == "PATCH" && request.path.contains(u"/action-items/"_s))
            body = request.body;
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && board.rows()->rowOf(u"ai_18"_s) >= 0);
    const int row = board.rows()->rowOf(u"ai_18"_s);
    QCOMPARE(board.rows()->data(board.rows()->index(row), ActionItemBoardRows::TextRole).toString(),
             Kit::rowText(text));
    const auto held = std::find_if(board.items().cbegin(), board.items().cend(),
                                   [](const ActionItem &i) { return i.id == "ai_18"_L1; });
    QVERIFY(held != board.items().cend());
    QVERIFY(held->text.size() < text.size() / 4 && !held->description);

    board.openItem(u"ai_18"_s);
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor);
    if (readFails) {
        QCOMPARE(editor->error(), u"Could not load action item"_s);
        QVERIFY(!editor->canSave());
        editor->save();
        QVERIFY(!editor->saving()); // nothing sent
        return;
    }
    QCOMPARE(editor->title(), text);
    QCOMPARE(editor->descriptionText(), description);
    QVERIFY(editor->canSave());
    editor->setLabelText(u"Platform"_s);
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Label);
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    QTRY_COMPARE(saved.count(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(body).object();
    QCOMPARE(sent.value(u"text"_s).toString(), text);
    QCOMPARE(sent.value(u"description"_s).toString(), description);
    QCOMPARE(stored(f, u"ai_18"_s).value(u"text"_s).toString(), text);
}

// Closing the card while its evidence is still on its way: the closed editor's lists change no
// more (a reset while the card's views are taken down would rebuild rows in them and crash).
void ActionItemsModelTests::aClosedCardsListsStayStill()
{
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    bool answered = false;
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items/:id/evidence"),
                        [&answered](const Request &, Reply &reply) {
                            reply.after(300, [&answered](Reply later) {
                                answered = true;
                                later.envelope(QJsonObject{{QStringLiteral("items"), QJsonArray()},
                                                           {QStringLiteral("total"), 0}});
                            });
                        });
    board.openItem(QStringLiteral("ai_03"));
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor && editor->evidence());
    QTRY_VERIFY(editor->evidence()->loading());
    QSignalSpy reset(editor->evidence()->cards(), &QAbstractItemModel::modelReset);
    board.closeEditor();
    QTRY_VERIFY(answered);
    QTest::qWait(100);
    QCOMPARE(reset.count(), 0);
}

// A card's speakers are read when its row is: a reload whose meeting now has other speakers
// tells the view of the card it shows, and a card never shown reads the new ones when it is.
void ActionItemsModelTests::aShownCardTakesItsMeetingsNewSpeakers()
{
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.setMeetingFilter(QStringLiteral("rv_08"));
    ActionItemBoardRows *rows = board.rows();
    QCOMPARE(entryOf(rows, 0), QStringLiteral("G:rv_08"));
    const auto names = [rows] {
        return rows->data(rows->index(0), ActionItemBoardRows::SpeakerNamesRole).toString();
    };
    const QString before = names();
    QVERIFY(!before.isEmpty());
    QVERIFY(!before.contains(QStringLiteral("Zed Quill")));

    // The meeting's transcript now names one speaker.
    QJsonObject overlay =
        LocalService::entry(*f.service, QStringLiteral("overlays"), u"customer-support-triage"_s)
            .toObject();
    overlay.insert(QStringLiteral("speakers"),
                   QJsonObject{{QStringLiteral("S1"), QJsonObject{{QStringLiteral("name"),
                                                                   QStringLiteral("Zed Quill")}}}});
    LocalService::setEntry(*f.service, QStringLiteral("overlays"), u"customer-support-triage"_s,
                           overlay);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    board.retry();
    QTRY_VERIFY(!board.loading() && (!changed.isEmpty() || !reset.isEmpty()));
    QVERIFY2(names().contains(QStringLiteral("Zed Quill")), qPrintable(names()));
    if (reset.isEmpty()) {
        bool told = false;
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            const int first = signal.at(0).toModelIndex().row();
            const auto roles = signal.at(2).value<QList<int>>();
            told = told || (first == 0 &&
                            (roles.isEmpty() || roles.contains(ActionItemBoardRows::SpeakersRole)));
        }
        QVERIFY(told);
    }
}

void ActionItemsModelTests::savedValuesShowWhenTheReadBackFails_data()
{
    QTest::addColumn<QString>("itemId"); // empty: a new item
    QTest::newRow("edit") << QStringLiteral("ai_18");
    QTest::newRow("create") << QString();
}

// The save goes through but neither the item nor the board can be read again: the board shows
// what was sent, and the save counts as saved, with nothing left to retry.
void ActionItemsModelTests::savedValuesShowWhenTheReadBackFails()
{
    QFETCH(QString, itemId);
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    const auto busy = [](const Request &, Reply &reply) {
        reply.error(503, QStringLiteral("busy"), QStringLiteral("Busy"));
    };
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items/:id"), busy);
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"), busy);
    if (itemId.isEmpty())
        board.openCreate(QString());
    else
        board.openItem(itemId);
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor);
    const QString meeting = editor->meetings()->keyAt(0);
    editor->selectMeeting(meeting);
    editor->setTitle(QStringLiteral("Book the offsite venue"));
    editor->setDescriptionText(QString());
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Label);
    editor->setLabelText(QStringLiteral("Facilities"));
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    QTRY_COMPARE(saved.count(), 1);
    QVERIFY(!editor->saveFailed());
    QCOMPARE(editor->error(), QString());
    QTRY_VERIFY(!board.editorOpen());
    QCOMPARE(board.unsavedEdits()->count(), 0);

    QString shownId = itemId;
    for (const ActionItem &item : board.items())
        if (item.text == QStringLiteral("Book the offsite venue"))
            shownId = item.id;
    QVERIFY(!shownId.isEmpty());
    const int row = board.rows()->rowOf(shownId);
    QVERIFY(row >= 0);
    const QModelIndex index = board.rows()->index(row);
    QCOMPARE(board.rows()->data(index, ActionItemBoardRows::TextRole).toString(),
             QStringLiteral("Book the offsite venue"));
    QCOMPARE(board.rows()->data(index, ActionItemBoardRows::AssigneeNameRole).toString(),
             QStringLiteral("Facilities"));
    QCOMPARE(board.rows()->data(index, ActionItemBoardRows::GroupIdRole).toString(), meeting);

    board.openItem(shownId);
    editor = openedEditor(board);
    QVERIFY(editor);
    QCOMPARE(editor->title(), QStringLiteral("Book the offsite venue"));
    QCOMPARE(editor->descriptionText(), QString());
    QCOMPARE(editor->assigneeMode(), ActionItemEditorModel::AssigneeMode::Label);
    QCOMPARE(editor->labelText(), QStringLiteral("Facilities"));
    QCOMPARE(editor->reviewId(), meeting);
}

void ActionItemsModelTests::failedSaveOutlivesTheEditorAndThePage()
{
    WindowFixture f;
    SaveKeeper *keeper = f.app->saveKeeper();
    auto refusing = std::make_shared<bool>(true);
    refuseEditsWhile(f, refusing);
    const QString original =
        stored(f, QStringLiteral("ai_18")).value(QStringLiteral("text")).toString();
    auto board = std::make_unique<ActionItemsPageModel>();
    board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_VERIFY(!board->loading());

    // The editor closes while its save runs; the refusal is listed, never shown as saved.
    board->openItem(QStringLiteral("ai_18"));
    ActionItemEditorModel *editor = openedEditor(*board);
    QVERIFY(editor);
    editor->setTitle(QStringLiteral("Size the offline work"));
    QSignalSpy saved(editor, &ActionItemEditorModel::saved);
    editor->save();
    board->closeEditor();
    QTRY_COMPARE(board->unsavedEdits()->count(), 1);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(board->unsavedEdits()->choices().first().title,
             QStringLiteral("Size the offline work"));
    QCOMPARE(board->unsavedEdits()->choices().first().detail, QStringLiteral("The item is locked"));
    // Discard drops it.
    board->discardUnsaved(board->unsavedEdits()->keyAt(0));
    QCOMPARE(board->unsavedEdits()->count(), 0);

    // Again, and now the page closes while the save runs: the program keeps it.
    board->openItem(QStringLiteral("ai_18"));
    editor = openedEditor(*board);
    QVERIFY(editor);
    editor->setTitle(QStringLiteral("Size the offline work"));
    editor->save();
    board.reset();
    QCOMPARE(keeper->count(), 1);
    QSignalSpy kept(keeper, &SaveKeeper::unsavedKept);
    QTRY_COMPARE(kept.count(), 1);
    QCOMPARE(stored(f, QStringLiteral("ai_18")).value(QStringLiteral("text")).toString(), original);

    // The next board of the same account and workspace shows it; Retry saves it.
    board = std::make_unique<ActionItemsPageModel>();
    board->setSaveKeeper(keeper);
    attach(*board, f);
    QTRY_COMPARE(board->unsavedEdits()->count(), 1);
    QCOMPARE(keeper->count(), 0);
    *refusing = false;
    board->retryUnsaved(board->unsavedEdits()->keyAt(0));
    QTRY_COMPARE(board->unsavedEdits()->count(), 0);
    QCOMPARE(stored(f, QStringLiteral("ai_18")).value(QStringLiteral("text")).toString(),
             QStringLiteral("Size the offline work"));
    QTRY_VERIFY(std::any_of(board->items().begin(), board->items().end(), [](const ActionItem &i) {
        return i.id == QStringLiteral("ai_18") && i.text == QStringLiteral("Size the offline work");
    }));
}

namespace {

// A board over these items alone (no service): meeting A newer than B, one item without a meeting.
ActionItem boardItem(const QString &id, const QString &status, const QString &meeting = {},
                     const QString &callAt = {}, const QString &text = {})
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("text"), text.isEmpty() ? "Task " + id : text},
                     {QStringLiteral("ownerText"), QStringLiteral("Dana")},
                     {QStringLiteral("createdAt"), QStringLiteral("2025-03-01T09:00:00Z")}};
    if (id.endsWith(u'1'))
        json.insert(QStringLiteral("assigneeLabel"), QStringLiteral("Ops"));
    if (!meeting.isEmpty())
        json.insert(QStringLiteral("review"),
                    QJsonObject{{QStringLiteral("id"), meeting},
                                {QStringLiteral("title"), "Meeting " + meeting},
                                {QStringLiteral("callAt"), callAt}});
    return ActionItem::fromJson(json);
}

const QString dayA = QStringLiteral("2025-03-10T10:00:00Z");
const QString dayB = QStringLiteral("2025-03-05T10:00:00Z");

QList<ActionItem> boardItems()
{
    return {boardItem("a1", "open", "A", dayA),
            boardItem("a2", "open", "A", dayA),
            boardItem("a3", "completed", "A", dayA),
            boardItem("b1", "open", "B", dayB),
            boardItem("b2", "dismissed", "B", dayB),
            boardItem("b3", "completed", "B", dayB),
            boardItem("n1", "open")};
}

void fill(ActionItemsPageModel &board, const QList<ActionItem> &items)
{
    for (qsizetype i = 0; i < items.size(); i += 2)
        board.applySplit(items.at(i), items.at(std::min(i + 1, items.size() - 1)));
}

// Every role of every row.
QList<QVariantList> shown(const ActionItemBoardRows *rows)
{
    QList<QVariantList> out;
    const QList<int> roles = rows->roleNames().keys();
    for (int r = 0; r < rows->rowCount(); ++r) {
        QVariantList row;
        for (int role : roles)
            row << rows->data(rows->index(r), role);
        out << row;
    }
    return out;
}

} // namespace

using BoardStep = std::function<void(ActionItemsPageModel &)>;
Q_DECLARE_METATYPE(BoardStep)

void ActionItemsModelTests::rowsChangeInPlace_data()
{
    QTest::addColumn<BoardStep>("before");
    QTest::addColumn<BoardStep>("change");
    // Whether the rows change in place: an item's change and a filter do (the rows that stay
    // keep their place in the view); the view, or a change that keeps no row, lays the list out
    // anew.
    QTest::addColumn<bool>("inPlace");
    const BoardStep nothing = [](ActionItemsPageModel &) {};
    const auto refresh = [](ActionItem item) {
        return BoardStep([item](ActionItemsPageModel &b) { b.applyRefresh(item); });
    };
    QTest::newRow("assignee filter on") << nothing << BoardStep([](ActionItemsPageModel &b) {
        b.setAssigneeFilter(QStringLiteral("label:Ops"));
    }) << true;
    QTest::newRow("status filter off")
        << BoardStep([](ActionItemsPageModel &b) { b.setStatusFilter(QStringLiteral("open")); })
        << BoardStep([](ActionItemsPageModel &b) { b.setStatusFilter(QString()); }) << true;
    QTest::newRow("one filter for another")
        << BoardStep([](ActionItemsPageModel &b) { b.setMeetingFilter(QStringLiteral("A")); })
        << BoardStep([](ActionItemsPageModel &b) { b.setMeetingFilter(QStringLiteral("B")); })
        << false;
    QTest::newRow("completed opens a section")
        << nothing << refresh(boardItem("a1", "completed", "A", dayA)) << true;
    QTest::newRow("last dismissed reopens")
        << nothing << refresh(boardItem("b2", "open", "B", dayB)) << true;
    QTest::newRow("text changes") << nothing
                                  << refresh(boardItem("a2", "open", "A", dayA, "Renamed")) << true;
    QTest::newRow("card moves up by its date")
        << nothing << refresh(boardItem("b1", "open", "B", QStringLiteral("2025-03-20T10:00:00Z")))
        << true;
    QTest::newRow("collapse") << nothing << BoardStep([](ActionItemsPageModel &b) {
        b.toggleCollapsed(QStringLiteral("A"));
    }) << true;
    QTest::newRow("flat view") << nothing << BoardStep([](ActionItemsPageModel &b) {
        b.setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    }) << false;
    QTest::newRow("flat completed moves down") << BoardStep([](ActionItemsPageModel &b) {
        b.setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    }) << refresh(boardItem("a1", "completed", "A", dayA))
                                               << true;
    QTest::newRow("everything filtered out") << nothing << BoardStep([](ActionItemsPageModel &b) {
        b.setOwnerFilter(QStringLiteral("Nobody"));
    }) << false;
}

// A change turns the rows into what a board arranged afresh shows, row by row.
void ActionItemsModelTests::rowsChangeInPlace()
{
    QFETCH(BoardStep, before);
    QFETCH(BoardStep, change);
    QFETCH(bool, inPlace);
    ActionItemsPageModel board;
    fill(board, boardItems());
    before(board);
    auto checker = TestSupport::checkListModel(board.rows());
    QSignalSpy resets(board.rows(), &QAbstractItemModel::modelReset);
    change(board);
    QCOMPARE(resets.count(), inPlace ? 0 : 1);

    ActionItemsPageModel fresh;
    fresh.setMeetingFilter(board.meetingFilter());
    fresh.setAssigneeFilter(board.assigneeFilter());
    fresh.setOwnerFilter(board.ownerFilter());
    fresh.setStatusFilter(board.statusFilter());
    fresh.setBoardView(board.boardView());
    for (const QString &group : board.collapsedGroups())
        fresh.toggleCollapsed(group);
    fill(fresh, board.items());
    QCOMPARE(entries(board.rows()), entries(fresh.rows()));
    QCOMPARE(shown(board.rows()), shown(fresh.rows()));
}

void ActionItemsModelTests::aStatusChangeMovesItsRow_data()
{
    QTest::addColumn<ActionItemsPageModel::BoardView>("view");
    QTest::newRow("by meeting") << ActionItemsPageModel::BoardView::ByMeeting;
    QTest::newRow("all tasks") << ActionItemsPageModel::BoardView::AllTasks;
}

// A completed item goes down among the completed ones as one moved row: the list view keeps the
// row it shows instead of making it again.
void ActionItemsModelTests::aStatusChangeMovesItsRow()
{
    QFETCH(ActionItemsPageModel::BoardView, view);
    ActionItemsPageModel board;
    board.setBoardView(view);
    fill(board, boardItems());
    auto checker = TestSupport::checkListModel(board.rows());
    QSignalSpy moved(board.rows(), &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(board.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(board.rows(), &QAbstractItemModel::rowsInserted);
    const int before = board.rows()->rowOf(QStringLiteral("a1"));
    board.applyRefresh(boardItem("a1", "completed", "A", dayA));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QVERIFY(board.rows()->rowOf(QStringLiteral("a1")) > before);
}

void ActionItemsModelTests::aRepeatedItemIdShowsOnce_data()
{
    QTest::addColumn<ActionItemsPageModel::BoardView>("view");
    QTest::addColumn<BoardStep>("change");
    const BoardStep complete = [](ActionItemsPageModel &b) {
        b.toggleItem(QStringLiteral("ai_y"));
    };
    const BoardStep reload = [](ActionItemsPageModel &b) { b.retry(); };
    const BoardStep collapse = [](ActionItemsPageModel &b) {
        b.toggleCollapsed(QStringLiteral("no-meeting"));
        b.toggleCollapsed(QStringLiteral("no-meeting"));
    };
    for (const auto view :
         {ActionItemsPageModel::BoardView::ByMeeting, ActionItemsPageModel::BoardView::AllTasks}) {
        const char *name =
            view == ActionItemsPageModel::BoardView::ByMeeting ? "by meeting, " : "all tasks, ";
        QTest::addRow("%sa status change", name) << view << complete;
        QTest::addRow("%sa reload", name) << view << reload;
        if (view == ActionItemsPageModel::BoardView::ByMeeting)
            QTest::addRow("%scollapsed and opened", name) << view << collapse;
    }
}

// A service that lists an item twice shows it once, as first listed, and the rows a view holds
// keep matching the board's through every later change.
void ActionItemsModelTests::aRepeatedItemIdShowsOnce()
{
    QFETCH(ActionItemsPageModel::BoardView, view);
    QFETCH(BoardStep, change);
    WindowFixture f;
    LocalService::Server *s = f.service.get();
    const auto task = [](const char *id, const char *text) {
        return QJsonObject{{"id", id}, {"text", text}, {"status", "open"}};
    };
    LocalService::put(*s, QStringLiteral("actionItems"), task("ai_y", "Send the notes"));
    LocalService::put(*s, QStringLiteral("actionItems"), task("ai_d", "Book the room"));
    s->override("GET", QStringLiteral("/team/:teamId/action-items"),
                [s](const Request &, Reply &reply) {
                    const auto item = [s](const QString &id) {
                        return *LocalService::find(*s, QStringLiteral("actionItems"),
                                                   QStringLiteral("id"), id);
                    };
                    QJsonObject again = item(QStringLiteral("ai_d"));
                    again.insert(QStringLiteral("text"), QStringLiteral("Book it again"));
                    reply.envelope(QJsonArray{item(QStringLiteral("ai_y")),
                                              item(QStringLiteral("ai_d")), again});
                });
    ActionItemsPageModel board;
    board.setBoardView(view);
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    QCOMPARE(board.items().size(), 2);
    const ActionItemBoardRows *rows = board.rows();
    QVERIFY(looks(rows).contains(QStringLiteral("T:ai_d Book the room")));
    QVERIFY(!looks(rows).join('\n').contains(QStringLiteral("again")));

    auto checker = TestSupport::checkListModel(board.rows());
    const ViewRows viewRows(rows);
    change(board);
    QTRY_VERIFY(!board.busy() && board.savingCount() == 0);
    QCOMPARE(board.error(), QString());
    QCOMPARE(viewRows.seen(), looks(rows));
    QCOMPARE(looks(rows).filter(QStringLiteral("T:ai_d")).size(), 1);
    // And once more: a view out of step only shows it on the next change.
    board.setStatusFilter(QStringLiteral("open"));
    QCOMPARE(viewRows.seen(), looks(rows));
}

// A board of hundreds of items (arranged away from the window) shows them as a small one does:
// one per id as first listed, open before completed before dismissed and each by its order, the
// meetings' titles and speakers on their cards; a reload keeps that.
void ActionItemsModelTests::aFloodedBoardIsArrangedAsAnyOther()
{
    WindowFixture f;
    const QStringList statuses{QStringLiteral("dismissed"), QStringLiteral("completed"),
                               QStringLiteral("open")};
    QJsonArray listed;
    for (int i = 0; i < 600; ++i) {
        QJsonObject item{{"id", QStringLiteral("ai_f%1").arg(i)},
                         {"text", QStringLiteral("Task %1").arg(i)},
                         {"status", statuses.at(i % 3)},
                         {"sortOrder", 1000 - i}};
        if (i % 2 == 0)
            item.insert(QStringLiteral("review"),
                        QJsonObject{{"id", "rv_08"}, {"title", "Support triage"}});
        listed.append(item);
    }
    listed.append(QJsonObject{{"id", "ai_f5"}, {"text", "Listed again"}, {"status", "open"}});
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                        [listed](const Request &, Reply &reply) { reply.envelope(listed); });
    ActionItemsPageModel board;
    auto checker = TestSupport::checkListModel(board.rows());
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    const auto inOrder = [&board] {
        const QList<ActionItem> &items = board.items();
        for (qsizetype i = 1; i < items.size(); ++i) {
            const int before = ActionItemsRules::statusRank(items.at(i - 1).status);
            const int after = ActionItemsRules::statusRank(items.at(i).status);
            if (before > after ||
                (before == after && *items.at(i - 1).sortOrder > *items.at(i).sortOrder))
                return false;
        }
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(board.items().size(), 600);
        QVERIFY(inOrder());
        QCOMPARE(board.items().first().id, QStringLiteral("ai_f599")); // open, least order
        const auto repeated =
            std::find_if(board.items().cbegin(), board.items().cend(),
                         [](const ActionItem &item) { return item.id == QLatin1String("ai_f5"); });
        QVERIFY(repeated != board.items().cend());
        QCOMPARE(repeated->text, QStringLiteral("Task 5"));
        board.setMeetingFilter(QStringLiteral("rv_08"));
        QCOMPARE(board.meetingFilterLabel(), QStringLiteral("Support triage"));
        QCOMPARE(entries(board.rows()).first(), QStringLiteral("G:rv_08"));
        QVERIFY(!board.rows()
                     ->data(board.rows()->index(0), ActionItemBoardRows::SpeakersRole)
                     .value<QList<Kit::StackAvatar>>()
                     .isEmpty());
        board.setMeetingFilter(QString());
        // Loaded again: the same board.
        board.retry();
        QTRY_VERIFY(!board.busy());
    }
}

void ActionItemsModelTests::repeatedRowsStayInStepWithTheView_data()
{
    // Items as "id:text", in the order shown, before and after.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a row moves past the pair")
        << QStringList{"y:Send", "d:Book", "d:Again"} << QStringList{"d:Book", "d:Again", "y:Send"};
    QTest::newRow("one of the pair goes")
        << QStringList{"d:Book", "y:Send", "d:Again"} << QStringList{"y:Send", "d:Book"};
    QTest::newRow("a pair comes") << QStringList{"d:Book", "y:Send"}
                                  << QStringList{"d:Book", "y:Send", "d:Again"};
    QTest::newRow("the pair changes")
        << QStringList{"d:Book", "d:Again", "y:Send"} << QStringList{"d:Again", "d:Book", "y:Send"};
}

// Rows told two items of one id keep a view in step with them, whichever way they change.
void ActionItemsModelTests::repeatedRowsStayInStepWithTheView()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const auto show = [](ActionItemBoardRows &rows, const QStringList &listed) {
        QList<ActionItem> items;
        for (const QString &one : listed)
            items << boardItem(one.section(':', 0, 0), QStringLiteral("open"));
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i].text = listed.at(i).section(':', 1);
        QList<const ActionItem *> visible;
        for (const ActionItem &item : std::as_const(items))
            visible << &item;
        rows.showFlat(visible, items);
    };
    ActionItemBoardRows rows;
    show(rows, before);
    auto checker = TestSupport::checkListModel(&rows);
    const ViewRows viewRows(&rows);
    show(rows, after);
    QCOMPARE(viewRows.seen(), looks(&rows));
    QCOMPARE(rows.rowCount(), int(after.size()) + 1); // and "New Task"
}

void ActionItemsModelTests::contactSearchKeepsOnlyTheNewestQuery()
{
    WindowFixture f;
    QStringList queries;
    f.service->setObserver([&](const Request &request) {
        if (request.path.endsWith(QStringLiteral("/contacts/search")))
            queries << request.query.queryItemValue(QStringLiteral("q"));
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openCreate(QString());
    ActionItemEditorModel *editor = openedEditor(board);
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Contact);
    // A burst of typing sends one request, for the last text.
    editor->setContactQuery(QStringLiteral("p"));
    QVERIFY(editor->searching());
    editor->setContactQuery(QStringLiteral("pri"));
    QTRY_VERIFY(!editor->searching());
    QCOMPARE(queries, QStringList{QStringLiteral("pri")});
    QVERIFY(editor->contactResults()->count() >= 1);
    QCOMPARE(editor->contactResults()->choices().first().title, QStringLiteral("Priya Nair"));
    // A blank query stops at once: no spinner left, no results.
    editor->setContactQuery(QStringLiteral("tom"));
    editor->setContactQuery(QStringLiteral("  "));
    QVERIFY(!editor->searching());
    QCOMPARE(editor->contactResults()->count(), 0);
    QTest::qWait(300);
    QCOMPARE(queries.size(), 1);
    QVERIFY(!editor->noContactsFound());
    // Picking a result chooses it and empties the search.
    editor->setContactQuery(QStringLiteral("priya"));
    QTRY_VERIFY(editor->contactResults()->count() >= 1);
    editor->pickContact(QStringLiteral("ct_priya"));
    QCOMPARE(editor->selectedContactName(), QStringLiteral("Priya Nair"));
    QCOMPARE(editor->contactQuery(), QString());
    QCOMPARE(editor->contactResults()->count(), 0);
    editor->setContactQuery(QStringLiteral("zzzz-nobody"));
    QTRY_VERIFY(!editor->searching());
    QVERIFY(!editor->noContactsFound()); // a contact is chosen
    editor->clearContact();
    QVERIFY(editor->noContactsFound());
}

void ActionItemsModelTests::aFailedContactSearchLooksEmpty_data()
{
    QTest::addColumn<int>("status"); // the service's refusal; 0: no workspace, so no request
    QTest::newRow("service error") << 500;
    QTest::newRow("authorization failure") << 403;
    QTest::newRow("no workspace") << 0;
}

// A search that fails, a refused one included, reads as one that found nobody: no results, no
// progress row, "No contacts found.", no message and no sign-out. Without a workspace nothing is
// asked.
void ActionItemsModelTests::aFailedContactSearchLooksEmpty()
{
    QFETCH(int, status);
    WindowFixture f;
    int searches = 0;
    f.service->setObserver([&](const Request &request) {
        if (request.path.endsWith(QStringLiteral("/contacts/search")))
            ++searches;
    });
    f.service->override("GET", QStringLiteral("/team/:teamId/contacts/search"),
                        [status](const LocalService::Request &, LocalService::Reply &reply) {
                            reply.error(status, QStringLiteral("refused"),
                                        QStringLiteral("Not for you"));
                        });
    QTRY_VERIFY(f.auth()->isSignedIn());
    ActionItemEditorModel editor(f.app->api(), status ? f.auth() : nullptr, nullptr, std::nullopt,
                                 QString());
    editor.setAssigneeMode(ActionItemEditorModel::AssigneeMode::Contact);
    editor.setContactQuery(QStringLiteral("priya"));
    QVERIFY(editor.searching());
    QTRY_VERIFY(!editor.searching());
    QCOMPARE(editor.contactResults()->count(), 0);
    QVERIFY(editor.noContactsFound());
    QCOMPARE(searches, status ? 1 : 0);
    // The session stays: the refusal was the search's, not the session's.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.app->api()->session()), 60000);
    QVERIFY(f.auth()->isSignedIn());
}

void ActionItemsModelTests::evidenceSplitsIntoANewItem()
{
    WindowFixture f;
    QList<QByteArray> splits;
    f.service->setObserver([&](const Request &request) {
        if (request.path.endsWith(QStringLiteral("/split")))
            splits << request.body;
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openItem(QStringLiteral("ai_03"));
    ActionItemEditorModel *editor = openedEditor(board);
    ActionItemEvidenceModel *evidence = editor->evidence();
    QVERIFY(evidence);
    QTRY_VERIFY(!evidence->loading() && evidence->hasPage());
    QVERIFY(evidence->canSplit());
    QVERIFY(evidence->splitOffered());
    QCOMPARE(evidence->disabledReason(), QStringLiteral("Select evidence to move."));
    const QList<ActionEvidenceItem> page = evidence->page()->items;
    QVERIFY(page.size() >= 2);
    // Ticking every active piece is refused; one less may go.
    for (const ActionEvidenceItem &e : page)
        evidence->toggleSelection(e.candidateId);
    QCOMPARE(evidence->disabledReason(),
             QStringLiteral("At least one active evidence item must remain."));
    QCOMPARE(evidence->remainingCount(), 0);
    evidence->toggleSelection(page.first().candidateId);
    QCOMPARE(evidence->disabledReason(), QString());
    evidence->openConfirmation();
    QVERIFY(evidence->showingConfirmation());
    editor->setTitle(QStringLiteral("Typed, not saved"));
    QSignalSpy split(editor, &ActionItemEditorModel::splitApplied);
    evidence->submit();
    QVERIFY(evidence->submitting());
    QTRY_COMPARE(split.count(), 1);
    QCOMPARE(splits.size(), 1);
    QVERIFY(!evidence->showingConfirmation());
    QCOMPARE(evidence->selectedCount(), 0);
    QVERIFY(!evidence->submitting());
    // The board holds both items, and the editor stays on the source with what was typed.
    QCOMPARE(board.items().size(), 25);
    QVERIFY(board.editorOpen());
    QCOMPARE(board.editor(), editor);
    QCOMPARE(editor->itemId(), QStringLiteral("ai_03"));
    QCOMPARE(editor->title(), QStringLiteral("Typed, not saved"));
    QCOMPARE(evidence->page()->items.size(), 1);
}

void ActionItemsModelTests::splitDoneEvenWhenTheReadBackFails_data()
{
    QTest::addColumn<QString>("route"); // the read after the split that fails
    QTest::newRow("an item") << QStringLiteral("/team/:teamId/action-items/:id");
    QTest::newRow("the evidence") << QStringLiteral("/team/:teamId/action-items/:id/evidence");
}

void ActionItemsModelTests::splitDoneEvenWhenTheReadBackFails()
{
    QFETCH(QString, route);
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openItem(QStringLiteral("ai_03"));
    ActionItemEditorModel *editor = openedEditor(board);
    ActionItemEvidenceModel *evidence = editor->evidence();
    QTRY_VERIFY(!evidence->loading() && evidence->hasPage());
    const qsizetype before = evidence->page()->items.size();
    evidence->toggleSelection(evidence->page()->items.last().candidateId);
    evidence->openConfirmation();
    // The split goes through; reading it back fails. The reload that follows reads again.
    f.service->override("GET", route, [](const Request &, Reply &reply) {
        reply.error(500, QStringLiteral("boom"), QStringLiteral("Down"));
    });
    connect(evidence, &ActionItemEvidenceModel::splitDone, this,
            [&f, route] { f.service->dropOverride("GET", route); });
    QSignalSpy done(editor, &ActionItemEditorModel::splitReported);
    QSignalSpy split(editor, &ActionItemEditorModel::splitApplied);
    evidence->submit();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(split.count(), 0);
    // Reported as done: nothing to resend, the confirmation closed, no error; the board reloads.
    QVERIFY(!evidence->showingConfirmation());
    QVERIFY(!evidence->submitting());
    QCOMPARE(evidence->selectedCount(), 0);
    QVERIFY(!evidence->attempt());
    QCOMPARE(evidence->error(), QString());
    QTRY_COMPARE(board.items().size(), 25);
    QTRY_VERIFY(!evidence->loading());
    QCOMPARE(evidence->page()->items.size(), before - 1);
}

void ActionItemsModelTests::staleSplitReloadsAndAsksForReview()
{
    WindowFixture f;
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openItem(QStringLiteral("ai_03"));
    ActionItemEditorModel *editor = openedEditor(board);
    ActionItemEvidenceModel *evidence = editor->evidence();
    QTRY_VERIFY(!evidence->loading() && evidence->hasPage());
    const QString picked = evidence->page()->items.last().candidateId;
    evidence->toggleSelection(picked);
    evidence->openConfirmation();
    int refusals = 0;
    QList<QByteArray> bodies;
    f.service->override("POST", QStringLiteral("/team/:teamId/action-items/:id/split"),
                        [&](const Request &request, Reply &reply) {
                            ++refusals;
                            bodies << request.body;
                            reply.error(409, QStringLiteral("boom"), QStringLiteral("Try later"));
                        });
    // Any other refusal keeps the attempt: the same key goes again.
    evidence->submit();
    QTRY_VERIFY(!evidence->submitting());
    evidence->submit();
    QTRY_COMPARE(refusals, 2);
    QTRY_VERIFY(!evidence->submitting());
    QCOMPARE(bodies.at(0), bodies.at(1));
    QCOMPARE(evidence->error(), QStringLiteral("Try later"));
    QVERIFY(evidence->showingConfirmation());

    f.service->override("POST", QStringLiteral("/team/:teamId/action-items/:id/split"),
                        [](const Request &, Reply &reply) {
                            reply.error(409, QStringLiteral("action_evidence_stale"),
                                        QStringLiteral("The evidence changed"));
                        });
    QSignalSpy refreshed(editor, &ActionItemEditorModel::sourceRefreshed);
    evidence->submit();
    QTRY_COMPARE(refreshed.count(), 1);
    QCOMPARE(evidence->error(),
             QStringLiteral("Evidence changed. Review the remaining selection and try again."));
    QVERIFY(evidence->selectedIds().contains(picked));
    QVERIFY(!evidence->attempt());
    QCOMPARE(editor->itemId(), QStringLiteral("ai_03"));
}

void ActionItemsModelTests::evidenceOfAnItemNoLongerShownIsDropped()
{
    WindowFixture f;
    // ai_01's evidence answers late; by then ai_03 is shown.
    answerEvidence(f, [](const Request &request) {
        return request.param(QStringLiteral("id")) == "ai_01" ? QStringLiteral("late")
                                                              : QStringLiteral("now");
    });
    TestSupport::SessionAnswers answers(f.app->api()->session());
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openItem(QStringLiteral("ai_01"));
    ActionItemEditorModel *editor = openedEditor(board);
    ActionItemEvidenceModel *evidence = editor->evidence();
    ActionItem other;
    for (const ActionItem &item : board.items())
        if (item.id == QLatin1String("ai_03"))
            other = item;
    // Within the editor of ai_01 the section turns to ai_03 (as a reused section would).
    evidence->setItem(other);
    QTRY_VERIFY(evidence->hasPage() && !evidence->loading());
    QCOMPARE(evidence->page()->items.first().text, QStringLiteral("now"));
    QTRY_VERIFY_WITH_TIMEOUT(
        answers.count(QStringLiteral("/team/tm_lumen/action-items/ai_01/evidence")) >= 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(evidence->page()->items.first().text, QStringLiteral("now"));
}

void ActionItemsModelTests::aReloadFreesTheHistoryAndMoreButtons()
{
    WindowFixture f;
    // The history answers late; the active page at once.
    answerEvidence(f, [](const Request &request) {
        return request.query.queryItemValue(QStringLiteral("include_history")) == "true"
                   ? QStringLiteral("late")
                   : QStringLiteral("active");
    });
    TestSupport::SessionAnswers answers(f.app->api()->session());
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openItem(QStringLiteral("ai_03"));
    ActionItemEditorModel *editor = openedEditor(board);
    ActionItemEvidenceModel *evidence = editor->evidence();
    QTRY_VERIFY(!evidence->loading() && evidence->hasPage());
    evidence->toggleHistory();
    QVERIFY(evidence->loadingMore());
    // A reload while the history is on its way drops it: "Show history" works again.
    evidence->load();
    QTRY_VERIFY(!evidence->loading());
    QVERIFY(!evidence->loadingMore());
    QTRY_VERIFY_WITH_TIMEOUT(
        answers.count(QStringLiteral("/team/tm_lumen/action-items/ai_03/evidence")) >= 3, 10000);
    QCoreApplication::processEvents();
    QVERIFY(!evidence->loadingMore());
    QVERIFY(!evidence->showingHistory());
    QCOMPARE(evidence->page()->items.first().text, QStringLiteral("active"));
}

// A workspace switch empties the board before the new workspace answers, keeps the filters and
// the item link, and drops the old workspace's answer when it comes late.
void ActionItemsModelTests::aTeamSwitchEmptiesAndReloadsTheBoard()
{
    WindowFixture f;
    TestSupport::SessionAnswers answers(f.app->api()->session());
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    QVERIFY(board.items().size() > 1);
    board.setStatusFilter(QStringLiteral("open"));
    // From now on each workspace answers with one item of its own, late: tm_lumen's after the
    // switch, tm_side's after that.
    f.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                        [](const Request &request, Reply &reply) {
                            const QString teamId = request.param(QStringLiteral("teamId"));
                            const QJsonArray items{QJsonObject{{"id", "ai_" + teamId},
                                                               {"text", "Task of " + teamId},
                                                               {"status", "open"}}};
                            if (teamId == QLatin1String("tm_lumen"))
                                reply.after(400, [items](Reply later) { later.envelope(items); });
                            else
                                reply.envelope(items);
                        });
    board.retry();
    f.app->navigator()->setActionItemsSelectedItemId(QStringLiteral("ai_tm_side"));
    // (Once the workspace list holds it.)
    const auto switched = [&] {
        f.auth()->selectTeam(QStringLiteral("tm_side"));
        return f.auth()->activeTeamId() == std::optional<QString>(QStringLiteral("tm_side"));
    };
    QTRY_VERIFY(switched());
    QVERIFY(board.items().isEmpty());
    QVERIFY(board.loading());
    // The old workspace's answer neither shows nor takes the link meant for the new one.
    QTRY_VERIFY_WITH_TIMEOUT(answers.count(QStringLiteral("/team/tm_lumen/action-items")) >= 2,
                             10000);
    QCoreApplication::processEvents();
    QVERIFY2(board.items().isEmpty() || board.items().first().id == QLatin1String("ai_tm_side"),
             qPrintable(board.items().first().id));
    if (board.items().isEmpty())
        QCOMPARE(f.app->navigator()->actionItemsSelectedItemId(), QStringLiteral("ai_tm_side"));
    QTRY_COMPARE(board.items().size(), 1);
    QCOMPARE(board.items().first().id, QStringLiteral("ai_tm_side"));
    QCOMPARE(board.statusFilter(), QStringLiteral("open"));
    QVERIFY(board.editorOpen());
    QCOMPARE(board.editor()->itemId(), QStringLiteral("ai_tm_side"));
    QVERIFY(!board.loading());
}

// The old workspace's load or status change failing after a switch says nothing on the new
// workspace's board.
void ActionItemsModelTests::aFailureAfterATeamSwitchIsDropped()
{
    WindowFixture f;
    TestSupport::SessionAnswers answers(f.app->api()->session());
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading() && !board.items().isEmpty());
    f.service->override(
        "PATCH", QStringLiteral("/team/:teamId/action-items"), [](const Request &, Reply &reply) {
            reply.after(400, [](Reply later) {
                later.error(409, QStringLiteral("locked"), QStringLiteral("Locked"));
            });
        });
    board.toggleItem(QStringLiteral("ai_10"));
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/action-items"),
        [](const Request &request, Reply &reply) {
            const QString teamId = request.param(QStringLiteral("teamId"));
            if (teamId == QLatin1String("tm_lumen")) {
                reply.after(400, [](Reply later) {
                    later.error(500, QStringLiteral("down"), QStringLiteral("Resting"));
                });
                return;
            }
            reply.envelope(QJsonArray{QJsonObject{
                {"id", "ai_" + teamId}, {"text", "Task of " + teamId}, {"status", "open"}}});
        });
    board.retry();
    const auto switched = [&] {
        f.auth()->selectTeam(QStringLiteral("tm_side"));
        return f.auth()->activeTeamId() == std::optional<QString>(QStringLiteral("tm_side"));
    };
    QTRY_VERIFY(switched());
    QTRY_COMPARE(board.items().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(answers.count(QStringLiteral("/team/tm_lumen/action-items")) >= 2,
                             10000);
    QTRY_COMPARE(board.savingCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(board.error(), QString());
    QVERIFY(!board.loading());
    QCOMPARE(board.items().first().id, QStringLiteral("ai_tm_side"));
}

void ActionItemsModelTests::anUnmatchedMemberSendsNothing_data()
{
    QTest::addColumn<int>("status"); // the contact search's answer: 200 with no match, or refused
    QTest::newRow("no contact matches") << 200;
    QTest::newRow("contact search fails") << 503;
}

// A member who matches no contact is not saved as someone else: the editor says so and sends
// neither a create nor an edit.
void ActionItemsModelTests::anUnmatchedMemberSendsNothing()
{
    QFETCH(int, status);
    WindowFixture f;
    int writes = 0;
    f.service->setObserver([&](const Request &request) {
        if ((request.method == "POST" || request.method == "PATCH") &&
            request.path.contains(QStringLiteral("/action-items")))
            ++writes;
    });
    ActionItemsPageModel board;
    attach(board, f);
    QTRY_VERIFY(!board.loading());
    board.openCreate(QStringLiteral("rv_09"));
    ActionItemEditorModel *editor = openedEditor(board);
    QVERIFY(editor);
    editor->setTitle(QStringLiteral("Book the venue"));
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Member);
    editor->selectMember(QStringLiteral("u_ben"));
    f.service->override("GET", QStringLiteral("/team/:teamId/contacts/search"),
                        [status](const Request &, Reply &reply) {
                            if (status == 200)
                                reply.envelope(QJsonArray{});
                            else
                                reply.error(status, QStringLiteral("down"), QStringLiteral("Down"));
                        });
    editor->save();
    QVERIFY(editor->saving());
    QTRY_VERIFY(!editor->saving());
    QCOMPARE(editor->error(),
             QStringLiteral("Could not resolve a contact for the selected team member"));
    QCOMPARE(writes, 0);
    QVERIFY(board.editorOpen());
}
