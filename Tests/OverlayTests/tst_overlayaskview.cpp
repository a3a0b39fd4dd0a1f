// The overlay's Ask sidebar offscreen over a real assistant against the local service over HTTP:
// the hint, "Listening…" and the words heard, "Thinking…" and a failure each in their phase, the
// caret back in the composer when the ask waits again; earlier answers (and a selection in them)
// untouched while a question is heard; the "Tag a person" list gone with the sidebar, a person
// picked from it; a typed question sent with Return or the send button.

#include "BuildPaths.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Live/MeetingAssistantModel.h"
#include "OverlayAskViewTests.h"
#include "OverlayTabsFixture.h"
#include "QmlHarness.h"

#include <QClipboard>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

OverlayTabsFixture *askViewFixture = nullptr;
const QString askRoute = u"/team/:teamId/assistant/ask"_s;

// The content panel over `call`, its Ask sidebar slid in.
struct Sidebar {
    QmlHarness qml;
    QQuickItem *view = nullptr;

    bool load(OverlayAskCall &call)
    {
        qml.engine().addImportPath(u"qrc:/"_s);
        view = qml.loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                            {{u"model"_s, QVariant::fromValue(&call.content)}}, QSize(980, 520));
        if (!view)
            return false;
        QmlHarness::fillWindow(view);
        view->window()->setColor(QColor(0x20, 0x21, 0x24));
        return QTest::qWaitFor([this] { return view->property("askProgress").toReal() == 1.0; });
    }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(view, name); }
    bool shown(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // Every item so named: through the visual tree, and each item's own objects (a popup's rows).
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        QList<QObject *> todo{view};
        while (!todo.isEmpty()) {
            QObject *o = todo.takeFirst();
            auto *item = qobject_cast<QQuickItem *>(o);
            if (item && o->objectName() == name && !out.contains(item))
                out << item;
            todo << o->children();
            if (item)
                for (QQuickItem *child : item->childItems())
                    todo << child;
        }
        return out;
    }
};

} // namespace

void OverlayAskViewTests::initTestCase()
{
    askViewFixture = new OverlayTabsFixture;
    QVERIFY(askViewFixture->setUp());
    askViewFixture->say(OverlayTabsFixture::budgetCall());
}

void OverlayAskViewTests::cleanupTestCase()
{
    delete askViewFixture;
    askViewFixture = nullptr;
}

void OverlayAskViewTests::eachPhaseShowsItsOwnAndOnlyTheUsersOpeningMovesTheCaret()
{
    OverlayAskCall call(*askViewFixture, {u"Priya Raman"_s, u"Ben Ortiz"_s});
    QVERIFY(OverlayTabsFixture::prepared(call.assistant));
    call.state.setTab(MeetingOverlayState::Tab::Transcript);
    Sidebar sidebar;
    QVERIFY2(sidebar.load(call), qPrintable(sidebar.qml.warnings().join(u'\n')));
    QQuickItem *draft = sidebar.find(u"askDraft"_s);
    QQuickItem *search = sidebar.find(u"transcriptSearch"_s);
    QVERIFY(draft && search);

    // Waiting for a first question: the hint and the meeting's questions. The caret stays where
    // it is until the user opens the Ask from the pill; then it is in the field.
    QVERIFY(sidebar.shown(u"askHint"_s));
    QTRY_VERIFY(sidebar.shown(u"askContextChips"_s));
    search->forceActiveFocus();
    QTest::qWait(200);
    QVERIFY(search->hasActiveFocus());
    call.ask()->focusComposer();
    QVERIFY(draft->hasActiveFocus());
    QVERIFY(!sidebar.shown(u"askListening"_s));

    // A spoken question: "Listening…" until words come, then the words; the keyboard stays where
    // the user put it.
    search->forceActiveFocus();
    call.assistant.ask()->observeVoice(u"hey mivra"_s, false);
    QCOMPARE(call.ask()->phase(), OverlayAskModel::Phase::Listening);
    QQuickItem *heard = sidebar.find(u"askListeningText"_s);
    QVERIFY(sidebar.shown(u"askListening"_s) && heard);
    QCOMPARE(heard->property("text").toString(), u"Listening…"_s);
    QVERIFY(!sidebar.shown(u"askHint"_s) && !sidebar.shown(u"askContextChips"_s));
    call.assistant.ask()->observeVoice(u"hey mivra what did Ben ask"_s, false);
    QCOMPARE(heard->property("text").toString(), u"what did Ben ask"_s);
    QTest::qWait(200); // nothing moves the caret meanwhile
    QVERIFY(search->hasActiveFocus());
    // Abandoned: the panel goes. Opened again by voice it leaves the caret alone; opened from
    // the pill while it slides in, the caret is in the field.
    call.assistant.ask()->dismiss();
    QTRY_VERIFY(!sidebar.find(u"askConversation"_s)->isVisible());
    search->forceActiveFocus();
    call.assistant.ask()->open();
    QTRY_COMPARE(sidebar.view->property("askProgress").toReal(), 1.0);
    QVERIFY(search->hasActiveFocus());
    call.assistant.ask()->dismiss();
    QTRY_VERIFY(!sidebar.find(u"askConversation"_s)->isVisible());
    call.assistant.ask()->open();
    call.ask()->focusComposer();
    QVERIFY(draft->hasActiveFocus());
    QTRY_COMPARE(sidebar.view->property("askProgress").toReal(), 1.0);
    QVERIFY(draft->hasActiveFocus());

    // A typed question: the question and "Thinking…", the caret left alone, also by the answer
    // (the user may be typing a search meanwhile); the hint gives way to the exchange.
    search->forceActiveFocus();
    call.assistant.ask()->submitTypedQuestion(u"What did Ben ask about the event?"_s);
    QVERIFY(sidebar.shown(u"askThinking"_s));
    QCOMPARE(sidebar.find(u"askQuestion"_s)->property("text").toString(),
             u"What did Ben ask about the event?"_s);
    QVERIFY(!sidebar.shown(u"askHint"_s) && !sidebar.shown(u"askFailure"_s));
    QVERIFY(search->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->rowCount(), 1, 60000);
    QTest::qWait(200);
    QVERIFY(search->hasActiveFocus());
    QVERIFY(!sidebar.shown(u"askThinking"_s) && !sidebar.shown(u"askHint"_s));
    QVERIFY(!sidebar.shown(u"askContextChips"_s));

    // A failed question: the question and the message, in place of "Thinking…".
    askViewFixture->service->override("POST", askRoute, [](const auto &, LocalService::Reply &r) {
        r.error(500, u"internal"_s, u"down"_s);
    });
    call.assistant.ask()->submitTypedQuestion(u"And the budget?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->phase(), OverlayAskModel::Phase::Failed, 10000);
    askViewFixture->service->dropOverride("POST", askRoute);
    QVERIFY(sidebar.shown(u"askFailure"_s) && !sidebar.shown(u"askThinking"_s));
    QCOMPARE(sidebar.find(u"askQuestion"_s)->property("text").toString(), u"And the budget?"_s);
    QCOMPARE(sidebar.find(u"askFailure"_s)->property("text").toString(),
             u"The assistant could not answer right now."_s);

    // Cleared while waiting: the hint and the questions come back.
    call.assistant.ask()->dismiss();
    call.assistant.ask()->open();
    QTRY_COMPARE(sidebar.view->property("askProgress").toReal(), 1.0);
    QVERIFY(!sidebar.shown(u"askHint"_s));
    // The header is one text line tall, its icons at their size, 6 apart, the close "x" ending
    // at the padding.
    QQuickItem *clear = sidebar.find(u"askClear"_s);
    QQuickItem *close = sidebar.find(u"askClose"_s);
    QQuickItem *header = close->parentItem();
    QCOMPARE(header->height(), header->childItems().at(1)->implicitHeight());
    QCOMPARE(QSizeF(close->width(), close->height()), QSizeF(11, 11));
    QCOMPARE(clear->width(), 11.0);
    QCOMPARE(close->x() - (clear->x() + clear->width()), 6.0);
    QCOMPARE(header->x() + close->x() + close->width(), header->parentItem()->width() - 12);
    QmlHarness::click(clear);
    QVERIFY(sidebar.shown(u"askHint"_s));
    QTRY_VERIFY(sidebar.shown(u"askContextChips"_s));
    QVERIFY2(sidebar.qml.warnings().isEmpty(), qPrintable(sidebar.qml.warnings().join(u'\n')));
}

void OverlayAskViewTests::earlierExchangesOutliveTheAsksChanges()
{
    OverlayAskCall call(*askViewFixture, {u"Priya Raman"_s, u"Ben Ortiz"_s});
    QVERIFY(call.answered(u"What did Ben ask about the event?"_s));
    Sidebar sidebar;
    QVERIFY(sidebar.load(call));
    const QPointer<QQuickItem> answer = sidebar.find(u"askAnswer"_s);
    QVERIFY(answer);
    QVERIFY(!sidebar.all(u"askFollowUp"_s).isEmpty());

    // The reader selects words of the answer while a question is heard word by word.
    QMetaObject::invokeMethod(answer, "select", Q_ARG(int, 0), Q_ARG(int, 12));
    const QString selected = answer->property("selectedText").toString();
    QCOMPARE(selected.size(), 12);
    QSignalSpy resets(call.ask(), &QAbstractItemModel::modelAboutToBeReset);
    call.assistant.ask()->observeVoice(u"hey mivra who"_s, false);
    call.assistant.ask()->observeVoice(u"hey mivra who owns"_s, false);
    call.assistant.ask()->observeVoice(u"hey mivra who owns the budget"_s, false);
    QCOMPARE(call.ask()->phase(), OverlayAskModel::Phase::Listening);
    QVERIFY(QmlHarness::laidOut(sidebar.view->window()));
    QVERIFY2(answer, "the answer's block was made again");
    QCOMPARE(sidebar.find(u"askAnswer"_s), answer.get());
    QCOMPARE(answer->property("selectedText").toString(), selected);

    // The next answer joins below; the earlier one keeps its block, and its follow-ups move on.
    call.assistant.ask()->dismiss();
    call.assistant.ask()->open();
    QVERIFY(call.answered(u"Who owns the budget?"_s));
    QVERIFY(QmlHarness::laidOut(sidebar.view->window()));
    QCOMPARE(resets.size(), 0);
    QVERIFY2(answer, "the answer's block was made again");
    QCOMPARE(sidebar.all(u"askAnswer"_s).first(), answer.get());
    QCOMPARE(answer->property("selectedText").toString(), selected);
    QCOMPARE(call.ask()->index(0).data(OverlayAskModel::FollowUpsRole).toStringList(),
             QStringList());
    const QStringList latest =
        call.ask()->index(1).data(OverlayAskModel::FollowUpsRole).toStringList();
    QVERIFY(!latest.isEmpty());
    int shownFollowUps = 0;
    for (QQuickItem *chip : sidebar.all(u"askFollowUp"_s))
        shownFollowUps += chip->isVisible();
    QCOMPARE(shownFollowUps, latest.size());

    // Clearing takes every block away.
    call.ask()->clearHistory();
    QVERIFY(QmlHarness::laidOut(sidebar.view->window()));
    QVERIFY(sidebar.all(u"askAnswer"_s).isEmpty());
    QVERIFY2(sidebar.qml.warnings().isEmpty(), qPrintable(sidebar.qml.warnings().join(u'\n')));
}

void OverlayAskViewTests::thePeopleListGoesWithTheSidebar()
{
    OverlayAskCall call(*askViewFixture, {u"Priya Raman"_s, u"Ben Ortiz"_s});
    Sidebar sidebar;
    QVERIFY(sidebar.load(call));
    QQuickItem *tag = sidebar.find(u"askTagPerson"_s);
    QVERIFY(tag);
    QObject *tip = nullptr;
    for (QObject *child : tag->children())
        if (child->inherits("QQuickToolTip"))
            tip = child;
    QVERIFY(tip);
    const auto listShown = [&sidebar] {
        const QList<QQuickItem *> rows = sidebar.all(u"askPerson"_s);
        return !rows.isEmpty() && rows.first()->isVisible();
    };

    QmlHarness::click(tag);
    QTRY_VERIFY(listShown());
    // The list stands over the button, its arrow's tip on the button's top edge at its middle.
    QQuickItem *box = nullptr;
    QTRY_VERIFY((box = QmlHarness::find(tag->window()->contentItem(), u"peoplePopover"_s)));
    QVERIFY(QmlHarness::laidOut(tag->window()));
    const QPointF top = tag->mapToScene(QPointF(tag->width() / 2, 0));
    QCOMPARE(box->mapToScene(QPointF(box->property("tip").toReal(), box->height())), top);
    QTest::qWait(200); // the box is painted on the next frame (only the picture needs it)
    QVERIFY(QmlHarness::grab(tag->window(), TestSupport::outputPath(u"overlay-ask-people.png"_s)));
    // The pointer goes up to the list and comes back: the tip stays off the list it opened.
    QmlHarness::hover(sidebar.all(u"askPerson"_s).first());
    QmlHarness::hover(tag);
    QTest::qWait(700); // past the tip's delay
    QVERIFY(!tip->property("visible").toBool());

    // A person picked: the tag joins what was typed, the list closes, the caret is in the field.
    QQuickItem *draft = sidebar.find(u"askDraft"_s);
    QVERIFY(draft);
    call.ask()->setDraft(u"ask"_s);
    QQuickItem *priya = nullptr;
    for (QQuickItem *row : sidebar.all(u"askPerson"_s))
        if (row->property("modelData").toString() == u"Priya Raman"_s)
            priya = row;
    QVERIFY(priya);
    QmlHarness::click(priya);
    QCOMPARE(draft->property("text").toString(), u"ask @Priya Raman "_s);
    QTRY_VERIFY(!listShown());
    QTRY_VERIFY(draft->hasActiveFocus());
    QmlHarness::click(tag);
    QTRY_VERIFY(listShown());

    // The Ask closed from elsewhere (the pill's chip, "hey mivra, stop"): the list goes with it,
    // and the next opening starts with it closed.
    call.assistant.ask()->dismiss();
    QTRY_VERIFY(!sidebar.find(u"askConversation"_s)->isVisible());
    QVERIFY(!listShown());
    call.assistant.ask()->open();
    QTRY_COMPARE(sidebar.view->property("askProgress").toReal(), 1.0);
    QVERIFY(!listShown());
    QVERIFY2(sidebar.qml.warnings().isEmpty(), qPrintable(sidebar.qml.warnings().join(u'\n')));
}

// A typed question goes with Return and with the send button: the exchange appears below and the
// field empties. A draft of blanks cannot be sent, and the button says so.
void OverlayAskViewTests::aTypedQuestionGoesWithReturnOrSend()
{
    OverlayAskCall call(*askViewFixture, {u"Priya Raman"_s, u"Ben Ortiz"_s});
    Sidebar sidebar;
    QVERIFY(sidebar.load(call));
    QQuickItem *draft = sidebar.find(u"askDraft"_s);
    QQuickItem *send = sidebar.find(u"askSend"_s);
    QVERIFY(draft && send);
    QQuickWindow *window = sidebar.view->window();
    const QColor muted = QColor::fromRgb(119, 126, 138);
    const auto type = [window](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    };

    // Opened from the pill: the caret is in the field.
    call.ask()->focusComposer();
    QTRY_VERIFY(draft->hasActiveFocus());
    type(u"   "_s);
    QCOMPARE(call.ask()->draft(), u"   "_s);
    QVERIFY(!send->isEnabled());
    QCOMPARE(send->property("tint").value<QColor>(), muted);
    QmlHarness::click(send);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(call.ask()->rowCount(), 0);
    QCOMPARE(call.ask()->phase(), OverlayAskModel::Phase::Idle);

    // Return.
    type(u"What did Ben ask?"_s);
    QVERIFY(send->isEnabled());
    QVERIFY(send->property("tint").value<QColor>() != muted);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(draft->property("text").toString(), QString());
    QCOMPARE(sidebar.find(u"askQuestion"_s)->property("text").toString(), u"What did Ben ask?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->rowCount(), 1, 60000);

    // The send button.
    QTRY_VERIFY(draft->hasActiveFocus());
    type(u"Who owns the budget?"_s);
    QmlHarness::click(send);
    QCOMPARE(draft->property("text").toString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->rowCount(), 2, 60000);
    QCOMPARE(call.ask()->index(1).data(OverlayAskModel::QuestionRole).toString(),
             u"Who owns the budget?"_s);
    QVERIFY2(sidebar.qml.warnings().isEmpty(), qPrintable(sidebar.qml.warnings().join(u'\n')));
}

void OverlayAskViewTests::copyTicksAndAskAgainFollowTheAnswers()
{
    OverlayAskCall call(*askViewFixture, {u"Priya Raman"_s, u"Ben Ortiz"_s});
    QVERIFY(call.answered(u"What did Ben ask about the event?"_s));
    QVERIFY(call.answered(u"Who owns the budget?"_s));
    Sidebar sidebar;
    QVERIFY(sidebar.load(call));
    QVERIFY(QmlHarness::laidOut(sidebar.view->window()));
    // An exchange's button, found through the block it sits in.
    const auto button = [&](const QString &name, int row) -> QQuickItem * {
        const QString id = call.ask()->index(row).data(OverlayAskModel::ExchangeIdRole).toString();
        for (QQuickItem *item : sidebar.all(name))
            if (item->parentItem()->parentItem()->property("exchangeId").toString() == id)
                return item;
        return nullptr;
    };
    const auto ticked = [&](int row) {
        return button(u"askCopy"_s, row)->property("iconName").toString() == u"check"_s;
    };
    QVERIFY(button(u"askCopy"_s, 0) && button(u"askCopy"_s, 1));

    // Two copies within the tick: the tick moves to the second at once, and the first copy's
    // timer leaves it alone; it goes a whole tick after the second copy.
    constexpr int tick = 400;
    call.ask()->setCopiedTickMs(tick);
    QElapsedTimer sinceSecond;
    qint64 clearedAfter = -1;
    connect(call.ask(), &OverlayAskModel::copiedChanged, sidebar.view, [&] {
        if (call.ask()->copiedExchange().isEmpty() && sinceSecond.isValid())
            clearedAfter = sinceSecond.elapsed();
    });
    QmlHarness::click(button(u"askCopy"_s, 0));
    QVERIFY(ticked(0) && !ticked(1));
    QTest::qWait(tick / 2);
    sinceSecond.start();
    QmlHarness::click(button(u"askCopy"_s, 1));
    QVERIFY(!ticked(0) && ticked(1));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             call.ask()->index(1).data(OverlayAskModel::AnswerRole).toString());
    QTRY_VERIFY(!ticked(1));
    QVERIFY2(clearedAfter >= tick - 5, qPrintable(QString::number(clearedAfter)));

    // Asked again: while the answer is on its way no exchange can be asked again; the answer
    // joins below and every one can be asked again.
    QmlHarness::click(button(u"askAgain"_s, 0));
    QCOMPARE(call.ask()->phase(), OverlayAskModel::Phase::Thinking);
    QCOMPARE(call.ask()->question(), u"What did Ben ask about the event?"_s);
    QVERIFY(!button(u"askAgain"_s, 0)->isEnabled() && !button(u"askAgain"_s, 1)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->rowCount(), 3, 60000);
    QVERIFY(QmlHarness::laidOut(sidebar.view->window()));
    for (int row = 0; row < 3; ++row)
        QVERIFY(button(u"askAgain"_s, row)->isEnabled());
    QVERIFY2(sidebar.qml.warnings().isEmpty(), qPrintable(sidebar.qml.warnings().join(u'\n')));
}
