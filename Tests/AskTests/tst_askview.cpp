#include "AskDockFixture.h"
#include "AskTests.h"
#include "BuildPaths.h"

#include "Features/Ask/AskComposerController.h"
#include "Features/Ask/AskDockModel.h"
#include "Features/Ask/AskSlackShareModel.h"
#include "LayoutClashes.h"
#include "MivraAskText/AskAnswerDocument.h"
#include "QmlHarness.h"
#include "RoundTrip.h"
#include "UI/AskViews/AskPanelPlacement.h"
#include "UI/AskViews/AskViewTypes.h"
#include "UI/AskViews/MentionChips.h"
#include "UI/AskViews/MentionDocument.h"
#include "UnnamedButtons.h"
#include "WindowFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using TestSupport::QmlHarness;

namespace {

// Runs `fired` where a signal named by text (a QML object's) is emitted, after its QML handlers.
class SignalTap : public QObject {
    Q_OBJECT
public:
    SignalTap(QObject *sender, const char *signal, std::function<void()> fired)
        : QObject(sender), m_fired(std::move(fired))
    {
        connect(sender, signal, this, SLOT(fire()));
    }
private Q_SLOTS:
    void fire() { m_fired(); }

private:
    std::function<void()> m_fired;
};

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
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
    // Each state pictured; none lays a control over another or runs a text past its card.
    const auto picture = [&](const QString &name) {
        QVERIFY(QmlHarness::grab(window, output(name)));
        const QStringList clashes = TestSupport::layoutClashes(view);
        QVERIFY2(clashes.isEmpty(), qPrintable(name + u'\n' + clashes.join(u'\n')));
    };
    // Empty: the workspace's context chips once they load.
    QTRY_VERIFY(!dock.context()->chipLabels().isEmpty());
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-empty.png"_s);
    // The page shows a meeting in a call: offered, then accepted, it is live.
    dock.setPageMeeting(AskPageMeeting{
        u"design-review-settings"_s,
        u"Design review of the settings pages, the onboarding and the billing flows"_s,
        u"in_call"_s,
        {}});
    QVERIFY(dock.hasOffer());
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-offer-banner.png"_s);
    dock.acceptOffer();
    QVERIFY(dock.pageLive());
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-live-banner.png"_s);
    dock.setPageMeeting({});

    // A long answer with cards and sources, then a streamed one from the local service.
    dock.chooseScope(u"weekly-product-sync-0224"_s);
    QTRY_COMPARE(dock.scopeTitle(), u"Weekly product sync"_s);
    dock.chat()->turns()->setTurns({longTurn()});
    dock.setPrivacyDismissed(true);
    dock.resize(640);
    window->resize(640, 900);
    view->setHeight(900);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(640, 900)));
    picture(u"ask-answer-wide.png"_s);
    dock.resize(340);
    window->resize(340, 900);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(340, 900)));
    picture(u"ask-answer-narrow.png"_s);
    // As tall as the smallest window leaves it.
    window->resize(340, 566);
    view->setHeight(566);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(340, 566)));
    picture(u"ask-answer-narrow-short.png"_s);

    // The composer: "@" opens the picker; a picked meeting stands in the text as a chip.
    dock.resize(400);
    window->resize(400, 760);
    view->setHeight(760);
    dock.chat()->startNewChat();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QVERIFY(field);
    field->forceActiveFocus();
    for (const QChar c : u"What did we decide in @wee"_s)
        QTest::keyClick(window, c.toLatin1());
    QTRY_VERIFY(dock.meetingsLoaded());
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-mention-picker.png"_s);
    QTest::keyClick(window, Qt::Key_Return);
    for (const QChar c : u"about pricing?"_s)
        QTest::keyClick(window, c.toLatin1());
    auto *composer = view->findChild<AskComposerController *>();
    QVERIFY(composer);
    QVERIFY(composer->text().contains(u"@Weekly product sync"_s));
    QCOMPARE(composer->mentions().size(), 1);
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-composer-chips.png"_s);
    // Return sends it with its mention; the answer streams in.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(dock.chat()->turns()->rowCount(), 1);
    QCOMPARE(dock.chat()->turns()->turns().first().mentions.size(), 1);
    QTRY_VERIFY(!dock.chat()->pending());
    QVERIFY(field->property("text").toString().isEmpty());
    // The chip's "@" is no query: after sending no picker stays open.
    QVERIFY(!QmlHarness::find(view, u"askMentionPicker"_s)->isVisible());
    QVERIFY(QmlHarness::laidOut(window));
    picture(u"ask-streamed.png"_s);
    // Its icon buttons (the header's, an answer's) are named by their tooltips.
    const QStringList unnamed = TestSupport::unnamedButtons(view);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::serviceTextIsNeverMarkup()
{
    // Chips, follow-ups and sources carry the service's words: markup in them is text, and an
    // image in a chip's title is never fetched.
    QStringList fetched;
    WindowFixture fixture;
    fixture.service->setObserver([&fetched](const LocalService::Request &r) {
        if (r.path.startsWith(u"/pixel/"_s))
            fetched << r.path;
    });
    const auto image = [&fixture](const QString &name) {
        return u"<img src=\""_s +
               fixture.service->baseUrl().resolved(QUrl(u"/pixel/"_s + name)).toString() +
               u"\"><b>"_s + name + u"</b>"_s;
    };
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/context"_s,
        [image](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chips"_s, QJsonArray{QJsonObject{{u"label"_s, image(u"chip.png"_s)},
                                                    {u"question"_s, u"What now?"_s}}}}});
        });
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QmlHarness &qml = shown.qml;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QTRY_VERIFY(!dock.context()->chipLabels().isEmpty());
    QVERIFY(QmlHarness::laidOut(view->window()));
    QVERIFY(QmlHarness::grab(view->window(), output(u"ask-markup-chips.png"_s)));

    AskTurn turn;
    turn.id = u"T"_s;
    turn.question = u"What now?"_s;
    turn.answer = u"Nothing yet."_s;
    turn.followUps = {image(u"follow.png"_s)};
    turn.sources = {AssistantAskSource{image(u"source.png"_s), {}, 12.0, u"m_other"_s}};
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    // An image the laid-out text asked for would reach the service before one asked for after it
    // through the same engine has come.
    fixture.service->override("GET", u"/probe.png"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  QImage pixel(1, 1, QImage::Format_RGB32);
                                  pixel.fill(Qt::white);
                                  QBuffer png;
                                  png.open(QIODevice::WriteOnly);
                                  pixel.save(&png, "PNG");
                                  reply.send(200, png.data(), "image/png");
                              });
    QQuickItem *probe = qml.loadItemFromData(
        "import QtQuick\nImage { source: \"" +
        fixture.service->baseUrl().resolved(QUrl(u"/probe.png"_s)).toEncoded() + "\" }");
    QVERIFY(probe);
    QTRY_COMPARE_WITH_TIMEOUT(probe->property("progress").toDouble(), 1.0, 15000);
    QVERIFY(QmlHarness::grab(view->window(), output(u"ask-markup-answer.png"_s)));
    QVERIFY2(fetched.isEmpty(), qPrintable(fetched.join(u", "_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::answerTextSelects()
{
    // An answer's text is a read-only text view: a drag selects part of a paragraph, Ctrl+C
    // copies it as plain text, and a link in it still opens.
    WindowFixture fixture;
    DockView shown(fixture);
    QVERIFY(shown.view);
    shown.dock.chat()->turns()->setTurns({longTurn()});
    QQuickWindow *window = shown.view->window();
    QVERIFY(QmlHarness::laidOut(window));
    // The text's places are read once the conversation has stopped scrolling to its turn.
    if (QObject *scroll = shown.view->findChild<QObject *>(u"askTurnsScroll"_s))
        QTRY_VERIFY_WITH_TIMEOUT(!scroll->property("running").toBool(), 30000);
    QVERIFY(QmlHarness::laidOut(window));
    // Delegates hang under their list by the visual tree alone.
    QQuickItem *paragraph = nullptr;
    QList<QQuickItem *> walk{shown.view};
    while (!walk.isEmpty() && !paragraph) {
        QQuickItem *child = walk.takeFirst();
        walk << child->childItems();
        if (!child->isVisible() || !child->inherits("QQuickTextEdit"))
            continue;
        const auto *text = child->property("textDocument").value<QQuickTextDocument *>();
        if (text && text->textDocument()->toPlainText().startsWith(u"The team agreed to"_s))
            paragraph = child;
    }
    QVERIFY(paragraph);
    QVERIFY(paragraph->property("readOnly").toBool());
    QVERIFY(shown.keyboardSettled());
    const QString plain = paragraph->property("textDocument")
                              .value<QQuickTextDocument *>()
                              ->textDocument()
                              ->toPlainText();
    const auto at = [&](qsizetype position) {
        QRectF rect;
        QMetaObject::invokeMethod(paragraph, "positionToRectangle", Q_RETURN_ARG(QRectF, rect),
                                  Q_ARG(int, int(position)));
        return paragraph->mapToScene(rect.center()).toPoint();
    };
    const qsizetype from = plain.indexOf(u"ship"_s);
    const qsizetype to = plain.indexOf(u" on "_s);
    QTest::mousePress(window, Qt::LeftButton, {}, at(from));
    QTest::mouseMove(window, at((from + to) / 2));
    QTest::mouseMove(window, at(to));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
    QCOMPARE(paragraph->property("selectedText").toString(), u"ship the Zephyr beta"_s);
    QVERIFY(paragraph->hasActiveFocus());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ship the Zephyr beta"_s);

    const QPoint link = at(plain.indexOf(u"launch doc"_s) + 3);
    fixture.opened.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, link);
    QCOMPARE(fixture.opened, QList<QUrl>{QUrl(u"https://docs.example/zephyr"_s)});
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskViewTests::conversationScrolling()
{
    // A chat shown afresh starts at its first turn; a further question scrolls to the end over a
    // moment, not at once.
    WindowFixture fixture;
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QList<AskTurn> turns;
    for (int i = 0; i < 4; ++i) {
        AskTurn turn = longTurn();
        turn.id = u"T%1"_s.arg(i);
        turns << turn;
    }
    dock.chat()->turns()->setTurns(turns);
    QQuickItem *list = QmlHarness::find(view, u"askTurns"_s);
    QVERIFY(list);
    QVERIFY(QmlHarness::laidOut(view->window()));
    // Placed at its first turn once the turns are laid out, on the next turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toDouble() > list->height() &&
                                 list->property("contentY").toDouble() <=
                                     list->property("originY").toDouble(),
                             15000);
    QVERIFY(list->property("contentHeight").toDouble() > list->height());
    // The first turn's top is in view (the list's top margin may be scrolled past).
    QVERIFY2(list->property("contentY").toDouble() <= list->property("originY").toDouble(),
             qPrintable(u"contentY %1 originY %2"_s.arg(list->property("contentY").toDouble())
                            .arg(list->property("originY").toDouble())));

    QObject *scroll = list->findChild<QObject *>(u"askTurnsScroll"_s);
    QVERIFY(scroll);
    const double top = list->property("contentY").toDouble();
    QSignalSpy ran(scroll, SIGNAL(runningChanged(bool)));
    dock.chat()->sendQuestion(u"And then?"_s);
    QCOMPARE(dock.chat()->turns()->rowCount(), 5);
    QTRY_VERIFY(ran.size() >= 2); // started and finished
    QVERIFY(ran.first().first().toBool());
    QVERIFY(list->property("contentY").toDouble() > top + 100);
    QTRY_VERIFY(!dock.chat()->pending());
}

void AskViewTests::panelPlacement_data()
{
    QTest::addColumn<QSizeF>("layer");
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QSizeF>("panel");
    QTest::addColumn<bool>("above");
    QTest::addColumn<double>("gap");
    QTest::addColumn<QPointF>("place");
    const QSizeF dock(400, 760);
    QTest::newRow("below its control")
        << dock << QRectF(16, 10, 120, 28) << QSizeF(320, 200) << false << 6.0 << QPointF(16, 44);
    QTest::newRow("above its control")
        << dock << QRectF(60, 600, 100, 28) << QSizeF(320, 200) << true << 8.0 << QPointF(60, 392);
    QTest::newRow("near the right edge")
        << dock << QRectF(300, 600, 32, 32) << QSizeF(260, 200) << true << 8.0 << QPointF(132, 392);
    QTest::newRow("at the very left")
        << dock << QRectF(0, 10, 40, 28) << QSizeF(320, 200) << false << 6.0 << QPointF(8, 44);
    QTest::newRow("wider than the dock: the left edge wins")
        << QSizeF(300, 760) << QRectF(16, 10, 40, 28) << QSizeF(320, 200) << false << 6.0
        << QPointF(8, 44);
    QTest::newRow("no room above: opens below")
        << dock << QRectF(16, 100, 100, 28) << QSizeF(320, 200) << true << 8.0 << QPointF(16, 136);
    QTest::newRow("no room below: opens above")
        << dock << QRectF(16, 700, 100, 28) << QSizeF(320, 200) << false << 6.0 << QPointF(16, 494);
    QTest::newRow("no room on either side: pushed inside")
        << QSizeF(400, 300) << QRectF(16, 120, 100, 28) << QSizeF(320, 200) << true << 8.0
        << QPointF(16, 8);
    QTest::newRow("overlapping its control")
        << dock << QRectF(16, 600, 368, 140) << QSizeF(300, 200) << true << -4.0
        << QPointF(16, 404);
    QTest::newRow("taller than the dock: the top edge wins")
        << QSizeF(400, 150) << QRectF(16, 100, 100, 28) << QSizeF(320, 200) << true << 8.0
        << QPointF(16, 8);
    QTest::newRow("control scrolled out below")
        << dock << QRectF(16, 900, 32, 32) << QSizeF(260, 200) << true << 8.0 << QPointF(16, 552);
}

void AskViewTests::panelPlacement()
{
    QFETCH(QSizeF, layer);
    QFETCH(QRectF, anchor);
    QFETCH(QSizeF, panel);
    QFETCH(bool, above);
    QFETCH(double, gap);
    QFETCH(QPointF, place);
    QCOMPARE(AskPanels::place(layer, anchor, panel,
                              above ? AskPanels::Opening::Above : AskPanels::Opening::Below, gap),
             place);
}

void AskViewTests::panelsAndSharing()
{
    WindowFixture fixture;
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QmlHarness &qml = shown.qml;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QVERIFY(qml.compiles(QUrl(u"qrc:/Mivra/Ask/AskSlackSharePanel.qml"_s)));
    view->setHeight(760);
    QQuickWindow *window = view->window();
    QTRY_VERIFY(dock.slackConnected());
    AskTurn turn = longTurn();
    turn.answer = u"We ship the beta on **March 10** [1]."_s;
    turn.cards.clear();
    turn.followUps.clear();
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(window));
    const QRectF dockRect(0, 0, view->width(), view->height());
    auto rectOf = [view](QQuickItem *item) {
        return item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    };
    auto inside = [&](QQuickItem *item) {
        const QRectF r = rectOf(item);
        return r.left() >= 8 && r.right() <= dockRect.right() - 8 && r.top() >= 8 &&
               r.bottom() <= dockRect.bottom() - 8;
    };

    // The share button opens the panel above it, inside the dock; it loads the channels.
    QQuickItem *shareButton = QmlHarness::find(view, u"share-LONG"_s);
    QVERIFY(shareButton && shareButton->isVisible());
    // Its tip, out while the button is pointed at, goes with the press: it never covers the
    // panel's footer, also once the panel is laid out.
    QObject *shareTip = nullptr;
    for (QObject *child : shareButton->children()) {
        if (child->inherits("QQuickToolTip"))
            shareTip = child;
    }
    QVERIFY(shareTip);
    QmlHarness::hover(shareButton);
    QTRY_VERIFY(shareTip->property("opened").toBool());
    QmlHarness::click(shareButton);
    QQuickItem *panel = nullptr;
    QTRY_VERIFY((panel = QmlHarness::find(view, u"askSharePanel"_s)));
    QVERIFY(!shareTip->property("visible").toBool());
    auto *share = panel->property("share").value<AskSlackShareModel *>();
    QVERIFY(share);
    QTRY_COMPARE(share->loadState(), AskSlackShareModel::LoadState::Loaded);
    QVERIFY(QmlHarness::laidOut(window));
    QTRY_VERIFY(inside(panel));
    QTest::qWait(700);
    QVERIFY(!shareTip->property("visible").toBool());
    // Too little room above the first answer's button: the panel opens below it.
    QVERIFY(!rectOf(panel).intersects(rectOf(shareButton)));
    QVERIFY(QmlHarness::grab(window, output(u"ask-share-wide.png"_s)));
    dock.resize(340);
    window->resize(340, 760);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(340, 760)));
    QTRY_VERIFY(inside(panel));
    QVERIFY(QmlHarness::grab(window, output(u"ask-share-narrow.png"_s)));

    // A click on a channel posts; the panel closes shortly after the check mark.
    share->setDoneDelay(300);
    QmlHarness::click(QmlHarness::find(panel, u"slackChannel1"_s));
    QVERIFY(share->busy());
    QTRY_COMPARE(share->postState(), AskSlackShareModel::PostState::Posted);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"ask-share-posted.png"_s)));
    QTRY_VERIFY(!QmlHarness::find(view, u"askSharePanel"_s));
    QCOMPARE(fixture.service->requestLog().filter(u"/slack/post"_s).size(), 1);

    // A failed post stays open with its error; the rows take a new click.
    fixture.service->override("POST", u"/team/:teamId/slack/post"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(403, u"not_in_channel"_s,
                                              u"mivra is not in this channel."_s);
                              });
    dock.resize(400);
    window->resize(400, 760);
    QmlHarness::click(shareButton);
    QTRY_VERIFY((panel = QmlHarness::find(view, u"askSharePanel"_s)));
    share = panel->property("share").value<AskSlackShareModel *>();
    QTRY_COMPARE(share->loadState(), AskSlackShareModel::LoadState::Loaded);
    // The channel list builds its rows in view on its next layout.
    QTRY_VERIFY(QmlHarness::find(panel, u"slackChannel0"_s) &&
                QmlHarness::find(panel, u"slackChannel0"_s)->isVisible());
    QVERIFY(QmlHarness::laidOut(window));
    QmlHarness::click(QmlHarness::find(panel, u"slackChannel0"_s));
    QTRY_COMPARE(share->postState(), AskSlackShareModel::PostState::PostFailed);
    QTRY_VERIFY(QmlHarness::find(panel, u"slackError"_s)->isVisible());
    QVERIFY(QmlHarness::find(panel, u"slackChannel0"_s)->isEnabled());
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"ask-share-failed.png"_s)));
    QVERIFY(QmlHarness::find(view, u"askSharePanel"_s));
    // A new chat takes the turn away, and its panel with it; the next click anywhere only
    // closes what was open.
    dock.chat()->startNewChat();
    QTRY_VERIFY(!QmlHarness::find(view, u"askSharePanel"_s));
    QQuickItem *catcher = QmlHarness::find(view, u"askPanelCatcher"_s);
    QVERIFY(catcher->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 24));
    QTRY_VERIFY(!catcher->isVisible());

    // The earlier chats open below the title; the scope picker above the pill; Escape closes
    // the open panels first, then the dock.
    QQuickItem *title = QmlHarness::find(view, u"askSessionsButton"_s);
    QmlHarness::click(title);
    QQuickItem *sessions = QmlHarness::find(view, u"askSessionsPanel"_s);
    QTRY_VERIFY(sessions->isVisible());
    QCOMPARE(rectOf(sessions).top(), rectOf(title).bottom() + 6);
    QVERIFY(inside(sessions));
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"ask-sessions-panel.png"_s)));
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    field->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!sessions->isVisible());
    QVERIFY(dock.isOpen());
    QmlHarness::click(QmlHarness::find(view, u"askScopePill"_s));
    QQuickItem *picker = QmlHarness::find(view, u"askScopePicker"_s);
    QTRY_VERIFY(picker->isVisible());
    QVERIFY(QmlHarness::laidOut(window));
    QTRY_COMPARE(rectOf(picker).bottom(),
                 rectOf(QmlHarness::find(view, u"askScopePill"_s)).top() - 8);
    QVERIFY(inside(picker));
    QVERIFY(QmlHarness::grab(window, output(u"ask-scope-picker.png"_s)));
    // A click outside closes it without reaching what lies under it.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 24));
    QTRY_VERIFY(!picker->isVisible());
    QVERIFY(dock.isOpen());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::composerGrowsAndSends()
{
    WindowFixture fixture;
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.setOpen(true);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                                    {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
    QVERIFY(view);
    view->setHeight(760);
    QQuickWindow *window = view->window();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QQuickItem *scroll = QmlHarness::find(view, u"askComposerScroll"_s);
    QVERIFY(field && scroll);
    field->forceActiveFocus();
    QCOMPARE(scroll->height(), 24.0);
    // The scroll bar shows only once the text no longer fits.
    QQuickItem *bar = QmlHarness::find(view, u"askComposerScrollBar"_s);
    QVERIFY(bar);
    QCOMPARE(bar->property("size").toDouble(), 1.0);
    // Shift+Return adds a line: the field grows a step per line, then stops at its top step
    // and scrolls, keeping the caret in sight.
    QList<double> heights{scroll->height()};
    for (int line = 1; line <= 10; ++line) {
        for (const QChar c : u"line %1"_s.arg(line))
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(dock.chat()->turns()->rowCount(), 0);
        heights << scroll->height();
    }
    for (const QChar c : u"end"_s)
        QTest::keyClick(window, c.toLatin1());
    for (int i = 1; i < heights.size(); ++i)
        QVERIFY2(heights[i] >= heights[i - 1], qPrintable(QString::number(i)));
    QVERIFY(heights[1] > heights[0]);
    QCOMPARE(heights.last(), 132.0);
    const QQuickItem *flick = scroll;
    QVERIFY(flick->property("contentY").toDouble() > 0);
    QTRY_VERIFY(bar->isVisible() && bar->property("size").toDouble() < 1.0);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"ask-composer-tall.png"_s)));
    // Return sends the lines as one question, line breaks kept.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(dock.chat()->turns()->rowCount(), 1);
    const QString question = dock.chat()->turns()->turns().first().question;
    QVERIFY2(question.startsWith(u"line 1\nline 2\n"_s), qPrintable(question));
    QVERIFY(question.endsWith(u"line 10\nend"_s));
    QTRY_COMPARE(scroll->height(), 24.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The pill's "x" asks about the whole workspace and leaves the chooser as it was; an item whose
// status change runs shows a spinner in its button's place, not over its icon.
void AskViewTests::scopePillClearAndCardSpinner()
{
    WindowFixture fixture;
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QmlHarness &qml = shown.qml;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    dock.chooseScope(u"weekly-product-sync-0224"_s);
    QTRY_COMPARE(dock.scopeTitle(), u"Weekly product sync"_s);
    QVERIFY(QmlHarness::laidOut(view->window()));
    auto *composer = view->findChild<AskComposerController *>();
    QVERIFY(composer);
    QVERIFY(!composer->pickerOpen());
    QQuickItem *clear = QmlHarness::find(view, u"askScopeClear"_s);
    QVERIFY(clear && clear->isVisible());
    QmlHarness::click(clear);
    QTRY_VERIFY(!dock.hasScope());
    QVERIFY(!composer->pickerOpen());
    QVERIFY(!QmlHarness::find(view, u"askScopePicker"_s)->isVisible());
    // Opened, the picker's choices stop at 320 and show that they scroll.
    composer->setPickerOpen(true);
    QQuickItem *picker = QmlHarness::find(view, u"askScopePicker"_s);
    QTRY_VERIFY(picker->isVisible());
    QQuickItem *bar = QmlHarness::find(picker, u"scopeChoicesBar"_s);
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible() && bar->property("size").toDouble() < 1.0);
    QVERIFY(bar->parentItem());
    QCOMPARE(bar->parentItem()->height(), 320.0);
    // The search row is its field with 10 above and below; the check of "Whole workspace"
    // stands level with its words.
    QQuickItem *searchRow = QmlHarness::find(picker, u"askScopeSearchRow"_s);
    QQuickItem *search = QmlHarness::find(picker, u"askScopeSearch"_s);
    QCOMPARE(searchRow->height(), search->height() + 20);
    QCOMPARE(search->y(), 10.0);
    QQuickItem *check = QmlHarness::find(picker, u"askScopeWorkspaceCheck"_s);
    QVERIFY(check && check->isVisible());
    QVERIFY(qAbs(check->y() + check->height() / 2 - check->parentItem()->height() / 2) <= 0.5);
    composer->setPickerOpen(false);

    dock.chat()->turns()->setTurns({longTurn()});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *complete = QmlHarness::find(view, u"cardItemComplete"_s);
    QVERIFY(complete);
    QQuickItem *spinner = QmlHarness::find(complete, u"dockIconSpinner"_s);
    QVERIFY(spinner && !spinner->isVisible());
    QQuickItem *turn = complete;
    while (turn && !turn->property("busyItem").isValid())
        turn = turn->parentItem();
    QVERIFY(turn);
    turn->setProperty("busyItem", u"ai_01"_s);
    QTRY_VERIFY(spinner->isVisible());
    // At the smallest control size the program draws, 12.
    QCOMPARE(spinner->width(), 12.0);
    // Nothing else of the button's face shows beside it.
    const QList<QQuickItem *> inside = spinner->parentItem()->childItems();
    for (QQuickItem *child : inside) {
        if (child != spinner)
            QVERIFY2(!child->isVisible(), child->metaObject()->className());
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::scopePickerStatusLines()
{
    // The picker's line under "MEETINGS": loading, then a failed list in red, which no later
    // opening loads again; a list whose search keeps nothing says so.
    QColor gray;
    {
        WindowFixture fixture;
        QList<LocalService::Reply> held;
        int asked = 0;
        fixture.service->override("GET", u"/team/:teamId/reviews"_s,
                                  [&](const LocalService::Request &, LocalService::Reply &reply) {
                                      ++asked;
                                      held << reply;
                                  });
        DockView shown(fixture);
        QVERIFY(shown.view);
        auto *composer = shown.view->findChild<AskComposerController *>();
        QVERIFY(composer);
        composer->setPickerOpen(true);
        QQuickItem *picker = QmlHarness::find(shown.view, u"askScopePicker"_s);
        QTRY_VERIFY(picker->isVisible());
        QQuickItem *status = QmlHarness::find(picker, u"scopePickerStatus"_s);
        QVERIFY(status);
        QTRY_VERIFY(!held.isEmpty());
        QVERIFY(status->isVisible());
        QCOMPARE(status->property("text").toString(), u"Loading\u2026"_s);
        gray = status->property("color").value<QColor>();
        // Loads asked for before an answer came may all be on their way; each fails.
        while (!held.isEmpty())
            held.takeFirst().error(500, u"internal"_s, u"Broken"_s);
        QTRY_COMPARE(status->property("text").toString(), u"Could not load meetings."_s);
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        while (!held.isEmpty())
            held.takeFirst().error(500, u"internal"_s, u"Broken"_s);
        const int failed = asked;
        QVERIFY(status->isVisible());
        QCOMPARE(status->property("color").value<QColor>(), QColor(u"#E5484D"_s));
        QVERIFY(status->property("color").value<QColor>() != gray);
        composer->setPickerOpen(false);
        composer->setPickerOpen(true);
        QTRY_VERIFY(picker->isVisible());
        shown.dock.loadMeetings();
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QCOMPARE(asked, failed);
        QCOMPARE(status->property("text").toString(), u"Could not load meetings."_s);

        QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
    }

    // Loaded: no line while rows show, "No meetings match." when the search keeps none. (One
    // harness at a time: each takes the program's messages.)
    WindowFixture listed;
    DockView other(listed);
    QVERIFY(other.view);
    auto *otherComposer = other.view->findChild<AskComposerController *>();
    otherComposer->setPickerOpen(true);
    QQuickItem *otherPicker = QmlHarness::find(other.view, u"askScopePicker"_s);
    QTRY_VERIFY(otherPicker->isVisible());
    QTRY_VERIFY(other.dock.meetingsLoaded());
    QVERIFY(!other.dock.pickerRows().isEmpty());
    QQuickItem *line = QmlHarness::find(otherPicker, u"scopePickerStatus"_s);
    QTRY_VERIFY(!line->isVisible());
    other.dock.setPickerQuery(u"no meeting is called this"_s);
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->property("text").toString(), u"No meetings match."_s);
    QCOMPARE(line->property("color").value<QColor>(), gray);
    QVERIFY2(other.qml.warnings().isEmpty(), qPrintable(other.qml.warnings().join(u'\n')));
}

void AskViewTests::mentionChipsLook()
{
    // A mention is one chip in the composer and in the sent question: icon, title, a meeting's
    // date in its own blue, cut at 240 px; a pasted link waits as a faded "@Loading…" chip; one
    // Backspace takes a chip and its mention, and undo brings them back.
    WindowFixture fixture;
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.setOpen(true);
    dock.setPrivacyDismissed(true);
    QList<LocalService::Reply> held;
    fixture.service->override(
        "GET", u"/team/:teamId/reviews/:id"_s,
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held << reply; });
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                                    {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
    QVERIFY(view);
    view->setHeight(760);
    QQuickWindow *window = view->window();
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    auto *composer = view->findChild<AskComposerController *>();
    QVERIFY(field && composer);
    MentionDocument *document = composer->document();
    QCOMPARE(document->document(),
             field->property("textDocument").value<QQuickTextDocument *>()->textDocument());

    AssistantAskMention meeting;
    meeting.kind = u"meeting"_s;
    meeting.meetingId = u"planning-q3"_s;
    meeting.label = u"Quarterly planning with the whole design, research and platform teams"_s;
    meeting.callAt = u"2025-12-14T10:00:00Z"_s;
    AssistantAskMention person;
    person.kind = u"person"_s;
    person.name = u"Ben Ito"_s;
    person.email = u"ben@lumenlabs.example"_s;
    field->forceActiveFocus();
    composer->setText(u"Compare "_s);
    document->replace(8, 8,
                      {{QString(), document->newChip(meeting, false)},
                       {u" with "_s, std::nullopt},
                       {QString(), document->newChip(person, false)},
                       {u" and "_s, std::nullopt}});
    composer->edited(document->length());
    QVERIFY(composer->paste(u"https://app.example/dashboard/meeting/weekly-product-sync-0224"_s));
    QCOMPARE(composer->pendingChips(), 1);
    QCOMPARE(composer->mentions().size(), 3);
    // Each chip is laid out at its own width, the long one at most 240 px.
    const QTextBlock block = document->document()->firstBlock();
    const auto chipWidth = [&block](int position) {
        const QTextLine line = block.layout()->lineForTextPosition(position);
        return line.cursorToX(position + 1) - line.cursorToX(position);
    };
    QVERIFY(QmlHarness::laidOut(window));
    QCOMPARE(chipWidth(8), MentionChips::size(MentionChips::faceOf(meeting)).width());
    QVERIFY(chipWidth(8) <= 240);
    QVERIFY(chipWidth(8) > 200);
    QCOMPARE(chipWidth(15), MentionChips::size(MentionChips::faceOf(person)).width());
    QVERIFY(QmlHarness::grab(window, output(u"ask-chips-composer-wide.png"_s)));
    window->resize(340, 760);
    dock.resize(340);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(340, 760)));
    QVERIFY(QmlHarness::grab(window, output(u"ask-chips-composer-narrow.png"_s)));

    // Backspace right after the person's chip takes it whole; undo brings it back.
    field->setProperty("cursorPosition", 16);
    QTest::keyClick(window, Qt::Key_Backspace);
    QCOMPARE(composer->mentions().size(), 2);
    QVERIFY(!composer->text().contains(u"@Ben"_s));
    QVERIFY(composer->text().contains(u" with  and "_s));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(composer->mentions().size(), 3);
    QVERIFY(composer->text().contains(u" with @Ben Ito and "_s));
    // Typed right after a chip, text is text (it never joins the chip), and one undo takes it
    // away again.
    field->setProperty("cursorPosition", 16);
    QTest::keyClick(window, Qt::Key_X);
    QVERIFY(composer->text().contains(u" with @Ben Itox and "_s));
    QCOMPARE(composer->document()->chips().size(), 3);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"ask-chips-typed-after.png"_s)));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(composer->text().contains(u" with @Ben Ito and "_s), qPrintable(composer->text()));
    QCOMPARE(composer->mentions().size(), 3);

    // Copy and Cut put chips on the clipboard as their tokens; Cut takes their mentions along.
    QMetaObject::invokeMethod(field, "select", Q_ARG(int, 8), Q_ARG(int, 16));
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    const QString copied = u"@"_s + MentionChips::label(meeting) + u" with @Ben Ito"_s;
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(composer->mentions().size(), 3);
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(composer->mentions().size(), 1);
    QVERIFY(!composer->text().contains(u"@Ben"_s));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(composer->mentions().size(), 3);

    // The pending chip takes its meeting's id when the lookup finds nothing.
    QTRY_COMPARE(held.size(), 1);
    held.first().error(404, u"not_found"_s, u"No such meeting"_s);
    QTRY_COMPARE(composer->pendingChips(), 0);
    QVERIFY(composer->text().contains(u"@weekly-product-sync-0224"_s));

    // Sent: the question shows the same chips, selectable, nothing of their tokens as text.
    AskTurn turn;
    turn.id = u"T1"_s;
    turn.question = u"Compare @"_s + MentionChips::label(meeting) +
                    u" with @Ben Ito and "
                    u"@Ben Ito again"_s;
    turn.mentions = {meeting, person};
    turn.answer = u"They agree on the plan."_s;
    dock.chat()->turns()->setTurns({turn});
    window->resize(640, 760);
    dock.resize(640);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(640, 760)));
    QQuickItem *question = QmlHarness::find(view, u"askQuestion"_s);
    QVERIFY(question);
    QTextDocument *sent =
        question->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    QCOMPARE(sent->toPlainText(), u"Compare \uFFFC with \uFFFC and \uFFFC again"_s);
    QVERIFY(question->property("selectByMouse").toBool());
    QVERIFY(QmlHarness::grab(window, output(u"ask-chips-question-wide.png"_s)));
    window->resize(340, 760);
    dock.resize(340);
    QVERIFY(QmlHarness::laidOutAt(window, QSize(340, 760)));
    QVERIFY(QmlHarness::grab(window, output(u"ask-chips-question-narrow.png"_s)));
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
    QVERIFY(QmlHarness::laidOut(launcher->window()));
    QVERIFY(QmlHarness::grab(launcher->window(), output(u"ask-launcher.png"_s)));
    QmlHarness::click(QmlHarness::find(launcher, u"askLauncherPill"_s));
    QVERIFY(dock.isOpen());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::aFinishedTurnShowsWhatItHas()
{
    WindowFixture fixture;
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QTRY_VERIFY(dock.slackConnected());
    AskTurn turn = longTurn();
    turn.cards.clear();
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *share = QmlHarness::find(view, u"share-LONG"_s);
    QVERIFY(share && share->isVisible());
    QVERIFY(QmlHarness::find(view, u"askFollowUps"_s)->isVisible());

    // Slack goes: the answer can no longer be shared.
    fixture.service->override("GET", u"/team/:teamId/slack"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(QJsonObject{{u"connected"_s, false}});
                              });
    dock.loadSlackStatus();
    QTRY_VERIFY(!dock.slackConnected());
    QVERIFY(!share->isVisible());
    QVERIFY(QmlHarness::find(view, u"askCopy"_s)->isVisible());

    // An answer that failed half way shows its question and its error, nothing of the answer.
    turn.error = u"The assistant did not finish answering. Please try again."_s;
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QVERIFY(QmlHarness::find(view, u"askQuestion"_s)->isVisible());
    QVERIFY(QmlHarness::find(view, u"askTurnError"_s)->isVisible());
    for (const QString &name : {u"askCopy"_s, u"askTrailToggle"_s, u"askFollowUps"_s})
        QVERIFY2(!QmlHarness::find(view, name)->isVisible(), qPrintable(name));
    QVERIFY(QmlHarness::grab(view->window(), output(u"ask-turn-failed.png"_s)));

    // Still on its way, the turn shows what the assistant does and the error under it.
    turn.answer.clear();
    turn.pending = true;
    turn.steps = {u"search_meetings"_s, u"frobnicate_widgets"_s, u"get_meeting"_s};
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *line = QmlHarness::find(view, u"askTimelineLine"_s);
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->property("text").toString(), u"Reading a meeting\u2026"_s);
    QCOMPARE(QmlHarness::find(view, u"askDoneSteps"_s)->property("text").toString(),
             u"Searched your meetings \u00B7 frobnicate widgets"_s);
    QVERIFY(QmlHarness::find(view, u"askTurnError"_s)->isVisible());
    // Past the steps kept, the done line lists those after an ellipsis.
    turn.earlierSteps = 4980;
    dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QCOMPARE(QmlHarness::find(view, u"askDoneSteps"_s)->property("text").toString(),
             u"\u2026 \u00B7 Searched your meetings \u00B7 frobnicate widgets"_s);
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

// A long answer whose stream ends stays as it stands: the rows built while it streamed are the
// ones shown, never all built again at once (which held the window for a quarter of a second).
void AskViewTests::anAnswerThatEndsKeepsItsRows()
{
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskTurn turn;
    turn.id = u"T"_s;
    turn.question = u"Walk me through the plan"_s;
    QStringList paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs << u"Point %1 of the plan holds."_s.arg(i);
    turn.answer = paragraphs.join(u"\n\n"_s);
    turn.pending = true;
    AskTurnsModel *turns = shown.dock.chat()->turns();
    turns->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *answer = QmlHarness::find(view, u"askStreamedAnswer"_s);
    QVERIFY(answer);
    const auto rows = [answer] {
        QList<QQuickItem *> out;
        for (QQuickItem *child : answer->childItems())
            if (child->property("html").isValid())
                out.append(child);
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 40, 30000); // built a few a frame
    const QPointer<QQuickItem> first = rows().first();

    turns->update(u"T"_s, [](AskTurn &t) { t.pending = false; }, {AskTurnsModel::PendingRole});
    QCOMPARE(rows().size(), 40);
    QCOMPARE(rows().first(), first.data());
    QVERIFY(QmlHarness::laidOut(view->window()));
    QVERIFY(answer->isVisible() && first && first->isVisible());
    QVERIFY(!QmlHarness::find(view, u"askStreamingCursor"_s)->isVisible());
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskViewTests::askAgainAndFollowUps()
{
    WindowFixture fixture;
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QJsonObject asked;
    std::optional<LocalService::Reply> held;
    fixture.service->override(
        "POST", u"/team/:teamId/assistant/ask/stream"_s,
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            asked = request.json().toObject();
            held = reply;
        });
    AskTurn first = longTurn();
    first.id = u"A"_s;
    first.cards.clear();
    AskTurn second = first;
    second.id = u"B"_s;
    second.question = u"Anything else?"_s;
    second.mentions.clear();
    dock.chat()->turns()->setTurns({first, second});
    QVERIFY(QmlHarness::laidOut(view->window()));
    // Follow-ups stand under the last turn only.
    QVERIFY(!QmlHarness::find(view, u"askFollowUps-A"_s)->isVisible());
    QQuickItem *followUps = QmlHarness::find(view, u"askFollowUps-B"_s);
    QVERIFY(followUps->isVisible());
    QQuickItem *followUp = QmlHarness::find(followUps, u"askFollowUp"_s);
    QVERIFY(followUp && followUp->isEnabled());

    // "Ask again" sends the question as it reads, without its mentions; while that answer is
    // on its way, no turn can ask again.
    QQuickItem *again = QmlHarness::find(view, u"askAgain-A"_s);
    QVERIFY(again && again->isEnabled());
    QCOMPARE(again->opacity(), 1.0);
    QmlHarness::click(again);
    QTRY_COMPARE(dock.chat()->turns()->rowCount(), 3);
    const AskTurn sent = dock.chat()->turns()->turns().last();
    QCOMPARE(sent.question, first.question);
    QVERIFY(sent.mentions.isEmpty());
    QTRY_VERIFY(held.has_value());
    QCOMPARE(asked.value(u"question"_s).toString(), first.question);
    QVERIFY(asked.value(u"mentions"_s).toArray().isEmpty());
    QVERIFY(dock.chat()->pending());
    QTRY_VERIFY(!again->isEnabled());
    QCOMPARE(again->opacity(), 0.4);

    // Any turn pending disables the last turn's follow-ups.
    AskTurn waiting = first;
    waiting.pending = true;
    dock.chat()->turns()->setTurns({waiting, second});
    QVERIFY(QmlHarness::laidOut(view->window()));
    followUps = QmlHarness::find(view, u"askFollowUps-B"_s);
    QVERIFY(followUps->isVisible());
    followUp = QmlHarness::find(followUps, u"askFollowUp"_s);
    QVERIFY(followUp && !followUp->isEnabled());
    QVERIFY(!QmlHarness::find(view, u"askAgain-B"_s)->isEnabled());

    // A short answer on its way: the cursor blinks right after its text.
    AskTurn streaming = second;
    streaming.answer = u"Fine."_s;
    streaming.pending = true;
    dock.chat()->turns()->setTurns({streaming});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *answer = QmlHarness::find(view, u"askStreamedAnswer"_s);
    QQuickItem *cursor = QmlHarness::find(view, u"askStreamingCursor"_s);
    QVERIFY(answer && cursor && cursor->isVisible());
    QTRY_VERIFY(answer->width() > 0);
    QVERIFY2(answer->width() < 80, qPrintable(QString::number(answer->width())));
    QCOMPARE(cursor->x(), answer->width() + 4);
    QVERIFY2(shown.qml.warnings().isEmpty(), qPrintable(shown.qml.warnings().join(u'\n')));
}

void AskViewTests::stepsTrail_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("earlier"); // steps before those kept, only counted
    QTest::addColumn<QString>("closed");
    QTest::newRow("one step") << QStringList{u"search_meetings"_s} << 0 << u"1 step"_s;
    QTest::newRow("two steps") << QStringList{u"search_meetings"_s, u"get_meeting"_s} << 0
                               << u"2 steps"_s;
    QStringList latest;
    for (int i = 0; i < AskTurn::kKeptSteps; ++i)
        latest << (i % 2 ? u"get_meeting"_s : u"search_meetings"_s);
    QTest::newRow("more than are kept") << latest << 4980 << u"5000 steps"_s;
}

void AskViewTests::stepsTrail()
{
    QFETCH(QStringList, steps);
    QFETCH(int, earlier);
    QFETCH(QString, closed);
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskTurn turn = longTurn();
    turn.cards.clear();
    turn.steps = steps;
    turn.earlierSteps = earlier;
    shown.dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *toggle = QmlHarness::find(view, u"askTrailToggle"_s);
    QQuickItem *trail = QmlHarness::find(view, u"askTrail"_s);
    QVERIFY(toggle && toggle->isVisible() && !trail->isVisible());
    QCOMPARE(TestSupport::accessibleName(toggle), closed);
    // A press dims it; the click opens the steps.
    QVERIFY(QmlHarness::pressedOpacity(toggle) < 1);
    QTRY_VERIFY(trail->isVisible());
    QCOMPARE(TestSupport::accessibleName(toggle), u"How I got this"_s);
    // Only the steps kept are listed, after an ellipsis when there were more.
    const QString listed = trail->property("text").toString();
    QCOMPARE(listed.count(u" \u00B7 "_s), steps.size() - (earlier > 0 ? 0 : 1));
    QCOMPARE(listed.startsWith(u"\u2026 \u00B7 "_s), earlier > 0);
    if (earlier > 0)
        QVERIFY(QmlHarness::grab(view->window(), output(u"ask-steps-past-kept.png"_s)));
    // The keyboard reaches it and closes them again.
    QVERIFY(shown.keyboardSettled());
    toggle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view->window(), Qt::Key_Space);
    QTRY_VERIFY(!trail->isVisible());
    QCOMPARE(TestSupport::accessibleName(toggle), closed);
}

void AskViewTests::copiedRevertsAfterTheFirstCopy()
{
    // Each copy reverts the label on its own time: the first copy's revert comes first and brings
    // "Copy" back, whatever came after it; the second copy's comes later.
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskTurn turn = longTurn();
    turn.cards.clear();
    shown.dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *copy = QmlHarness::find(view, u"askCopy"_s);
    QVERIFY(copy);
    // The reverts belong to the turn, somewhere above the button.
    const auto resets = [copy] {
        QList<QObject *> found;
        for (QQuickItem *up = copy; up && found.isEmpty(); up = up->parentItem())
            found = up->findChildren<QObject *>(u"copiedReset"_s);
        return found;
    };
    // The label as each revert comes, in the order they come.
    QStringList atReverts;
    const auto tap = [&](QObject *reset, const QString &which) {
        new SignalTap(reset, SIGNAL(triggered()), [&atReverts, copy, which] {
            atReverts << which + u": "_s + copy->property("label").toString();
        });
    };
    QmlHarness::click(copy);
    QCOMPARE(copy->property("label").toString(), u"Copied"_s);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"Launch plan"_s));
    const QList<QObject *> first = resets();
    QCOMPARE(first.size(), 1);
    const QPointer<QObject> firstReset = first.first();
    tap(firstReset, u"first"_s);
    QTest::qWait(500);
    QmlHarness::click(copy);
    QCOMPARE(copy->property("label").toString(), u"Copied"_s);
    // The second copy has a revert of its own (the first one's is gone if it came already).
    QList<QObject *> second = resets();
    if (firstReset)
        second.removeAll(firstReset.data());
    QCOMPARE(second.size(), 1);
    tap(second.first(), u"second"_s);
    QTRY_COMPARE_WITH_TIMEOUT(atReverts.size(), 2, 30000);
    QCOMPARE(atReverts, (QStringList{u"first: Copy"_s, u"second: Copy"_s}));
}

void AskViewTests::copyPutsPlainTextOnly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("ending"); // how the copy ends
    QTest::newRow("an answer") << u"**Launch** moved to *Friday*."_s
                               << u"Launch moved to *Friday*."_s;
    // An empty answer still replaces what the clipboard held: "Copied" never stands over an
    // older text.
    QTest::newRow("an empty answer") << QString() << QString();
    // An answer shown cut short is copied whole: the copy is the answer's, not the view's.
    QTest::newRow("an answer shown cut short")
        << u"- point\n"_s.repeated(AskText::AnswerLimits::lines) + u"**The end.**"_s
        << u"- point\nThe end."_s;
}

void AskViewTests::copyPutsPlainTextOnly()
{
    QFETCH(QString, answer);
    QFETCH(QString, ending);
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    AskTurn turn = longTurn();
    turn.cards.clear();
    turn.answer = answer;
    shown.dock.chat()->turns()->setTurns({turn});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QGuiApplication::clipboard()->setText(u"older text"_s);
    QmlHarness::click(QmlHarness::find(view, u"askCopy"_s));
    // Plain text alone: a rich editor pasting it takes no fonts or colours of ours.
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held);
    QCOMPARE(held->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(held->text(), shown.dock.chat()->turns()->copyText(0));
    QVERIFY(held->text().endsWith(ending));
}

void AskViewTests::composerAndQuestionLines()
{
    WindowFixture fixture;
    DockView shown(fixture);
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickItem *field = QmlHarness::find(view, u"askComposer"_s);
    QVERIFY(field);
    auto *composer = view->findChild<AskComposerController *>();
    QVERIFY(composer);
    QTextDocument *document =
        field->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    const auto spacings = [](QTextDocument *d) {
        QList<qreal> out;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            out << (b.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
                        ? b.blockFormat().lineHeight()
                        : -1);
        return out;
    };
    // The placeholder and the text start 2 below the field's top.
    QQuickItem *placeholder = QmlHarness::find(view, u"askComposerPlaceholder"_s);
    QVERIFY(placeholder && placeholder->isVisible());
    QCOMPARE(placeholder->y(), 2.0);
    QCOMPARE(field->property("cursorRectangle").toRectF().top(), 2.0);
    // Lines typed, pasted and undone keep 3 between them.
    field->forceActiveFocus();
    for (const QChar c : u"first"_s)
        QTest::keyClick(view->window(), c.toLatin1());
    composer->insertText(u"\nsecond\nthird"_s);
    QCOMPARE(spacings(document), (QList<qreal>{3, 3, 3}));
    while (document->isUndoAvailable())
        document->undo();
    QCOMPARE(document->toPlainText(), QString());
    QCOMPARE(spacings(document), QList<qreal>{3});
    // The question of a turn too.
    shown.dock.chat()->turns()->setTurns({longTurn()});
    QVERIFY(QmlHarness::laidOut(view->window()));
    QQuickItem *question = QmlHarness::find(view, u"askQuestion"_s);
    QVERIFY(question);
    QCOMPARE(
        spacings(question->property("textDocument").value<QQuickTextDocument *>()->textDocument()),
        QList<qreal>{3});
}

void AskViewTests::conversationFollowsTheAnswersEnd()
{
    // The answer's end brings its final text, longer than what streamed: the view follows it to
    // its last line and the sources under it, though the answer is no longer on its way.
    WindowFixture fixture;
    QString final;
    for (int i = 0; i < 40; ++i)
        final +=
            u"Paragraph %1 of the decisions, with who owns each and when it is due.\n\n"_s.arg(i);
    fixture.service->override(
        "POST", u"/team/:teamId/assistant/ask/stream"_s,
        [final](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            stream->event(QJsonDocument(QJsonObject{{u"text"_s, u"Paragraph 0"_s}})
                              .toJson(QJsonDocument::Compact),
                          "answer");
            // The end comes a moment later, on its own.
            QTimer::singleShot(300, stream, [stream, final] {
                const QJsonObject done{
                    {u"answer"_s, final},
                    {u"sources"_s,
                     QJsonArray{QJsonObject{{u"label"_s, u"Design review"_s},
                                            {u"seconds"_s, 95},
                                            {u"meetingId"_s, u"design-review-settings"_s}}}}};
                stream->event(QJsonDocument(done).toJson(QJsonDocument::Compact), "done");
                stream->close();
            });
        });
    DockView shown(fixture);
    AskDockModel &dock = shown.dock;
    QmlHarness &qml = shown.qml;
    QQuickItem *view = shown.view;
    QVERIFY(view);
    QQuickItem *list = QmlHarness::find(view, u"askTurns"_s);
    QVERIFY(list);
    dock.chat()->sendQuestion(u"What did we decide?"_s);
    QTRY_VERIFY(!dock.chat()->pending());
    QCOMPARE(dock.chat()->turns()->turns().first().answer, final.trimmed());
    // Every row of the answer built, the view at its end.
    const auto where = [list] {
        return u"contentY %1 contentHeight %2 height %3 originY %4"_s
            .arg(list->property("contentY").toDouble())
            .arg(list->property("contentHeight").toDouble())
            .arg(list->height())
            .arg(list->property("originY").toDouble());
    };
    // The last line at the bottom of the view (the list's bottom margin below it).
    const auto atEnd = [list] {
        return list->property("contentY").toDouble() + list->height() >=
               list->property("originY").toDouble() + list->property("contentHeight").toDouble() -
                   1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(list->property("contentHeight").toDouble() > 2 * list->height() &&
                                  atEnd(),
                              qPrintable(where()), 15000);
    QVERIFY(QmlHarness::laidOut(view->window()));
    QVERIFY(QmlHarness::grab(view->window(), output(u"ask-finished-answer.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::sourceChipReads_data()
{
    // A source (label, seconds: -1 none, meeting, address) and the dock's scope; the chip's texts
    // from left to right, its tooltip, and whether it takes a click (and a hover colour).
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("meetingId");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("clickable");
    const QString transcript = u"Show in transcript"_s;
    const QString meeting = u"Open that meeting"_s;
    QTest::newRow("this meeting: the time alone")
        << u"This Meeting"_s << 125.0 << u"m1"_s << QString() << u"m1"_s << QStringList{u"2:05"_s}
        << transcript << true;
    QTest::newRow("a moment with its words")
        << u"Budget talk"_s << 125.0 << u"m1"_s << QString() << u"m1"_s
        << QStringList{u"2:05"_s, u"Budget talk"_s} << transcript << true;
    QTest::newRow("a moment without words leaves no gap")
        << QString() << 125.0 << QString() << QString() << u"m1"_s << QStringList{u"2:05"_s}
        << transcript << true;
    QTest::newRow("another meeting: its name, then the time")
        << u"Design review"_s << 95.0 << u"m2"_s << QString() << u"m1"_s
        << QStringList{u"Design review"_s, u"1:35"_s} << meeting << true;
    QTest::newRow("a meeting without a scope is another meeting")
        << u"This meeting"_s << 95.0 << u"m1"_s << QString() << QString()
        << QStringList{u"This meeting"_s, u"1:35"_s} << meeting << true;
    QTest::newRow("another meeting without a time")
        << u"Design review"_s << -1.0 << u"m2"_s << u"https://docs.example/x"_s << u"m1"_s
        << QStringList{u"Design review"_s} << meeting << true;
    QTest::newRow("a web page: its whole address as the tip")
        << u"Launch doc"_s << -1.0 << QString() << u"https://docs.example/x?page=2#top"_s << u"m1"_s
        << QStringList{u"Launch doc"_s, u"\u2197"_s} << u"https://docs.example/x?page=2#top"_s
        << true;
    QTest::newRow("a web page's address as written, escapes kept")
        << u"Road map"_s << -1.0 << QString() << u"https://docs.example/road%20map/%C3%A9t%C3%A9"_s
        << u"m1"_s << QStringList{u"Road map"_s, u"\u2197"_s}
        << u"https://docs.example/road%20map/%C3%A9t%C3%A9"_s << true;
    QTest::newRow("a long label with room shows whole")
        << u"Quarterly planning with the design team"_s << -1.0 << QString() << QString() << u"m1"_s
        << QStringList{u"Quarterly planning with the design team"_s}
        << u"Quarterly planning with the design team"_s << false;
    QTest::newRow("a label alone does nothing")
        << u"Notes"_s << -1.0 << QString() << QString() << u"m1"_s << QStringList{u"Notes"_s}
        << u"Notes"_s << false;
    QTest::newRow("the scoped meeting without a time does nothing")
        << u"Weekly"_s << -1.0 << u"m1"_s << QString() << u"m1"_s << QStringList{u"Weekly"_s}
        << u"Weekly"_s << false;
}

void AskViewTests::sourceChipReads()
{
    QFETCH(QString, label);
    QFETCH(double, seconds);
    QFETCH(QString, meetingId);
    QFETCH(QString, url);
    QFETCH(QString, scope);
    QFETCH(QStringList, texts);
    QFETCH(QString, help);
    QFETCH(bool, clickable);
    AssistantAskSource source;
    source.label = label;
    if (seconds >= 0)
        source.seconds = seconds;
    if (!meetingId.isEmpty())
        source.meetingId = meetingId;
    if (!url.isEmpty())
        source.url = QUrl(url);
    const AskSourceChip chip = AskSourceChip::of(source, 0, scope);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *item = qml.loadItem(QUrl(u"qrc:/Mivra/AskViews/SourceChip.qml"_s),
                                    {{u"chip"_s, QVariant::fromValue(chip)}}, QSize(300, 60));
    QVERIFY(item);
    QVERIFY(QmlHarness::laidOut(item->window()));
    QList<QPair<double, QString>> shown;
    const QList<QQuickItem *> all = item->findChildren<QQuickItem *>();
    for (QQuickItem *child : all) {
        if (!child->isVisible() || !child->inherits("QQuickText"))
            continue;
        shown.push_back(
            {child->mapToItem(item, QPointF(0, 0)).x(), child->property("text").toString()});
    }
    std::sort(shown.begin(), shown.end());
    QStringList read;
    for (const auto &piece : shown)
        read << piece.second;
    QCOMPARE(read, texts);
    // The capsule holds what shows and its insets, nothing more.
    double width = 20 + 4 * (shown.size() - 1);
    for (QQuickItem *child : all)
        if (child->isVisible() && child->inherits("QQuickText"))
            width += child->width();
    QCOMPARE(item->implicitWidth(), width);
    // With room nothing is cut; only a chip held narrower cuts its label.
    for (QQuickItem *child : all)
        if (child->isVisible() && child->inherits("QQuickText"))
            QCOMPARE(child->width(), child->implicitWidth());
    const double natural = item->implicitWidth();
    item->setProperty("maxWidth", 90.0);
    QTRY_VERIFY2(item->implicitWidth() <= 90.5, qPrintable(QString::number(item->implicitWidth())));
    item->setProperty("maxWidth", 400.0);
    QTRY_COMPARE(item->implicitWidth(), natural);

    // Under the pointer: the tip, and the darker fill only for a chip that does something; a
    // click anywhere on the capsule, its edge included, reports itself only then.
    QTest::mouseMove(item->window(), QPoint(295, 58));
    QTRY_COMPARE(item->property("color").value<QColor>(), QColor(u"#F3F4F6"_s));
    const QColor resting = item->property("color").value<QColor>();
    QmlHarness::hover(item, QPointF(3, item->height() / 2));
    QTRY_COMPARE(item->property("color").value<QColor>(),
                 clickable ? QColor(u"#E5E7EB"_s) : resting);
    QObject *tip = nullptr;
    for (QObject *child : item->findChildren<QObject *>())
        if (child->inherits("QQuickToolTip"))
            tip = child;
    QVERIFY(tip);
    QCOMPARE(tip->property("text").toString(), help);
    QSignalSpy clicked(item, SIGNAL(clicked()));
    QmlHarness::click(item, QPointF(item->width() - 3, item->height() / 2));
    QCOMPARE(clicked.size(), clickable ? 1 : 0);
    // Its square corners take no click; a press dims a chip that acts.
    QmlHarness::click(item, QPointF(1, 1));
    QCOMPARE(clicked.size(), clickable ? 1 : 0);
    QCOMPARE(QmlHarness::pressedOpacity(item), clickable ? 0.7 : 1.0);
    QCOMPARE(clicked.size(), clickable ? 2 : 0);
    // Tab reaches a chip that acts (a disabled one is left out of the chain).
    QVERIFY(item->activeFocusOnTab());
    QCOMPARE(item->isEnabled(), clickable);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::sessionDeleteTakesTapsOnlyUnderThePointer()
{
    // The delete button of an earlier chat shows only under the pointer; a tap where it hides
    // (a touch, no pointer) deletes nothing.
    WindowFixture fixture;
    int deletes = 0;
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s,
                 QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"First"_s}},
                            QJsonObject{{u"id"_s, u"c2"_s}, {u"title"_s, u"Second"_s}}}}});
        });
    fixture.service->override(
        "DELETE", u"/team/:teamId/assistant/chats/:chatId"_s,
        [&deletes](const LocalService::Request &, LocalService::Reply &reply) {
            ++deletes;
            reply.json(QJsonObject{{u"success"_s, true}});
        });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *panel = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskSessionsPanel.qml"_s),
                                     {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(320, 300));
    QVERIFY(panel);
    panel->setWidth(320);
    dock.chat()->loadSessions();
    QTRY_COMPARE(dock.chat()->sessions()->rowCount(), 2);
    QVERIFY(QmlHarness::laidOut(panel->window()));
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = QmlHarness::find(panel, u"askSessionDelete"_s)));
    // The pointer away from the rows.
    QTest::mouseMove(panel->window(), QPoint(10, 295));
    QTRY_COMPARE(button->opacity(), 0.0);
    const QPoint at =
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QPointingDevice *touch = QTest::createTouchDevice();
    QTest::touchEvent(panel->window(), touch).press(0, at);
    QTest::touchEvent(panel->window(), touch).release(0, at);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(deletes, 0);
    QCOMPARE(dock.chat()->sessions()->rowCount(), 2);
    // Under the pointer it shows and deletes its chat.
    QmlHarness::hover(button);
    QTRY_COMPARE(button->opacity(), 1.0);
    QCOMPARE(TestSupport::accessibleName(button), u"Delete chat"_s);
    QmlHarness::click(button);
    QCOMPARE(dock.chat()->sessions()->rowCount(), 1);
    QTRY_COMPARE(deletes, 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::actionItemRowLayout_data()
{
    // The look, the least room between the item's text and the control beside it, and how far
    // below the row's top the control's face starts (the dock's 28-point buttons; the overlay's
    // 11-point icon, clickable 4 around it).
    QTest::addColumn<bool>("dark");
    QTest::addColumn<qreal>("gap");
    QTest::addColumn<qreal>("top");
    QTest::newRow("dock: 12, a space of at least 0, 12") << false << 24.0 << 10.0;
    QTest::newRow("overlay: 8, a space of at least 4, 8") << true << 20.0 << 6.0;
}

void AskViewTests::actionItemRowLayout()
{
    QFETCH(bool, dark);
    QFETCH(qreal, gap);
    QFETCH(qreal, top);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = qml.loadItemFromData(R"(
import QtQuick
import Mivra.AskViews
Rectangle {
    width: 360
    height: 300
    color: "#1F2937"
    AnswerCards { objectName: "cards"; width: 360 }
}
)",
                                             QSize(360, 300));
    QVERIFY(scene);
    QQuickItem *cards = QmlHarness::find(scene, u"cards"_s);
    AssistantAskCardActionItem item{u"ai_1"_s, u"Write up the launch plan for the whole team"_s,
                                    u"open"_s, u"Ben Ito"_s,
                                    {},        {},
                                    {},        {}};
    AssistantAskCardActionItem last = item;
    last.actionItemId = u"ai_2"_s;
    const QList<AssistantAskCard> raw{
        AssistantAskCard{u"action_items"_s, QList{item, last}, {}, {}, {}}};
    cards->setProperty("dark", dark);
    cards->setProperty("cards", QVariant::fromValue(AskCard::of(
                                    raw, {}, dark ? AskCard::Look::Overlay : AskCard::Look::Dock)));
    QVERIFY(QmlHarness::laidOut(scene->window()));
    QQuickItem *row = QmlHarness::find(cards, u"cardItem-ai_1"_s);
    QVERIFY(row);
    QQuickItem *text = QmlHarness::find(row, u"cardItemOpen"_s);
    QQuickItem *control = QmlHarness::find(row, dark ? u"cardItemToggle"_s : u"cardItemComplete"_s);
    QVERIFY(text && control);
    const QRectF textRect = text->mapRectToItem(row, text->boundingRect());
    // The face: the icon inside the toggle's padding, or the whole button.
    QRectF face = control->mapRectToItem(row, control->boundingRect());
    face.adjust(control->property("leftPadding").toReal(), control->property("topPadding").toReal(),
                -control->property("rightPadding").toReal(),
                -control->property("bottomPadding").toReal());
    QCOMPARE(face.left() - textRect.right(), gap);
    QCOMPARE(face.top(), top);
    QCOMPARE(textRect.top(), top);
    if (dark)
        QCOMPARE(face.size(), QSizeF(11, 11));
    // The dock's item text has 2 between its lines and none under the last one.
    if (!dark) {
        QQuickItem *words = QmlHarness::find(row, u"cardItemText"_s);
        const int lines = words->property("lineCount").toInt();
        QVERIFY(lines >= 2);
        QCOMPARE(textRect.height(), lines * words->property("lineHeight").toReal() - 2);
    }
    // The line between two rows lies below the first row's bottom inset (as deep as its top
    // one); the last row has none and ends at its inset.
    const QRectF column =
        text->parentItem()->mapRectToItem(row, text->parentItem()->boundingRect());
    const qreal contentBottom = std::max(column.bottom(), face.bottom());
    QQuickItem *divider = QmlHarness::find(row, u"cardItemDivider"_s);
    QVERIFY(divider && divider->isVisible());
    QCOMPARE(divider->mapRectToItem(row, divider->boundingRect()),
             QRectF(0, contentBottom + top, row->width(), 1));
    QCOMPARE(row->height(), contentBottom + top + 1);
    QQuickItem *lastRow = QmlHarness::find(cards, u"cardItem-ai_2"_s);
    QVERIFY(lastRow);
    QVERIFY(!QmlHarness::find(lastRow, u"cardItemDivider"_s)->isVisible());
    QCOMPARE(lastRow->height(), contentBottom + top);
    QVERIFY(QmlHarness::grab(scene->window(),
                             TestSupport::outputPath(dark ? u"ask-action-rows-overlay.png"_s
                                                          : u"ask-action-rows-dock.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void AskViewTests::openingAsksOnce()
{
    // The dock opening and its view coming in (built afresh at each opening) want the chips, the
    // earlier chats and the Slack status: each is asked for once per opening.
    WindowFixture fixture;
    QStringList asked;
    fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/assistant/chats"_s) || r.path.endsWith(u"/assistant/context"_s) ||
            r.path.endsWith(u"/slack"_s))
            asked << r.path.section(u'/', -1);
    });
    DockView shown(fixture);
    QVERIFY(shown.view);
    const QStringList once{u"chats"_s, u"context"_s, u"slack"_s};
    for (int opening = 1; opening <= 2; ++opening) {
        for (const QString &part :
             {u"/assistant/chats 200"_s, u"/assistant/context 200"_s, u"/slack 200"_s})
            QVERIFY2(TestSupport::answersRead(*fixture.service, *fixture.app->api(), part, opening,
                                              nullptr, 30000),
                     qPrintable(part));
        asked.sort();
        QCOMPARE(asked, once);
        if (opening == 2)
            break;
        // Closed, and opened again with a new view.
        asked.clear();
        shown.dock.setOpen(false);
        delete shown.view;
        shown.dock.setOpen(true);
        shown.view =
            shown.qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                               {{u"dock"_s, QVariant::fromValue(&shown.dock)}}, QSize(400, 760));
        QVERIFY(shown.view);
    }
}

#include "tst_askview.moc"
