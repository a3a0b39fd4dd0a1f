#include "AskDockFixture.h"
#include "AskTests.h"

#include "Features/Ask/AskChatModel.h"
#include "Features/Ask/AskComposerController.h"
#include "Features/Ask/AskContextModel.h"
#include "Features/Ask/AskSessionsModel.h"
#include "Features/Ask/AskSlackShareModel.h"
#include "Features/Ask/AskTurnsModel.h"
#include "RoundTrip.h"
#include "UnnamedButtons.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using TestSupport::QmlHarness;

namespace {

void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = QmlHarness::find(root, name);
    return item && item->isVisible();
}

// A turn whose answer carries an action-items card.
AskTurn cardTurn(const QString &id)
{
    AskTurn t;
    t.id = id;
    t.question = u"What is left from the sync?"_s;
    t.answer = u"Two items."_s;
    AssistantAskCardActionItem open{u"ai_open"_s, u"Fix the two small-screen layout bugs"_s,
                                    u"open"_s,    u"Ben Ito"_s,
                                    {},           {},
                                    {},           {}};
    AssistantAskCardActionItem done{
        u"ai_done"_s, u"Send the pricing note"_s, u"completed"_s, {}, {}, {}, {}, {}};
    t.cards = {AssistantAskCard{u"action_items"_s, QList{open, done}, {}, {}, {}}};
    return t;
}

} // namespace

void AskDockTests::meetingCommandTypedKeyByKey()
{
    // Typed key by key, "/meeting" opens the chooser and what follows it becomes the chooser's
    // search, keystroke after keystroke, while the keyboard stays in the composer.
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QQuickItem *picker = QmlHarness::find(view, u"askScopePicker"_s);
    QQuickItem *search = QmlHarness::find(view, u"askScopeSearch"_s);
    QVERIFY(composer && field && picker && search);
    field->forceActiveFocus();
    type(window, u"/meeting standup"_s);
    QCOMPARE(composer->text(), u"/meeting standup"_s);
    QVERIFY(picker->isVisible());
    QCOMPARE(shown.dock.pickerQuery(), u"standup"_s);
    type(window, u" sync"_s);
    QCOMPARE(composer->text(), u"/meeting standup sync"_s);
    QCOMPARE(shown.dock.pickerQuery(), u"standup sync"_s);
    QCOMPARE(search->property("text").toString(), u"standup sync"_s);
    QVERIFY(field->hasActiveFocus());
    // A choice ends the command: the composer is emptied and has the keyboard.
    QmlHarness::click(QmlHarness::find(picker, u"askScopeWorkspace"_s));
    QTRY_VERIFY(!picker->isVisible());
    QCOMPARE(composer->text(), QString());
    QVERIFY(field->hasActiveFocus());

    // The pill opens the chooser with the keyboard in its search.
    QmlHarness::click(QmlHarness::find(view, u"askScopePill"_s));
    QTRY_VERIFY(picker->isVisible());
    QTRY_VERIFY(search->hasActiveFocus());
    // The dock's own late hand-over of the keyboard to the composer leaves an open chooser alone.
    QObject *focusTimer = view->findChild<QObject *>(u"askFocusTimer"_s);
    QVERIFY(focusTimer);
    QMetaObject::invokeMethod(focusTimer, "triggered");
    QVERIFY(search->hasActiveFocus());
    type(window, u"we"_s);
    QCOMPARE(shown.dock.pickerQuery(), u"we"_s);
    QCOMPARE(composer->text(), QString());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::banners_data()
{
    // The chat's scope, the page's meeting ("id|status"), a scope the chat moves to afterwards,
    // and which banners show. The service calls the workspace and weekly-product-sync-0224 live;
    // the context of design-review-settings fails.
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("moveTo");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("offer");
    const QString liveMeeting = u"weekly-product-sync-0224"_s;
    QTest::newRow("whole workspace, live context: no live banner")
        << QString() << QString() << QString() << false << false;
    QTest::newRow("whole workspace, the page's meeting in a call: the offer only")
        << QString() << u"eng-standup-0303|in_call"_s << QString() << false << true;
    QTest::newRow("a live scope") << liveMeeting << QString() << QString() << true << false;
    QTest::newRow("a live scope and another meeting on the page: both")
        << liveMeeting << u"eng-standup-0303|ready"_s << QString() << true << true;
    QTest::newRow("the page's meeting is the scope and in a call")
        << u"eng-standup-0303"_s << u"eng-standup-0303|in_call"_s << QString() << true << false;
    QTest::newRow("the page's meeting is the scope, not in a call")
        << u"eng-standup-0303"_s << u"eng-standup-0303|ready"_s << QString() << false << false;
    QTest::newRow("moved from a live meeting to one that is not")
        << liveMeeting << QString() << u"eng-standup-0303"_s << false << false;
    QTest::newRow("moved from a live meeting to one whose context fails")
        << liveMeeting << QString() << u"design-review-settings"_s << false << false;
}

void AskDockTests::banners()
{
    QFETCH(QString, scope);
    QFETCH(QString, page);
    QFETCH(QString, moveTo);
    QFETCH(bool, live);
    QFETCH(bool, offer);
    WindowFixture fixture;
    QStringList asked;
    fixture.service->override(
        "GET", kContext,
        [&asked](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString meeting = request.query.queryItemValue(u"meetingId"_s);
            asked << meeting;
            if (meeting == u"design-review-settings"_s) {
                reply.error(500, u"internal"_s, u"Context is down."_s);
                return;
            }
            reply.envelope(QJsonObject{
                {u"chips"_s, QJsonArray{}},
                {u"live"_s, meeting.isEmpty() || meeting == u"weekly-product-sync-0224"_s}});
        });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskDockModel &dock = shown.dock;
    // Waits for the context of `meeting` (empty: the workspace) to have come in.
    auto contextOf = [&](const QString &meeting) {
        return QTest::qWaitFor([&] { return asked.contains(meeting); }) &&
               TestSupport::roundTrip(*fixture.app->api());
    };
    QVERIFY(contextOf(QString()));
    if (!page.isEmpty()) {
        const QStringList parts = page.split(u'|');
        dock.setPageMeeting(AskPageMeeting{parts[0], u"The page's meeting"_s, parts[1], {}});
    }
    if (!scope.isEmpty()) {
        dock.chooseScope(scope);
        QVERIFY(contextOf(scope));
    }
    if (!moveTo.isEmpty()) {
        QTRY_VERIFY(isShown(view, u"askLiveBanner"_s));
        dock.chooseScope(moveTo);
        QVERIFY(!isShown(view, u"askLiveBanner"_s));
        QVERIFY(contextOf(moveTo));
    }
    QCOMPARE(isShown(view, u"askLiveBanner"_s), live);
    QCOMPARE(isShown(view, u"askOfferBanner"_s), offer);
    if (live) {
        // 6 above and below its line.
        QQuickItem *line = QmlHarness::find(view, u"askLiveText"_s);
        QCOMPARE(QmlHarness::find(view, u"askLiveBanner"_s)->height(), line->height() + 12);
    }
    if (live)
        QVERIFY(QmlHarness::find(view, u"askLiveText"_s)
                    ->property("text")
                    .toString()
                    .endsWith(dock.scopeTitle() + u" is being recorded"_s));
    if (offer) {
        // "Ask about it", clicked anywhere in its padding: a new chat about the page's meeting,
        // the keyboard in the composer.
        dock.chat()->turns()->setTurns({cardTurn(u"T1"_s)});
        QQuickItem *accept = QmlHarness::find(view, u"askOfferAccept"_s);
        QVERIFY(QmlHarness::laidOut(view->window()));
        QmlHarness::click(accept, QPointF(2, 2));
        QCOMPARE(dock.scopeId(), page.section(u'|', 0, 0));
        QVERIFY(!isShown(view, u"askOfferBanner"_s));
        QCOMPARE(dock.chat()->turns()->rowCount(), 0);
        QTRY_VERIFY(QmlHarness::find(view, u"askComposer"_s)->hasActiveFocus());
    }
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

// The offer reads "You’re looking at ", the page's title and "." whatever the title ends with,
// on one line: a title's line break or its length never makes the line taller.
void AskDockTests::offerBannerReadsOneLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("plain") << u"Q3 planning"_s << false;
    QTest::newRow("its own punctuation") << u"Ready to ship?"_s << false;
    QTest::newRow("line break") << u"Roadmap\nreview"_s << true;
    QTest::newRow("long") << u"Quarterly business review "_s.repeated(8) << true;
}

void AskDockTests::offerBannerReadsOneLine()
{
    QFETCH(QString, title);
    QFETCH(bool, cut);
    WindowFixture fixture;
    DockView view(fixture);
    QVERIFY(view.view);
    view.dock.setPageMeeting(AskPageMeeting{u"eng-standup-0303"_s, title, u"ready"_s, {}});
    QTRY_VERIFY(isShown(view.view, u"askOfferBanner"_s));
    QVERIFY(QmlHarness::laidOut(view.view->window()));
    const auto text = [&view](const QString &name) {
        return QmlHarness::find(view.view, name)->property("text").toString();
    };
    QCOMPARE(text(u"askOfferLead"_s) + text(u"askOfferTitle"_s) + text(u"askOfferEnd"_s),
             u"You\u2019re looking at "_s + title + u"."_s);
    QQuickItem *shownTitle = QmlHarness::find(view.view, u"askOfferTitle"_s);
    QCOMPARE(shownTitle->property("truncated").toBool(), cut);
    QCOMPARE(shownTitle->height(), QmlHarness::find(view.view, u"askOfferLead"_s)->height());
    QVERIFY2(view.qml.warnings().isEmpty(), qPrintable(view.qml.warnings().join(u'\n')));
}

void AskDockTests::reassignAndShare()
{
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskDockModel &dock = shown.dock;
    QQuickWindow *window = view->window();
    QTRY_VERIFY(dock.slackConnected());
    dock.chat()->turns()->setTurns({cardTurn(u"T1"_s), cardTurn(u"T2"_s)});
    QVERIFY(QmlHarness::laidOut(window));
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QVERIFY(composer && field);

    // "Reassign" writes the request for the item's wording into the composer, the caret at its
    // end and the keyboard in it, even from a selection in a question; nothing is sent.
    type(window, u"draft"_s);
    QmlHarness::find(view, u"askQuestion"_s)->forceActiveFocus();
    QQuickItem *row = QmlHarness::find(view, u"cardItem-ai_open"_s);
    QVERIFY(row);
    QmlHarness::click(QmlHarness::find(row, u"cardItemReassign"_s));
    const QString request = u"Reassign \"Fix the two small-screen layout bugs\" to "_s;
    QCOMPARE(composer->text(), request);
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(field->property("cursorPosition").toInt(), request.size());
    QCOMPARE(dock.chat()->turns()->rowCount(), 2);

    // Share opens its turn's panel; pressed again it closes it; share on another turn moves the
    // panel there (the keyboard presses them: a pointer's click outside an open panel only
    // closes it).
    auto sharedTurn = [view]() -> QString {
        QQuickItem *panel = QmlHarness::find(view, u"askSharePanel"_s);
        return panel ? panel->property("turnId").toString() : QString();
    };
    QQuickItem *first = QmlHarness::find(view, u"share-T1"_s);
    QQuickItem *second = QmlHarness::find(view, u"share-T2"_s);
    QVERIFY(first && second);
    QmlHarness::click(first);
    QTRY_COMPARE(sharedTurn(), u"T1"_s);
    first->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(sharedTurn(), QString());
    QmlHarness::click(first);
    QTRY_COMPARE(sharedTurn(), u"T1"_s);
    // What was typed for the first turn does not follow the panel to the second.
    QQuickItem *filter =
        QmlHarness::find(QmlHarness::find(view, u"askSharePanel"_s), u"slackFilter"_s);
    filter->forceActiveFocus();
    type(window, u"zz"_s);
    QCOMPARE(filter->property("text").toString(), u"zz"_s);
    second->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(sharedTurn(), u"T2"_s);
    QQuickItem *moved = QmlHarness::find(view, u"askSharePanel"_s);
    QCOMPARE(QmlHarness::find(moved, u"slackFilter"_s)->property("text").toString(), QString());
    QCOMPARE(moved->property("share").value<AskSlackShareModel *>()->filter(), QString());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::actionItemStatus()
{
    // Complete sends "completed", Reopen "open"; a refused change says so under its item until
    // the next change starts.
    WindowFixture fixture;
    QStringList sent;
    fixture.service->override(
        "PATCH", u"/team/:teamId/action-items"_s,
        [&sent](const LocalService::Request &request, LocalService::Reply &reply) {
            const QJsonObject item = request.json()[u"items"_s][0].toObject();
            sent << item[u"id"_s].toString() + u' ' + item[u"status"_s].toString();
            if (sent.size() == 1)
                reply.error(403, u"forbidden"_s, u"Not yours."_s);
            else
                reply.json(QJsonObject{{u"success"_s, true}});
        });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    shown.dock.chat()->turns()->setTurns({cardTurn(u"T1"_s)});
    QVERIFY(QmlHarness::laidOut(view->window()));
    // An item's rows are made anew when its card changes: each look finds them again.
    auto part = [view](const QString &item, const QString &name) -> QQuickItem * {
        QQuickItem *row = QmlHarness::find(view, u"cardItem-"_s + item);
        return row ? QmlHarness::find(row, name) : nullptr;
    };
    auto text = [&](const QString &item, const QString &name) {
        QQuickItem *found = part(item, name);
        return found ? found->property("text").toString() : QString();
    };
    auto toggleName = [&](const QString &item) {
        QQuickItem *found = part(item, u"cardItemComplete"_s);
        return found ? TestSupport::accessibleName(found) : QString();
    };
    auto failureShown = [&](const QString &item) {
        QQuickItem *found = part(item, u"cardItemFailure"_s);
        return found && found->isVisible();
    };
    QCOMPARE(toggleName(u"ai_open"_s), u"Complete"_s);
    QCOMPARE(toggleName(u"ai_done"_s), u"Reopen"_s);

    QmlHarness::click(part(u"ai_open"_s, u"cardItemComplete"_s));
    QTRY_VERIFY(failureShown(u"ai_open"_s));
    QCOMPARE(text(u"ai_open"_s, u"cardItemFailure"_s), u"Could not update. Try again."_s);
    QVERIFY(!failureShown(u"ai_done"_s));
    QCOMPARE(text(u"ai_open"_s, u"cardItemStatus"_s), u"open"_s);
    QVERIFY(QmlHarness::laidOut(view->window()));
    QVERIFY(QmlHarness::grab(view->window(), TestSupport::outputPath(u"ask-card-refused.png"_s)));
    // Pressed again, the line goes at once; saved, the item reads "completed" and offers Reopen.
    QmlHarness::click(part(u"ai_open"_s, u"cardItemComplete"_s));
    QVERIFY(!failureShown(u"ai_open"_s));
    QTRY_COMPARE(text(u"ai_open"_s, u"cardItemStatus"_s), u"completed"_s);
    QTRY_COMPARE(toggleName(u"ai_open"_s), u"Reopen"_s);
    QTRY_VERIFY(part(u"ai_done"_s, u"cardItemComplete"_s)->isEnabled());
    QmlHarness::click(part(u"ai_done"_s, u"cardItemComplete"_s));
    QTRY_COMPARE(sent,
                 (QStringList{u"ai_open completed"_s, u"ai_open completed"_s, u"ai_done open"_s}));
    QVERIFY(!failureShown(u"ai_open"_s));
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::statusAnswerReachesOnlyItsTurn()
{
    // Two answers list the same item and both ask to complete it: the service's first answer
    // ends the first turn's wait only, and the second turn shows its own refusal.
    WindowFixture fixture;
    QList<LocalService::Reply> held;
    fixture.service->override(
        "PATCH", u"/team/:teamId/action-items"_s,
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held << reply; });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    shown.dock.chat()->turns()->setTurns({cardTurn(u"T1"_s), cardTurn(u"T2"_s)});
    QVERIFY(QmlHarness::laidOut(view->window()));
    auto part = [view](const QString &turn, const QString &name) -> QQuickItem * {
        QQuickItem *found = QmlHarness::find(view, u"askTurn-"_s + turn);
        found = found ? QmlHarness::find(found, u"cardItem-ai_open"_s) : nullptr;
        return found ? QmlHarness::find(found, name) : nullptr;
    };
    auto busy = [&](const QString &turn) {
        QQuickItem *found = part(turn, u"cardItemComplete"_s);
        return found && found->property("busy").toBool();
    };
    auto failureShown = [&](const QString &turn) {
        QQuickItem *found = part(turn, u"cardItemFailure"_s);
        return found && found->isVisible();
    };
    QVERIFY(part(u"T1"_s, u"cardItemComplete"_s) && part(u"T2"_s, u"cardItemComplete"_s));
    QmlHarness::click(part(u"T1"_s, u"cardItemComplete"_s));
    QTRY_COMPARE(held.size(), 1);
    QmlHarness::click(part(u"T2"_s, u"cardItemComplete"_s));
    QTRY_COMPARE(held.size(), 2);
    QVERIFY(busy(u"T1"_s) && busy(u"T2"_s));

    held[0].json(QJsonObject{{u"success"_s, true}});
    QTRY_VERIFY(!busy(u"T1"_s));
    QVERIFY(busy(u"T2"_s));
    QVERIFY(!part(u"T2"_s, u"cardItemReassign"_s)->property("enabledButton").toBool());

    held[1].error(403, u"forbidden"_s, u"Not yours."_s);
    QTRY_VERIFY(failureShown(u"T2"_s));
    QVERIFY(!busy(u"T2"_s));
    QVERIFY(!failureShown(u"T1"_s));
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::mentionButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty") << QString() << u"@"_s;
    QTest::newRow("after a word") << u"ask"_s << u"ask @"_s;
    QTest::newRow("after a space") << u"ask "_s << u"ask @"_s;
}

void AskDockTests::mentionButton()
{
    // The mention button starts a mention with "@", a space before it after a word.
    QFETCH(QString, typed);
    QFETCH(QString, after);
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    field->forceActiveFocus();
    type(view->window(), typed);
    QmlHarness::click(QmlHarness::find(view, u"askMentionButton"_s));
    QCOMPARE(composer->text(), after);
    QVERIFY(composer->mentionOpen());
    QCOMPARE(composer->mentionQuery(), QString());
    QVERIFY(field->hasActiveFocus());
}

void AskDockTests::privacyNote()
{
    // "Got it" hides the note at once, for good.
    WindowFixture fixture;
    {
        DockView shown(fixture, false);
        QQuickItem *view = shown.view;
        QVERIFY(view);
        QVERIFY(QmlHarness::laidOut(view->window()));
        QVERIFY(isShown(view, u"askPrivacyNote"_s));
        // 10 above and below its line, "Got it" 16 from its end.
        QQuickItem *note = QmlHarness::find(view, u"askPrivacyNote"_s);
        QQuickItem *gotIt = QmlHarness::find(view, u"askPrivacyGotIt"_s);
        QCOMPARE(gotIt->mapRectToItem(note, gotIt->boundingRect()),
                 QRectF(note->width() - 16 - gotIt->width(), 10, gotIt->width(), gotIt->height()));
        QCOMPARE(note->height(), gotIt->height() + 20);
        QmlHarness::click(gotIt);
        QVERIFY(!isShown(view, u"askPrivacyNote"_s));
        QVERIFY(shown.dock.privacyDismissed());
    }
    AskDockModel later(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                       fixture.app->linkOpener(), fixture.defaults);
    QVERIFY(later.privacyDismissed());
}

void AskDockTests::earlierChats()
{
    // The header is 56 tall around its title button (4 above and below the circle); the
    // popover under it lists the earlier chats below "New chat", or says why there are none.
    WindowFixture fixture;
    enum class Chats { None, Failing, Two, Many } chats = Chats::None;
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [&chats](const LocalService::Request &, LocalService::Reply &reply) {
            if (chats == Chats::Failing)
                return reply.error(500, u"internal"_s, u"Down"_s);
            QJsonArray list;
            if (chats == Chats::Two)
                list = {QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"Launch plan"_s}},
                        QJsonObject{{u"id"_s, u"c2"_s}, {u"title"_s, u"Hiring"_s}}};
            for (int i = 0; chats == Chats::Many && i < AskSessionsModel::kChats; ++i)
                list.append(QJsonObject{{u"id"_s, u"m%1"_s.arg(i)}, {u"title"_s, u"Plan"_s}});
            reply.envelope(QJsonObject{{u"chats"_s, list}});
        });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    AskChatModel *chat = shown.dock.chat();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(QmlHarness::laidOut(window));
    QQuickItem *header = QmlHarness::find(view, u"askHeader"_s);
    QQuickItem *title = QmlHarness::find(view, u"askSessionsButton"_s);
    QCOMPARE(header->height(), 56.0);
    QCOMPARE(title->mapRectToItem(header, title->boundingRect()),
             QRectF(16, 12, title->width(), 36));
    QCOMPARE(TestSupport::accessibleName(title), u"Earlier chats"_s);
    QCOMPARE(QmlHarness::pressedOpacity(title, false), 0.7);

    QmlHarness::click(title);
    QQuickItem *panel = QmlHarness::find(view, u"askSessionsPanel"_s);
    QTRY_VERIFY(panel->isVisible());
    QQuickItem *newChat = QmlHarness::find(panel, u"askNewChatRow"_s);
    QQuickItem *list = QmlHarness::find(panel, u"askSessionsScroll"_s);
    QQuickItem *rows = QmlHarness::find(panel, u"askSessionsRows"_s);
    QQuickItem *note = QmlHarness::find(panel, u"askSessionsNote"_s);
    QVERIFY(newChat);
    QVERIFY(list && rows);
    QVERIFY(note);
    QVERIFY(QmlHarness::find(panel, u"askSessionsBar"_s));
    // "New chat" at the very top, 10 above and below its line; the list 4 inside its scroll.
    QCOMPARE(newChat->y(), 0.0);
    QCOMPARE(newChat->height(), newChat->property("implicitContentHeight").toReal() + 20);
    QCOMPARE(note->mapToItem(list, QPointF(0, 0)).y(), 4.0);
    auto noteShows = [note](const QString &text) {
        return note->isVisible() && note->property("text").toString() == text;
    };
    QVERIFY(noteShows(u"Chats you start are kept here."_s));

    chats = Chats::Failing;
    chat->loadSessions();
    QTRY_VERIFY(noteShows(u"Could not load earlier chats."_s));
    QCOMPARE(note->property("color").value<QColor>(), QColor(u"#E5484D"_s));

    // A long list scrolls within 320 and makes only the rows in sight.
    chats = Chats::Many;
    chat->loadSessions();
    QTRY_COMPARE(rows->property("count").toInt(), AskSessionsModel::kChats);
    QVERIFY(QmlHarness::laidOut(window));
    QCOMPARE(list->height(), 320.0);
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                              Q_ARG(int, AskSessionsModel::kChats - 1));
    QVERIFY(!last);

    chats = Chats::Two;
    chat->loadSessions();
    QTRY_COMPARE(rows->property("count").toInt(), 2);
    QTRY_VERIFY(!note->isVisible());
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, TestSupport::outputPath(u"ask-sessions-list.png"_s)));
    auto rowAt = [rows](int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, index));
        return row;
    };
    QCOMPARE(rowAt(0)->mapToItem(list, QPointF(0, 0)).y(), 4.0);
    // Deleting a chat leaves the popover open; opening one closes it and gives the composer the
    // keyboard.
    QQuickItem *remove = QmlHarness::find(rowAt(1), u"askSessionDelete"_s);
    QmlHarness::hover(remove);
    QTRY_COMPARE(remove->opacity(), 1.0);
    QmlHarness::click(remove);
    QCOMPARE(chat->sessions()->rowCount(), 1);
    QVERIFY(panel->isVisible());
    QmlHarness::click(rowAt(0), QPointF(40, 20));
    QCOMPARE(chat->activeChatId(), u"c1"_s);
    QTRY_VERIFY(!panel->isVisible());
    QTRY_VERIFY(QmlHarness::find(view, u"askComposer"_s)->hasActiveFocus());
    QCOMPARE(QmlHarness::find(view, u"askHeaderTitle"_s)->property("text").toString(),
             u"Launch plan"_s);
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::panelRowsKeepInsideTheCorners_data()
{
    QTest::addColumn<QString>("panelName");
    QTest::newRow("earlier chats") << u"askSessionsPanel"_s;
    QTest::newRow("meeting chooser") << u"askScopePicker"_s;
}

void AskDockTests::panelRowsKeepInsideTheCorners()
{
    // The row under the pointer at a panel's bottom is lit inside the panel's rounded corners:
    // neither the outline nor what lies past the corner's curve takes its grey.
    QFETCH(QString, panelName);
    WindowFixture fixture;
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s,
                 QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"Launch"_s}},
                            QJsonObject{{u"id"_s, u"c2"_s}, {u"title"_s, u"Hiring"_s}}}}});
        });
    DockView shown(fixture);
    QVERIFY(shown.view);
    QQuickWindow *window = shown.view->window();
    QTRY_COMPARE(shown.dock.chat()->sessions()->rowCount(), 2);
    QQuickItem *panel = QmlHarness::find(shown.view, panelName);
    QVERIFY(panel);
    if (panelName == u"askScopePicker"_s) {
        shown.view->findChild<AskComposerController *>()->setPickerOpen(true);
        QTRY_VERIFY(shown.dock.meetingsLoaded());
    } else {
        QmlHarness::click(QmlHarness::find(shown.view, u"askSessionsButton"_s));
    }
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(QmlHarness::laidOut(window));
    const qreal h = panel->height();
    QmlHarness::hover(panel, QPointF(panel->width() / 2, h - 6));
    QVERIFY(QmlHarness::laidOut(window));
    const QImage shot = window->grabWindow();
    shot.save(TestSupport::outputPath(u"ask-row-at-corner-%1.png"_s.arg(panelName)));
    const auto at = [&](qreal x, qreal y) {
        const QPointF p = panel->mapToScene(QPointF(x, y));
        return shot.pixelColor(int(p.x()), int(p.y()));
    };
    const QColor lit(u"#F9FAFB"_s);
    // The row is lit, the outline beside it is not, nor the corner's outside.
    QCOMPARE(at(panel->width() / 2, h - 6), lit);
    QCOMPARE(at(0, h - 20), QColor(u"#E5E7EB"_s));
    QVERIFY(at(2, h - 6) != lit);
    QVERIFY(at(panel->width() - 3, h - 6) != lit);
}

void AskDockTests::earlierChatTimesAreCountedAfresh()
{
    // With the dock left open, a chat's "5 minutes ago" is counted again when the popover opens
    // once more, and when the pointer comes onto its row.
    WindowFixture fixture;
    const QDateTime updated(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [&updated](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s,
                 QJsonArray{QJsonObject{{u"id"_s, u"c1"_s},
                                        {u"title"_s, u"Launch plan"_s},
                                        {u"updatedAt"_s, updated.toString(Qt::ISODate)}}}}});
        });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskSessionsModel *sessions = shown.dock.chat()->sessions();
    sessions->setNow(updated.addSecs(5 * 60));
    QTRY_COMPARE(sessions->rowCount(), 1);
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *title = QmlHarness::find(view, u"askSessionsButton"_s);
    QQuickItem *panel = QmlHarness::find(view, u"askSessionsPanel"_s);
    QQuickItem *rows = QmlHarness::find(panel, u"askSessionsRows"_s);
    const auto subtitle = [rows] {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, 0));
        return row ? row->property("subtitle").toString() : QString();
    };
    QmlHarness::click(title);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(subtitle(), u"5 minutes ago"_s);
    QmlHarness::click(title);
    QTRY_VERIFY(!panel->isVisible());

    sessions->setNow(updated.addSecs(65 * 60));
    QmlHarness::click(title);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(subtitle(), u"1 hour ago"_s);

    sessions->setNow(updated.addSecs(3 * 3600));
    QmlHarness::hover(QmlHarness::find(panel, u"askSessionOpen"_s));
    QTRY_COMPARE(subtitle(), u"3 hours ago"_s);
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::sendButtonSendsOrStops()
{
    // A draft of spaces and line breaks cannot be sent, by the button or by Return. While an
    // answer comes the same button stops it, and then it sends again.
    WindowFixture fixture;
    fixture.service->override("POST", u"/team/:teamId/assistant/ask/stream"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.stream(); // open, with nothing said yet
                              });
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    AskChatModel *chat = shown.dock.chat();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QQuickItem *button = QmlHarness::find(view, u"askSendButton"_s);
    QVERIFY(field && button);
    field->forceActiveFocus();
    type(window, u"  "_s);
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    type(window, u" "_s);
    QVERIFY(!button->isEnabled());
    QCOMPARE(TestSupport::accessibleName(button), u"Send"_s);
    QTest::keyClick(window, Qt::Key_Return);
    QmlHarness::click(button);
    QCOMPARE(chat->turns()->rowCount(), 0);
    QCOMPARE(field->property("text").toString(), u"  \n "_s);

    type(window, u"when"_s);
    QVERIFY(button->isEnabled());
    QmlHarness::click(button);
    QTRY_COMPARE(chat->turns()->rowCount(), 1);
    QVERIFY(chat->pending());
    QVERIFY(button->isEnabled());
    QCOMPARE(TestSupport::accessibleName(button), u"Stop"_s);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, TestSupport::outputPath(u"ask-composer-stop.png"_s)));
    QmlHarness::click(button);
    QVERIFY(!chat->pending());
    QCOMPARE(chat->turns()->rowCount(), 1);
    QCOMPARE(TestSupport::accessibleName(button), u"Send"_s);
    QVERIFY(!button->isEnabled()); // the sent draft was cleared
    type(window, u"again"_s);
    QVERIFY(button->isEnabled());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::aLongScopeTitleFillsThePill_data()
{
    // The dock's width, and the pill's: at most 260, and never past the card's padding beside
    // the 28-pt mention button 8 away.
    QTest::addColumn<double>("dockWidth");
    QTest::addColumn<double>("pillWidth");
    QTest::newRow("default dock: 260") << 400.0 << 260.0;
    QTest::newRow("narrowest dock: what the card leaves") << 340.0 << 340.0 - 32 - 24 - 36;
}

void AskDockTests::aLongScopeTitleFillsThePill()
{
    // With a long meeting title the pill grows to its widest, the title cut at its end and the
    // "x" inside the pill's padding.
    QFETCH(double, dockWidth);
    QFETCH(double, pillWidth);
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    shown.dock.resize(dockWidth);
    shown.dock.setScope(
        AskScope{u"m_long"_s,
                 u"Quarterly planning with the whole product and design group, part two"_s,
                 {},
                 {}});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *pill = QmlHarness::find(view, u"askScopePill"_s);
    QQuickItem *title = QmlHarness::find(pill, u"askScopeTitle"_s);
    QQuickItem *clear = QmlHarness::find(pill, u"askScopeClear"_s);
    QCOMPARE(pill->width(), pillWidth);
    QVERIFY(title->property("truncated").toBool());
    QCOMPARE(clear->mapRectToItem(pill, clear->boundingRect()).right(), pillWidth - 10);
    QVERIFY(QmlHarness::grab(view->window(),
                             TestSupport::outputPath(u"ask-scope-long-%1.png"_s.arg(dockWidth))));
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::resizeByTheHandle()
{
    // Dragging the left edge: to the left widens the dock, to the right narrows it, within
    // 340 to 640, and every step is stored.
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    QVERIFY(QmlHarness::laidOut(window));
    QCOMPARE(shown.dock.width(), 400.0);
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(3, 400));
    QTest::mouseMove(window, QPoint(-57, 400));
    QCOMPARE(shown.dock.width(), 460.0);
    QCOMPARE(fixture.defaults.number(u"mivraAskDockWidth"_s), std::optional<double>(460));
    QTest::mouseMove(window, QPoint(-400, 400));
    QCOMPARE(shown.dock.width(), 640.0);
    QTest::mouseMove(window, QPoint(43, 400));
    QCOMPARE(shown.dock.width(), 360.0);
    QTest::mouseMove(window, QPoint(203, 400));
    QCOMPARE(shown.dock.width(), 340.0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(203, 400));
    QCOMPARE(fixture.defaults.number(u"mivraAskDockWidth"_s), std::optional<double>(340));
    QCOMPARE(view->width(), 340.0);
}

void AskDockTests::smallControlsLightUpUnderThePointer()
{
    // The icon button: a light square and a dark icon while hovered, clear and light again
    // after. The row: light across its whole width, also right of a short label, which takes the
    // click there; it dims while pressed and is reached and pressed with the keyboard.
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = qml.loadItemFromData(R"(
import QtQuick
import Mivra.AskViews
Rectangle {
    property int clicks: 0
    width: 400
    height: 200
    color: "white"
    DockIconButton { objectName: "icon"; x: 20; y: 20; iconName: "plus"; label: "New chat" }
    PopoverRow {
        objectName: "row"
        y: 80
        width: 320
        onClicked: parent.clicks++
        Text { text: "Short" }
    }
}
)",
                                             QSize(400, 200));
    QVERIFY(scene);
    QQuickWindow *window = scene->window();
    QQuickItem *icon = QmlHarness::find(scene, u"icon"_s);
    QQuickItem *row = QmlHarness::find(scene, u"row"_s);
    QVERIFY(icon && row);
    QObject *glyph = nullptr;
    for (QQuickItem *child : icon->property("contentItem").value<QQuickItem *>()->childItems())
        if (child->property("name").toString() == u"plus"_s)
            glyph = child;
    QVERIFY(glyph);
    auto pixel = [window](int x, int y) { return window->grabWindow().pixelColor(x, y); };
    const QColor white(Qt::white);
    QVERIFY(QmlHarness::laidOut(window));
    QCOMPARE(pixel(35, 22), white);
    QCOMPARE(glyph->property("color").value<QColor>(), QColor(u"#9CA3AF"_s));
    QmlHarness::hover(icon);
    QTRY_COMPARE(pixel(35, 22), QColor(u"#F3F4F6"_s));
    QCOMPARE(glyph->property("color").value<QColor>(), QColor(u"#374151"_s));
    QCOMPARE(pixel(21, 21), white); // the square's rounded corner
    QTest::mouseMove(window, QPoint(380, 180));
    QTRY_COMPARE(pixel(35, 22), white);
    QCOMPARE(glyph->property("color").value<QColor>(), QColor(u"#9CA3AF"_s));

    QCOMPARE(pixel(300, 82), white);
    QmlHarness::hover(row, QPointF(300, 10));
    QTRY_COMPARE(pixel(300, 82), QColor(u"#F9FAFB"_s));
    QCOMPARE(pixel(2, 82), QColor(u"#F9FAFB"_s));
    QmlHarness::click(row, QPointF(300, 10));
    QCOMPARE(scene->property("clicks").toInt(), 1);
    QCOMPARE(QmlHarness::pressedOpacity(row, false), 0.7);
    QCOMPARE(TestSupport::accessibleName(row), u"Short"_s);
    QTest::mouseMove(window, QPoint(380, 180));
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Tab);
    QTRY_VERIFY(row->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(scene->property("clicks").toInt(), 2);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskDockTests::mentionPickerRows()
{
    // Each row is its chip with 6 above and below, a button that dims while pressed; the
    // pointer moves the highlight and a click tags; the hint's divider sits 4 under the rows.
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    field->forceActiveFocus();
    type(view->window(), u"@"_s);
    QTRY_VERIFY(composer->mentionOptions().size() >= 2);
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *picker = QmlHarness::find(view, u"askMentionPicker"_s);
    QQuickItem *first = QmlHarness::find(picker, u"askMentionRow0"_s);
    QQuickItem *second = QmlHarness::find(picker, u"askMentionRow1"_s);
    const int lastIndex = int(composer->mentionOptions().size()) - 1;
    QQuickItem *last = QmlHarness::find(picker, u"askMentionRow%1"_s.arg(lastIndex));
    QQuickItem *divider = QmlHarness::find(picker, u"askMentionDivider"_s);
    QVERIFY(first && second && last && divider);
    QQuickItem *chip = first->property("contentItem").value<QQuickItem *>()->childItems().first();
    QCOMPARE(first->height(), chip->height() + 12);
    QCOMPARE(chip->mapToItem(first, QPointF(0, 0)), QPointF(12, 6));
    const qreal lastBottom = last->mapToItem(picker, QPointF(0, last->height())).y();
    QCOMPARE(divider->mapToItem(picker, QPointF(0, 0)).y(), lastBottom);
    QCOMPARE(divider->height(), 5.0); // 4 of space, then the 1-point line
    QmlHarness::hover(second);
    QTRY_COMPARE(composer->mentionIndex(), 1);
    // The highlight moved: the rows may be new ones.
    QVERIFY(QmlHarness::laidOut(view->window()));
    second = QmlHarness::find(picker, u"askMentionRow1"_s);
    QVERIFY(second);
    QCOMPARE(QmlHarness::pressedOpacity(second, false), 0.7);
    second = QmlHarness::find(picker, u"askMentionRow1"_s);
    QVERIFY(second);
    QVERIFY(composer->mentionOpen());
    QmlHarness::click(second, QPointF(second->width() - 4, 4));
    QVERIFY(!composer->mentionOpen());
    QCOMPARE(composer->mentions().size(), 1);
    QVERIFY(field->hasActiveFocus());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::newChatFromTheHeaderOrTheList_data()
{
    // The "New chat" clicked, and whether the earlier chats' list is open at the time.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("listOpen");
    QTest::newRow("the header's") << u"askNewChatButton"_s << false;
    QTest::newRow("the earlier chats' list's") << u"askNewChatRow"_s << true;
}

void AskDockTests::newChatFromTheHeaderOrTheList()
{
    // Either "New chat" empties the conversation and the composer (its placeholder back) and
    // closes the list, the keyboard in the composer.
    QFETCH(QString, button);
    QFETCH(bool, listOpen);
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QQuickItem *placeholder = QmlHarness::find(view, u"askComposerPlaceholder"_s);
    QQuickItem *panel = QmlHarness::find(view, u"askSessionsPanel"_s);
    QVERIFY(composer && field && placeholder && panel);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    shown.dock.chat()->turns()->setTurns({cardTurn(u"T1"_s)});
    field->forceActiveFocus();
    type(window, u"draft"_s);
    QCOMPARE(composer->text(), u"draft"_s);
    QVERIFY(!placeholder->isVisible());
    if (listOpen) {
        QmlHarness::click(QmlHarness::find(view, u"askSessionsButton"_s));
        QTRY_VERIFY(panel->isVisible());
    }
    QVERIFY(QmlHarness::laidOut(window));
    QmlHarness::click(QmlHarness::find(view, button));
    QCOMPARE(shown.dock.chat()->turns()->rowCount(), 0);
    QCOMPARE(composer->text(), QString());
    QTRY_VERIFY(placeholder->isVisible());
    QTRY_VERIFY(!panel->isVisible());
    QTRY_VERIFY(field->hasActiveFocus());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::aMentionMatchingNothing()
{
    // "@zz" finds nothing: the picker says so in one line above its hint, Tab is left to the
    // window, and Return asks the question with the "@" text as it was typed.
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    auto *composer = view->findChild<AskComposerController *>();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QQuickItem *picker = QmlHarness::find(view, u"askMentionPicker"_s);
    QVERIFY(composer && field && picker);
    field->forceActiveFocus();
    type(window, u"@zz"_s);
    QTRY_VERIFY(shown.dock.meetingsLoaded());
    QTRY_VERIFY(!shown.dock.mentionSearchPending());
    QVERIFY(composer->mentionOpen());
    QVERIFY(composer->mentionOptions().isEmpty());
    QVERIFY(picker->isVisible());
    QStringList lines;
    QList<QQuickItem *> items{picker};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        items << item->childItems();
        if (item->isVisible() && item->property("text").isValid())
            lines << item->property("text").toString();
    }
    QCOMPARE(lines, (QStringList{u"No meetings or people match \u201Czz\u201D."_s,
                                 u"\u21B5 tag \u00B7 esc keep typing"_s}));
    QVERIFY(!composer->command(AskComposerController::Command::Tab));
    QCOMPARE(composer->text(), u"@zz"_s);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(shown.dock.chat()->turns()->rowCount(), 1);
    QCOMPARE(shown.dock.chat()->turns()->turns().first().question, u"@zz"_s);
    QCOMPARE(composer->text(), QString());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskDockTests::clickTargetsAreButtons_data()
{
    // The control's object name and what assistive tools call it (empty: the question it asks).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("starter question") << u"askStarter0"_s << QString();
    QTest::newRow("earlier chat") << u"askSessionOpen"_s << u"Launch plan"_s;
    QTest::newRow("action item's text")
        << u"cardItemOpen"_s << u"Fix the two small-screen layout bugs"_s;
    QTest::newRow("Got it") << u"askPrivacyGotIt"_s << u"Got it"_s;
    QTest::newRow("mention button") << u"askMentionButton"_s << u"Tag a meeting or a person (@)"_s;
    QTest::newRow("scope pill") << u"askScopePill"_s << u"Choose a meeting"_s;
    QTest::newRow("scope pill's x")
        << u"askScopeClear"_s << u"Ask about the whole workspace instead"_s;
    QTest::newRow("send") << u"askSendButton"_s << u"Send"_s;
}

void AskDockTests::clickTargetsAreButtons()
{
    // Each is a button: assistive tools read it as one, by its name; Tab comes to it from the
    // control before it; it dims while pressed.
    QFETCH(QString, name);
    QFETCH(QString, spoken);
    WindowFixture fixture;
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s,
                 QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"Launch plan"_s}}}}});
        });
    DockView shown(fixture, false);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickWindow *window = view->window();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    if (name == u"cardItemOpen"_s)
        shown.dock.chat()->turns()->setTurns({cardTurn(u"T1"_s)});
    if (name == u"askSendButton"_s) {
        QmlHarness::find(view, u"askComposer"_s)->forceActiveFocus();
        type(window, u"ask"_s);
    }
    if (name == u"askScopeClear"_s) {
        shown.dock.chooseScope(u"weekly-product-sync-0224"_s);
        QTRY_VERIFY(shown.dock.hasScope());
    }
    if (name == u"askSessionOpen"_s) {
        QmlHarness::click(QmlHarness::find(view, u"askSessionsButton"_s));
        QTRY_VERIFY(isShown(view, u"askSessionsPanel"_s));
    }
    QVERIFY(QmlHarness::laidOut(window));
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = QmlHarness::find(view, name)) && button->isVisible());
    QVERIFY(button->inherits("QQuickAbstractButton"));
    if (spoken.isEmpty())
        spoken = button->property("text").toString();
    QVERIFY(!spoken.isEmpty());
    QVERIFY2(TestSupport::accessibleName(button).startsWith(spoken),
             qPrintable(TestSupport::accessibleName(button)));
    int role = -1;
    for (const QObject *child : button->children())
        if (child->inherits("QQuickAccessibleAttached"))
            role = child->property("role").toInt();
    QCOMPARE(role, int(QAccessible::Button));

    // The dock hands the keyboard to its composer once it has come in; on a busy machine that
    // can come after the key below, so it is awaited first.
    QObject *focusTimer = view->findChild<QObject *>(u"askFocusTimer"_s);
    QVERIFY(focusTimer);
    QTRY_VERIFY(!focusTimer->property("running").toBool());
    QQuickItem *before = button->nextItemInFocusChain(false);
    QVERIFY(before && before != button);
    before->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
    QTRY_VERIFY(button->hasActiveFocus());

    QCOMPARE(QmlHarness::pressedOpacity(button, false), 0.7);
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}
