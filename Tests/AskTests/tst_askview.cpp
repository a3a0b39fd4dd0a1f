#include "AskTests.h"

#include "Features/Ask/AskDockModel.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return QStringLiteral(MIVRA_TEST_OUTPUT_DIR "/") + name;
}

void settle(QQuickWindow *window)
{
    QTest::qWait(200);
    window->update();
    QTest::qWait(50);
}

// A long answer with every kind of block, citations, times, a web link, hostile markup, cards
// and sources shown as chips.
AskTurn longTurn()
{
    AskTurn t;
    t.id = u"LONG"_s;
    t.question = u"What did we decide in @Weekly product sync \u00B7 Feb 24 about the launch?"_s;
    AssistantAskMention m;
    m.kind = u"meeting"_s;
    m.meetingId = u"weekly-product-sync-0224"_s;
    m.label = u"Weekly product sync"_s;
    m.callAt = u"2025-02-24T10:00:00Z"_s;
    t.mentions = {m};
    t.answer = u"## Launch plan\nThe team agreed to **ship the Zephyr beta** on _March 10_, "
               u"after the review at 12:30.\nSee the [launch doc](https://docs.example/zephyr) "
               u"for details. <script>alert(1)</script> stays text.\n\n"
               u"**Open questions**\n- Pricing for the **team** tier\n- Who owns `onboarding`\n"
               u"- Whether support is staffed by 1:02:03\n\n1. Ana drafts the note\n2. Ben "
               u"checks the numbers\n\nEverything else waits for the next sync."_s;
    t.sources = {
        AssistantAskSource{u"Weekly product sync"_s, {}, 750.0, u"weekly-product-sync-0224"_s},
        AssistantAskSource{u"Design review"_s, {}, 95.0, u"design-review-settings"_s},
        AssistantAskSource{u"Launch doc"_s, QUrl(u"https://docs.example/zephyr"_s), {}, {}}};
    AssistantAskCardActionItem a{u"ai_01"_s,
                                 u"Fix the two small-screen layout bugs"_s,
                                 u"open"_s,
                                 u"Ben Ito"_s,
                                 u"weekly-product-sync-0224"_s,
                                 u"Weekly product sync"_s,
                                 u"2025-02-24T10:00:00Z"_s,
                                 {}};
    AssistantAskCardActionItem b{u"ai_02"_s,
                                 u"Send the pricing note"_s,
                                 u"completed"_s,
                                 {},
                                 u"design-review-settings"_s,
                                 u"Design review"_s,
                                 {},
                                 {}};
    AssistantAskCardSpeaker s1{u"Ana Ortiz"_s, 46, 12.0, true};
    AssistantAskCardSpeaker s2{u"Ben Ito"_s, 31, 8.5, false};
    AssistantAskCardSpeaker s3{u"Guest"_s, 0, 0.2, false};
    t.cards = {
        AssistantAskCard{u"action_items"_s, QList{a, b}, {}, {}, {}},
        AssistantAskCard{u"speakers"_s, {}, {}, u"Weekly product sync"_s, QList{s1, s2, s3}}};
    t.followUps = {u"Who owns the pricing note?"_s, u"When is the next sync?"_s};
    t.steps = {u"search_meetings"_s, u"get_meeting"_s};
    return t;
}

} // namespace

void AskViewTests::dockWideAndNarrow()
{
    WindowFixture fixture;
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    fixture.app->setAskDock(&dock);
    dock.setOpen(true);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    for (const char *file :
         {"AskDockView", "AskBanners", "AskConversation", "AskTurnView", "AskComposerArea",
          "AskMentionPicker", "AskScopePicker", "AskSessionsPanel"})
        QVERIFY2(qml.compiles(QUrl(u"qrc:/Mivra/Ask/%1.qml"_s.arg(QLatin1String(file)))), file);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                                    {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
    QVERIFY(view);
    view->setHeight(760);
    QQuickWindow *window = view->window();
    // Empty: the workspace's context chips once they load.
    QTRY_VERIFY(!dock.chipLabels().isEmpty());
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-empty.png"_s)));

    // A long answer with cards and sources, then a streamed one from the local service.
    dock.chooseScope(u"weekly-product-sync-0224"_s);
    QTRY_COMPARE(dock.scopeTitle(), u"Weekly product sync"_s);
    dock.turns()->setTurns({longTurn()});
    dock.setPrivacyDismissed(true);
    dock.resize(640);
    window->resize(640, 900);
    view->setHeight(900);
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-answer-wide.png"_s)));
    dock.resize(340);
    window->resize(340, 900);
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-answer-narrow.png"_s)));

    // The composer: "@" opens the picker; a picked meeting stands in the text as a chip.
    dock.resize(400);
    window->resize(400, 760);
    view->setHeight(760);
    dock.startNewChat();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QVERIFY(field);
    field->forceActiveFocus();
    for (const QChar c : u"What did we decide in @wee"_s)
        QTest::keyClick(window, c.toLatin1());
    QTRY_VERIFY(dock.meetingsLoaded());
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-mention-picker.png"_s)));
    QTest::keyClick(window, Qt::Key_Return);
    for (const QChar c : u"about pricing?"_s)
        QTest::keyClick(window, c.toLatin1());
    QVERIFY(field->property("text").toString().contains(u"@Weekly product sync"_s));
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-composer-chips.png"_s)));
    // Return sends it with its mention; the answer streams in.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(dock.turns()->rowCount(), 1);
    QCOMPARE(dock.turns()->turns().first().mentions.size(), 1);
    QTRY_VERIFY(!dock.pending());
    QVERIFY(field->property("text").toString().isEmpty());
    // The chip's "@" is no query: after sending no picker stays open.
    QVERIFY(!QmlHarness::find(view, u"askMentionPicker"_s)->isVisible());
    settle(window);
    QVERIFY(QmlHarness::grab(window, output(u"ask-streamed.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::launcher()
{
    WindowFixture fixture;
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.setOpen(false);
    dock.setPageMeeting(
        AskPageMeeting{u"m1"_s, u"Quarterly planning with the whole team"_s, u"ready"_s, {}});
    dock.acceptOffer();
    dock.setOpen(false);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QVERIFY(qml.compiles(QUrl(u"qrc:/Mivra/Ask/AskDockLauncher.qml"_s)));
    QQuickItem *launcher = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockLauncher.qml"_s),
                                        {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(360, 90));
    QVERIFY(launcher);
    settle(launcher->window());
    QVERIFY(QmlHarness::grab(launcher->window(), output(u"ask-launcher.png"_s)));
    QmlHarness::click(QmlHarness::find(launcher, u"askLauncherPill"_s));
    QVERIFY(dock.isOpen());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
