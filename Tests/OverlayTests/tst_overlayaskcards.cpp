// The Ask sidebar's answers against the local service over real HTTP: an action item completed or
// reopened in place (one change at a time, a refused change leaves that item alone and marks it),
// the people and meetings a question names as chips, and the sidebar drawn with cards, chips and
// each source's tooltip, wide and narrow, in test-output. Also the spring curves the pill plays.

#include "Await.h"
#include "BuildPaths.h"
#include "Features/Overlay/OverlayMotion.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "HeldRoute.h"
#include "Live/MeetingAssistantModel.h"
#include "OverlayAskCardsTests.h"
#include "OverlayTabsFixture.h"

#include "QmlHarness.h"
#include "RoundTrip.h"
#include "UI/AskViews/AskViewTypes.h"
#include <algorithm>

#include <QClipboard>
#include <QColor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <cmath>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

OverlayTabsFixture *askCardsFixture = nullptr;
QJsonObject seed;

struct Call : OverlayAskCall {
    explicit Call(const QStringList &people = {u"Priya Raman"_s, u"Ben Ortiz"_s})
        : OverlayAskCall(*askCardsFixture, people)
    {
    }
};

void setItemStatus(const QString &id, const QString &status)
{
    QJsonArray items = askCardsFixture->service->state().value(u"actionItems"_s).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        if (item.value(u"id"_s).toString() == id) {
            item.insert(u"status"_s, status);
            items.replace(i, item);
        }
    }
    askCardsFixture->service->state().insert(u"actionItems"_s, items);
}

void forgetItem(const QString &id)
{
    QJsonArray items = askCardsFixture->service->state().value(u"actionItems"_s).toArray();
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items.at(i).toObject().value(u"id"_s).toString() == id)
            items.removeAt(i);
    askCardsFixture->service->state().insert(u"actionItems"_s, items);
}

QString serviceStatus(const QString &id)
{
    for (const QJsonValue &v : askCardsFixture->service->state().value(u"actionItems"_s).toArray())
        if (v.toObject().value(u"id"_s).toString() == id)
            return v.toObject().value(u"status"_s).toString();
    return {};
}

// An item's status as the last exchange's cards show it.
QString shownStatus(const OverlayAskModel *ask, const QString &id)
{
    const QVariantList cards =
        ask->index(ask->rowCount() - 1).data(OverlayAskModel::CardsRole).toList();
    for (const QVariant &card : cards)
        for (const AskCardItem &item : card.value<AskCard>().items)
            if (item.actionItemId == id)
                return item.status;
    return {};
}

} // namespace

void OverlayAskCardsTests::initTestCase()
{
    askCardsFixture = new OverlayTabsFixture;
    QVERIFY(askCardsFixture->setUp());
    askCardsFixture->say(OverlayTabsFixture::budgetCall());
    seed = askCardsFixture->service->state();
}

void OverlayAskCardsTests::cleanupTestCase()
{
    delete askCardsFixture;
    askCardsFixture = nullptr;
}

void OverlayAskCardsTests::togglingAnItemChangesOnlyThatItem_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("to");

    QTest::newRow("an open item is completed") << u"open"_s << false << u"completed"_s;
    QTest::newRow("a completed item is reopened") << u"completed"_s << false << u"open"_s;
    QTest::newRow("any other status reopens") << u"dismissed"_s << false << u"open"_s;
    QTest::newRow("a refusal keeps the item as it was") << u"open"_s << true << u"open"_s;
}

void OverlayAskCardsTests::togglingAnItemChangesOnlyThatItem()
{
    // Two items of the meeting: the one toggled, and another whose earlier change must stand.
    QFETCH(QString, from);
    QFETCH(bool, refused);
    QFETCH(QString, to);
    const QString item = u"ai_01"_s;
    const QString other = u"ai_03"_s;
    askCardsFixture->service->state() = seed;
    setItemStatus(item, from);
    setItemStatus(other, u"open"_s);

    Call call;
    OverlayAskModel *ask = call.ask();
    QVERIFY(call.answered(u"What are the open action items?"_s));
    QCOMPARE(shownStatus(ask, item), from);
    QCOMPARE(shownStatus(ask, other), u"open"_s);

    ask->toggleActionItem(other);
    QCOMPARE(ask->busyItem(), other);
    QTRY_COMPARE_WITH_TIMEOUT(ask->busyItem(), QString(), 10000);
    QCOMPARE(shownStatus(ask, other), u"completed"_s);

    if (refused)
        forgetItem(item); // deleted on the web meanwhile: the service refuses the change
    askCardsFixture->seen.clear();
    ask->toggleActionItem(item);
    QCOMPARE(ask->busyItem(), item);
    // One change at a time: a second toggle while the first runs sends nothing.
    ask->toggleActionItem(other);
    QCOMPARE(ask->busyItem(), item);
    QTRY_COMPARE_WITH_TIMEOUT(ask->busyItem(), QString(), 10000);
    QCOMPARE(askCardsFixture->count("PATCH", u"/action-items"_s), 1);

    QCOMPARE(shownStatus(ask, item), to);
    QCOMPARE(ask->failedItem(), refused ? item : QString());
    QCOMPARE(shownStatus(ask, other), u"completed"_s);
    if (!refused)
        QCOMPARE(serviceStatus(item), to);

    // The next change clears the mark.
    ask->toggleActionItem(other);
    QCOMPARE(ask->failedItem(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(ask->busyItem(), QString(), 10000);
    QCOMPARE(shownStatus(ask, other), u"open"_s);
}

// A toggle pressed while another runs (held by the service): every toggle rests with the running
// one marked busy, the press sends nothing, and the items stay as they were until the running
// change is answered; then the next press goes out.
void OverlayAskCardsTests::aToggleWhileOneRuns_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same item") << u"ai_01"_s << false;
    QTest::newRow("another item") << u"ai_03"_s << false;
    QTest::newRow("another item, the first refused") << u"ai_03"_s << true;
}

void OverlayAskCardsTests::aToggleWhileOneRuns()
{
    QFETCH(QString, second);
    QFETCH(bool, refused);
    const QString item = u"ai_01"_s;
    askCardsFixture->service->state() = seed;
    setItemStatus(item, u"open"_s);
    setItemStatus(u"ai_03"_s, u"open"_s);
    Call call;
    OverlayAskModel *ask = call.ask();
    QVERIFY(call.answered(u"What are the open action items?"_s));
    TestSupport::HeldRoute held(*askCardsFixture->service, "PATCH",
                                u"/team/:teamId/action-items"_s);

    ask->toggleActionItem(item);
    QTRY_COMPARE_WITH_TIMEOUT(held.waiting(), 1, 10000);
    QCOMPARE(ask->busyItem(), item);
    ask->toggleActionItem(second);
    QCOMPARE(ask->busyItem(), item);
    QCOMPARE(shownStatus(ask, u"ai_03"_s), u"open"_s);
    QVERIFY(TestSupport::roundTrip(*askCardsFixture->api));
    QCOMPARE(held.count(), 1);

    if (refused)
        held.fail(404);
    else
        held.release();
    QTRY_COMPARE_WITH_TIMEOUT(ask->busyItem(), QString(), 10000);
    QCOMPARE(shownStatus(ask, item), refused ? u"open"_s : u"completed"_s);
    QCOMPARE(ask->failedItem(), refused ? item : QString());
    QCOMPARE(shownStatus(ask, u"ai_03"_s), u"open"_s);
    QCOMPARE(held.count(), 1);
    // Answered: the press now goes out.
    held.stopHolding();
    ask->toggleActionItem(second);
    QTRY_COMPARE_WITH_TIMEOUT(ask->busyItem(), QString(), 10000);
    QCOMPARE(held.count(), 2);
}

void OverlayAskCardsTests::aCallWithoutItemsIsOfferedTheOpenOnes()
{
    // A call still being recorded has no items of its own: the answer lists the workspace's open
    // ones, so there is something to complete in the call.
    askCardsFixture->service->state() = seed;
    for (const QString &id : {u"ai_01"_s, u"ai_02"_s, u"ai_03"_s})
        forgetItem(id);
    Call call;
    QVERIFY(call.answered(u"What are the open action items?"_s));
    const QVariantList cards = call.ask()->index(0).data(OverlayAskModel::CardsRole).toList();
    QCOMPARE(cards.size(), 1);
    const QList<AskCardItem> items = cards.first().value<AskCard>().items;
    QVERIFY(!items.isEmpty());
    for (const AskCardItem &item : items)
        QCOMPARE(item.status, u"open"_s);
}

void OverlayAskCardsTests::questionMentionsBecomeChips_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("chips"); // kind:text

    QTest::newRow("a person of the call")
        << u"What did @Priya Raman promise?"_s << QStringList{u"person:Priya Raman"_s};
    QTest::newRow("tags read without case, shown as the call knows them")
        << u"and @ben ortiz?"_s << QStringList{u"person:Ben Ortiz"_s};
    QTest::newRow("someone the call does not know") << u"What did @Nobody say?"_s << QStringList{};
    QTest::newRow("a pasted meeting link")
        << u"Compare with https://app.example/dashboard/meeting/design-review-0301 please"_s
        << QStringList{u"meeting:design-review-0301"_s};
    QTest::newRow("markup in a name stays text")
        << u"Did @<b>Chen</b> agree?"_s << QStringList{u"person:<b>Chen</b>"_s};
    QTest::newRow("a meeting and two people")
        << u"@Ben Ortiz and @Priya Raman in /dashboard/meeting/budget_q3"_s
        << QStringList{u"meeting:budget_q3"_s, u"person:Priya Raman"_s, u"person:Ben Ortiz"_s};
}

void OverlayAskCardsTests::questionMentionsBecomeChips()
{
    QFETCH(QString, question);
    QFETCH(QStringList, chips);
    askCardsFixture->service->state() = seed;
    Call call({u"Priya Raman"_s, u"Ben Ortiz"_s, u"<b>Chen</b>"_s});
    QVERIFY(call.answered(question));
    QStringList shown;
    for (const QVariant &chip : call.ask()->index(0).data(OverlayAskModel::MentionsRole).toList())
        shown << (chip.value<OverlayAskMention>().meeting ? u"meeting"_s : u"person"_s) + u':' +
                     chip.value<OverlayAskMention>().text;
    QCOMPARE(shown, chips);
}

namespace {

// An answer that carries every kind of card row and source the sidebar draws.
QJsonObject craftedAnswer(const QString &question)
{
    const auto item = [](const QString &id, const QString &text, const QString &status,
                         const QJsonValue &assignee) {
        QJsonObject o{{u"actionItemId"_s, id},
                      {u"text"_s, text},
                      {u"status"_s, status},
                      {u"url"_s, u"/dashboard/action-items/"_s + id}};
        if (!assignee.isNull())
            o.insert(u"assignee"_s, assignee);
        return o;
    };
    const auto speaker = [](const QString &name, int percent, bool you) {
        return QJsonObject{{u"name"_s, name},
                           {u"talkTimePercent"_s, percent},
                           {u"minutes"_s, 3.5},
                           {u"you"_s, you}};
    };
    return QJsonObject{
        {u"question"_s, question},
        {u"route"_s, u"meetings"_s},
        {u"answer"_s, u"Priya owns the layout fixes; the analytics names are done. <b>Ben</b> "
                      u"still waits on the upload limit."_s},
        {u"sources"_s, QJsonArray{QJsonObject{{u"label"_s, u"Design review"_s},
                                              {u"seconds"_s, 95.7},
                                              {u"meetingId"_s, u"design-review-0301"_s}},
                                  QJsonObject{{u"label"_s, u"this meeting"_s},
                                              {u"seconds"_s, 754.0},
                                              {u"meetingId"_s, OverlayTabsFixture::meeting}},
                                  QJsonObject{{u"label"_s, QString()},
                                              {u"url"_s, u"https://docs.example/launch-plan"_s}},
                                  QJsonObject{{u"label"_s, u"Team handbook"_s}}}},
        {u"cards"_s,
         QJsonArray{
             QJsonObject{
                 {u"kind"_s, u"action_items"_s},
                 {u"items"_s, QJsonArray{item(u"ai_01"_s,
                                              u"Fix the two small-screen layout bugs before the "
                                              u"release candidate is cut on Friday"_s,
                                              u"open"_s, u"Priya Raman"_s),
                                         item(u"ai_02"_s, u"Review analytics event names"_s,
                                              u"completed"_s, QJsonValue()),
                                         item(u"ai_gone"_s, u"<i>Send</i> the deck to finance"_s,
                                              u"open"_s, u"Ben Ortiz"_s)}}},
             QJsonObject{{u"kind"_s, u"speakers"_s},
                         {u"speakers"_s,
                          QJsonArray{speaker(u"Priya Raman"_s, 130, false),
                                     speaker(u"Me"_s, 42, true), speaker(u"Ben Ortiz"_s, 18, false),
                                     speaker(u"Chen Wei with a very long name"_s, 7, false),
                                     speaker(u"Guest"_s, 0, false), speaker(u"Sixth"_s, 3, false),
                                     speaker(u"Seventh"_s, 1, false)}}},
             QJsonObject{{u"kind"_s, u"chart"_s}}}},
        {u"followUps"_s, QJsonArray{u"Who owns the next steps?"_s, u"What is still open?"_s}},
        {u"chat"_s, QJsonObject{{u"id"_s, u"chat_cards"_s},
                                {u"title"_s, question},
                                {u"updatedAt"_s, u"2026-12-14T01:00:00Z"_s}}}};
}

// From here on the service answers every question with the crafted answer.
void answerWithCards()
{
    askCardsFixture->service->override(
        "POST", u"/team/:teamId/assistant/ask"_s,
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString question =
                QJsonDocument::fromJson(request.body).object().value(u"question"_s).toString();
            reply.envelope(craftedAnswer(question));
        });
}

// Every object so named under `root`: through the visual tree (a repeater's rows have no object
// parent) and each item's own objects (tooltips).
QList<QObject *> named(QObject *root, const QString &objectName)
{
    QList<QObject *> out;
    QList<QObject *> todo{root};
    QSet<QObject *> seen;
    while (!todo.isEmpty()) {
        QObject *o = todo.takeFirst();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        if (o->objectName() == objectName)
            out << o;
        for (QObject *child : o->children())
            todo << child;
        if (auto *item = qobject_cast<QQuickItem *>(o))
            for (QQuickItem *child : item->childItems())
                todo << child;
    }
    return out;
}

QStringList texts(QObject *root, const QString &objectName)
{
    QStringList out;
    for (QObject *o : named(root, objectName))
        out << o->property("text").toString();
    out.sort();
    return out;
}

} // namespace

void OverlayAskCardsTests::answersShowTheirAsSentTextInTheSidebar()
{
    // The sidebar shows and copies an answer as the service wrote it: marks and citation numbers
    // stay (its sources are the chips below). The Suggestions card keeps the plain form, its
    // citation reading as its moment. A huge answer is shown cut at its last whole line, as the
    // dock cuts it, so the window stays light; its copy is whole.
    askCardsFixture->service->state() = seed;
    askCardsFixture->service->override(
        "POST", u"/team/:teamId/assistant/ask"_s,
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString question =
                QJsonDocument::fromJson(request.body).object().value(u"question"_s).toString();
            QString answer = u"**Design crit** (Dec 14): [1]"_s;
            if (question.contains(u"everything"_s)) {
                answer.clear();
                for (int line = 1; line <= 500; ++line)
                    answer += u"Line %1\n"_s.arg(line);
            }
            reply.envelope(QJsonObject{
                {u"question"_s, question},
                {u"answer"_s, answer},
                {u"sources"_s,
                 QJsonArray{QJsonObject{{u"label"_s, u"Design crit"_s},
                                        {u"seconds"_s, 10.6},
                                        {u"meetingId"_s, OverlayTabsFixture::meeting}}}}});
        });
    Call call;
    QVERIFY(call.answered(u"When was the design crit?"_s));
    const QString sent = u"**Design crit** (Dec 14): [1]"_s;
    QCOMPARE(call.ask()->index(0).data(OverlayAskModel::AnswerRole).toString(), sent);
    call.ask()->copyAnswer(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), sent);
    const QString plain = u"Design crit (Dec 14): [0:10]"_s;
    QStringList cards;
    const OverlayAssistantModel *feed = call.content.assistantTab();
    for (int row = 0; row < feed->rowCount(); ++row)
        cards << feed->index(row).data(OverlayAssistantModel::TextRole).toString();
    // The card is the answer's plain form, followed by its sources' names.
    QVERIFY2(std::any_of(cards.cbegin(), cards.cend(),
                         [&plain](const QString &card) { return card.startsWith(plain); }),
             qPrintable(cards.join(u" | "_s)));
    for (const QString &card : cards)
        QVERIFY2(!card.contains(u"**"_s), qPrintable(card));
    // The moment opens at its exact time, not at the second its chip shows.
    QSignalSpy navigate(call.ask(), &OverlayAskModel::navigateRequested);
    call.ask()->openSource(0, 0);
    QCOMPARE(navigate.size(), 1);
    QCOMPARE(navigate.first().first().toDouble(), 10.6);

    call.assistant.ask()->dismiss();
    call.assistant.ask()->open();
    QVERIFY(call.answered(u"Tell me everything"_s));
    const QString shown = call.ask()->index(1).data(OverlayAskModel::AnswerRole).toString();
    QVERIFY(shown.startsWith(u"Line 1\nLine 2\n"_s));
    QVERIFY(shown.endsWith(u"\nLine 400"_s));
    // Copying lays nothing out: the whole answer goes to the clipboard.
    call.ask()->copyAnswer(1);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith(shown));
    QVERIFY(copied.contains(u"\nLine 500"_s));
}

void OverlayAskCardsTests::everyMentionHasItsChip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");    // a meeting's label or a person's name
    QTest::addColumn<QString>("fallback"); // a meeting's id or a person's e-mail address
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");

    QTest::newRow("a meeting by its label") << u"meeting"_s << u"Budget review"_s << u"m_1"_s
                                            << u"calendar-days"_s << u"Budget review"_s;
    QTest::newRow("a meeting by its id")
        << u"meeting"_s << QString() << u"m_1"_s << u"calendar-days"_s << u"m_1"_s;
    QTest::newRow("a person by name")
        << u"person"_s << u"Ben Ortiz"_s << u"ben@x.example"_s << u"user"_s << u"Ben Ortiz"_s;
    QTest::newRow("a person by address")
        << u"person"_s << QString() << u"ben@x.example"_s << u"user"_s << u"ben@x.example"_s;
    // Nothing to name it by: the chip stands all the same, its icon alone.
    QTest::newRow("a person without name or address")
        << u"person"_s << QString() << QString() << u"user"_s << QString();
    QTest::newRow("a meeting without label or id")
        << u"meeting"_s << QString() << QString() << u"calendar-days"_s << QString();
}

void OverlayAskCardsTests::everyMentionHasItsChip()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, fallback);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    AssistantAskMention mention;
    mention.kind = kind;
    const bool meeting = kind == u"meeting"_s;
    if (!label.isEmpty())
        (meeting ? mention.label : mention.name) = label;
    if (!fallback.isEmpty())
        (meeting ? mention.meetingId : mention.email) = fallback;
    AssistantAskMention other;
    other.kind = u"person"_s;
    other.name = u"Priya Raman"_s;
    const QVariantList chips = OverlayAskModel::mentionChips({mention, other});
    QCOMPARE(chips.size(), 2);
    const auto chip = chips.first().value<OverlayAskMention>();
    QCOMPARE(chip.meeting, meeting);
    QCOMPARE(chip.iconName, icon);
    QCOMPARE(chip.text, text);
    QCOMPARE(chips.last().value<OverlayAskMention>().text, u"Priya Raman"_s);
}

void OverlayAskCardsTests::sidebarWithCardsChipsAndTips()
{
    askCardsFixture->service->state() = seed;
    answerWithCards();
    Call call({u"Priya Raman"_s, u"Ben Ortiz"_s, u"<b>Chen</b>"_s});
    QVERIFY(call.answered(u"Who spoke most with @Priya Raman and @<b>Chen</b> since "
                          u"https://app.example/dashboard/meeting/design-review-0301?"_s));

    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    const QUrl url(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s);
    QVERIFY(qml.compiles(url));
    QQuickItem *view =
        qml.loadItem(url, {{u"model"_s, QVariant::fromValue(&call.content)}}, QSize(980, 520));
    QVERIFY(view);
    QmlHarness::fillWindow(view);
    view->window()->setColor(QColor(0x20, 0x21, 0x24));
    const auto resize = [view](int width) {
        view->window()->resize(QSize(width, 520));
        view->setSize(QSize(width, 520));
    };
    resize(980);
    QVERIFY(QmlHarness::laidOut(view->window()));

    // What each chip points to, and the toggles' words.
    QCOMPARE(texts(view, u"askSourceTip"_s),
             (QStringList{QString(), u"Open that meeting"_s, u"Show in transcript"_s,
                          u"https://docs.example/launch-plan"_s}));
    QCOMPARE(texts(view, u"cardItemToggleTip"_s),
             (QStringList{u"Complete"_s, u"Complete"_s, u"Reopen"_s}));
    QCOMPARE(texts(view, u"askMentionText"_s),
             (QStringList{u"<b>Chen</b>"_s, u"Priya Raman"_s, u"design-review-0301"_s}));
    QCOMPARE(texts(view, u"cardSpeakerName"_s).size(), 5);
    QCOMPARE(texts(view, u"cardItemText"_s).size(), 3);
    for (QObject *text : named(view, u"askMentionText"_s))
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
    for (QObject *text : named(view, u"cardItemText"_s))
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));

    // A tooltip opens over the chip the pointer rests on.
    QQuickItem *linkChip = nullptr;
    for (QObject *tip : named(view, u"askSourceTip"_s))
        if (tip->property("text").toString().startsWith(u"https:"_s))
            linkChip = qobject_cast<QQuickItem *>(tip->parent());
    QVERIFY(linkChip);
    QmlHarness::hover(linkChip);
    QObject *linkTip = named(linkChip, u"askSourceTip"_s).value(0);
    QTRY_VERIFY_WITH_TIMEOUT(linkTip->property("opened").toBool(), 5000);
    QVERIFY(QmlHarness::grab(view->window(),
                             TestSupport::outputPath(QStringLiteral("overlay-ask-cards-tip.png"))));
    QmlHarness::hover(view, QPointF(4, 4));

    // "Tag a person": its tip goes with the press and stays off the people list it opened.
    QQuickItem *tag = QmlHarness::find(view, u"askTagPerson"_s);
    QVERIFY(tag);
    QObject *tagTip = nullptr;
    for (QObject *child : tag->children()) {
        if (child->inherits("QQuickToolTip"))
            tagTip = child;
    }
    QVERIFY(tagTip);
    QmlHarness::hover(tag);
    QTRY_VERIFY_WITH_TIMEOUT(tagTip->property("opened").toBool(), 5000);
    QCOMPARE(QmlHarness::pressedOpacity(tag), 0.7); // held down, it dims
    const auto peopleShown = [view] {
        const QList<QObject *> rows = named(view, u"askPerson"_s);
        return !rows.isEmpty() && rows.first()->property("visible").toBool();
    };
    QTRY_VERIFY(peopleShown());
    QVERIFY(!tagTip->property("visible").toBool());
    QVERIFY(QmlHarness::laidOut(view->window()));
    QTest::qWait(700);
    QVERIFY(!tagTip->property("visible").toBool());
    QmlHarness::click(tag);
    QTRY_VERIFY(!peopleShown());
    QmlHarness::hover(view, QPointF(4, 4));

    // An item the service no longer knows: its change is refused and said so under it alone.
    call.ask()->toggleActionItem(u"ai_gone"_s);
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->failedItem(), u"ai_gone"_s, 10000);
    const auto failuresShown = [view] {
        int shown = 0;
        for (QObject *failure : named(view, u"cardItemFailure"_s))
            shown += failure->property("visible").toBool();
        return shown;
    };
    QTRY_COMPARE(failuresShown(), 1);
    // A change on its way: the spinner on that item, every toggle waiting.
    call.ask()->toggleActionItem(u"ai_01"_s);
    if (!call.ask()->busyItem().isEmpty()) {
        for (QObject *toggle : named(view, u"cardItemToggle"_s))
            QVERIFY(!toggle->property("enabled").toBool());
    }
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->busyItem(), QString(), 10000);

    // At the foot of the conversation (the cards), and at its head (the question's chips).
    QQuickItem *conversation = QmlHarness::find(view, u"askConversation"_s);
    QVERIFY(conversation);
    for (const int width : {980, 460}) {
        resize(width);
        QVERIFY(QmlHarness::laidOut(view->window()));
        QVERIFY(QmlHarness::grab(
            view->window(),
            TestSupport::outputPath(QStringLiteral("overlay-ask-cards-%1.png")).arg(width)));
        conversation->setProperty("contentY", 0);
        QVERIFY(QmlHarness::laidOut(view->window()));
        QVERIFY(QmlHarness::grab(
            view->window(),
            TestSupport::outputPath(QStringLiteral("overlay-ask-chips-%1.png")).arg(width)));
        // A prompt that does not fit its field ends in "…" within it, never cut at the edge.
        for (const QString &name : {u"askDraftPlaceholder"_s, u"transcriptSearchPlaceholder"_s}) {
            QQuickItem *prompt = QmlHarness::find(view, name);
            QVERIFY(prompt && prompt->isVisible());
            const qreal room = prompt->parentItem()->width();
            QVERIFY2(
                prompt->width() <= room,
                qPrintable(
                    u"%1 at %2: %3 in %4"_s.arg(name).arg(width).arg(prompt->width()).arg(room)));
            QCOMPARE(prompt->property("truncated").toBool(), prompt->implicitWidth() > room);
        }
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The copy and ask-again icons stand 8 apart, the composer's icons 6 from the field, which takes
// the rest of the row; each small icon still takes a click just outside it. A capsule's square
// corners take no click. A long name stays within the people list.
void OverlayAskCardsTests::smallControlsKeepTheirPlaceAndClickAsDrawn()
{
    askCardsFixture->service->state() = seed;
    answerWithCards();
    const QString longName = u"Maximiliana Wolfeschlegelsteinhausen-Bergerdorff of Lower Saxony"_s;
    Call call({u"Priya Raman"_s, longName});
    QVERIFY(call.answered(u"What did we decide?"_s));

    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view =
        qml.loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                     {{u"model"_s, QVariant::fromValue(&call.content)}}, QSize(700, 520));
    QVERIFY(view);
    QmlHarness::fillWindow(view);
    QVERIFY(QmlHarness::laidOut(view->window()));
    const auto find = [view](const QString &name) {
        QQuickItem *item = QmlHarness::find(view, name);
        if (!item)
            qWarning() << "no" << name;
        return item;
    };
    const auto leftOf = [](QQuickItem *item, QQuickItem *in) {
        return item->mapToItem(in, QPointF(0, 0)).x();
    };

    // The answer's actions: 11-pt icons 8 apart, the first at the block's leading edge.
    QQuickItem *copy = find(u"askCopy"_s);
    QQuickItem *again = find(u"askAgain"_s);
    QVERIFY(copy && again);
    QQuickItem *block = copy->parentItem()->parentItem();
    QCOMPARE(copy->size(), QSizeF(11, 11));
    QCOMPARE(again->size(), QSizeF(11, 11));
    QCOMPARE(leftOf(copy, block), 0.0);
    QCOMPARE(leftOf(again, block) - (leftOf(copy, block) + 11), 8.0);
    // A click 3 pt above the copy icon copies.
    QGuiApplication::clipboard()->clear();
    QmlHarness::click(copy, QPointF(5.5, -3));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             call.ask()->index(0).data(OverlayAskModel::AnswerRole).toString());
    QCOMPARE(call.ask()->copiedExchange(),
             call.ask()->index(0).data(OverlayAskModel::ExchangeIdRole).toString());

    // The composer: tag, field, send, the icons 6 from the field, which takes the rest.
    QQuickItem *tag = find(u"askTagPerson"_s);
    QQuickItem *field = find(u"askDraftField"_s);
    QQuickItem *send = find(u"askSend"_s);
    QVERIFY(tag && field && send);
    QQuickItem *row = tag->parentItem();
    QCOMPARE(tag->width(), 12.0);
    QCOMPARE(send->width(), 12.0);
    QCOMPARE(leftOf(tag, row), 0.0);
    QCOMPARE(leftOf(field, row), 12.0 + 6);
    QCOMPARE(leftOf(send, row), leftOf(field, row) + field->width() + 6);
    QCOMPARE(leftOf(send, row) + 12, row->width());
    // The field is its 12-pt line and 6 above and below; the row follows it.
    QCOMPARE(field->height(), find(u"askDraft"_s)->implicitHeight() + 12);
    QCOMPARE(row->height(), field->height());

    // The people list: a long name ends within the list's padding, elided.
    QmlHarness::click(tag, QPointF(-2, 6)); // just beside the icon
    QQuickItem *cut = nullptr;
    QTRY_VERIFY([&] {
        for (QObject *name : named(view, u"askPersonName"_s))
            if (name->property("text").toString() == longName && name->property("visible").toBool())
                cut = qobject_cast<QQuickItem *>(name);
        return cut != nullptr;
    }());
    QQuickItem *person = cut->parentItem()->parentItem();
    QCOMPARE(person->width(), 200.0);
    QVERIFY(cut->property("truncated").toBool());
    QVERIFY(leftOf(cut, person) + cut->width() <= 200 - 10);
    QmlHarness::click(tag);
    QTRY_VERIFY(!cut->isVisible());

    // A chip's square corner takes no click; its capsule does.
    QQuickItem *moment = nullptr;
    for (QObject *tip : named(view, u"askSourceTip"_s))
        if (tip->property("text").toString() == u"Show in transcript"_s)
            moment = qobject_cast<QQuickItem *>(tip->parent());
    QQuickItem *followUp = find(u"askFollowUp"_s);
    QVERIFY(moment && followUp);
    QSignalSpy navigate(call.ask(), &OverlayAskModel::navigateRequested);
    QmlHarness::click(followUp, QPointF(1, 1));
    QCOMPARE(call.ask()->rowCount(), 1);
    QVERIFY(call.ask()->phase() != OverlayAskModel::Phase::Thinking);
    QmlHarness::click(moment, QPointF(1, 1));
    QCOMPARE(navigate.size(), 0);
    QmlHarness::click(moment);
    QCOMPARE(navigate.size(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The conversation comes to its end for a new exchange (eased) and a new phase (at once), and for
// nothing else: a reader who scrolled up stays where they are while what is shown grows.
void OverlayAskCardsTests::aReaderWhoScrolledUpStays()
{
    askCardsFixture->service->state() = seed;
    answerWithCards();
    Call call;
    QVERIFY(call.answered(u"What did we decide?"_s));
    QVERIFY(call.answered(u"Who owns it?"_s));

    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view =
        qml.loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                     {{u"model"_s, QVariant::fromValue(&call.content)}}, QSize(700, 420));
    QVERIFY(view);
    QmlHarness::fillWindow(view);
    QQuickItem *conversation = QmlHarness::find(view, u"askConversation"_s);
    QVERIFY(conversation);
    const auto end = [conversation] {
        return std::max(0.0, conversation->property("contentHeight").toDouble() -
                                 conversation->height());
    };
    const auto at = [conversation] { return conversation->property("contentY").toDouble(); };
    // Opened with its exchanges: at their end.
    QTRY_VERIFY(end() > 200);
    QTRY_COMPARE(conversation->property("following").toInt(), 0);
    QCOMPARE(at(), end());

    // Scrolled up, an answer's item refused by the service grows the conversation: it stays.
    conversation->setProperty("contentY", 0);
    const double before = end();
    call.ask()->toggleActionItem(u"ai_gone"_s);
    QTRY_COMPARE_WITH_TIMEOUT(call.ask()->failedItem(), u"ai_gone"_s, 10000);
    QTRY_VERIFY(end() > before);
    QVERIFY(QmlHarness::laidOut(view->window()));
    QCOMPARE(at(), 0.0);

    // A new exchange brings its end into view.
    QVERIFY(call.answered(u"What is still open?"_s));
    QTRY_COMPARE(conversation->property("following").toInt(), 0);
    QTRY_COMPARE(at(), end());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void OverlayAskCardsTests::springsPlayTheirCurves_data()
{
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("dampingFraction");

    QTest::newRow("the bounce up") << 0.25 << 0.5;
    QTest::newRow("the bounce back") << 0.3 << 0.7;
    QTest::newRow("a calm curve") << 0.4 << 0.9;
    QTest::newRow("a stiff one") << 0.12 << 0.6;
}

void OverlayAskCardsTests::springsPlayTheirCurves()
{
    // Played the way SpringAnimation steps (every 16 ms), the parameters swing like the curve:
    // the first overshoot is the damped spring's, and it peaks half a damped period in.
    QFETCH(double, response);
    QFETCH(double, dampingFraction);
    const OverlayMotion::Spring spring = OverlayMotion::spring(response, dampingFraction);
    double value = 0;
    double velocity = 0;
    double peak = 0;
    int peakStep = 0;
    for (int step = 1; step <= 200; ++step) {
        velocity += spring.spring * (1 - value) - spring.damping * velocity;
        value += velocity * 0.016;
        if (value > peak) {
            peak = value;
            peakStep = step;
        }
    }
    const double omega = 2 * M_PI / response;
    const double root = std::sqrt(1 - dampingFraction * dampingFraction);
    const double overshoot = std::exp(-M_PI * dampingFraction / root);
    const double peakTime = M_PI / (omega * root);
    QVERIFY2(std::abs((peak - 1) - overshoot) < 0.02,
             qPrintable(u"overshoot %1, curve's %2"_s.arg(peak - 1).arg(overshoot)));
    QVERIFY2(std::abs(peakStep * 0.016 - peakTime) < 0.02,
             qPrintable(u"peak at %1 s, curve's %2 s"_s.arg(peakStep * 0.016).arg(peakTime)));
    QVERIFY2(std::abs(value - 1) < 1e-3, "settles on its target");
}
