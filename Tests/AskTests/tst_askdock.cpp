#include "AskDockFixture.h"
#include "AskTests.h"

#include "Features/Ask/AskComposerController.h"
#include "Features/Ask/AskContextModel.h"
#include "RoundTrip.h"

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
    second->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(sharedTurn(), u"T2"_s);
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
        QmlHarness::click(QmlHarness::find(view, u"askPrivacyGotIt"_s));
        QVERIFY(!isShown(view, u"askPrivacyNote"_s));
        QVERIFY(shown.dock.privacyDismissed());
    }
    AskDockModel later(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                       fixture.app->linkOpener(), fixture.defaults);
    QVERIFY(later.privacyDismissed());
}
