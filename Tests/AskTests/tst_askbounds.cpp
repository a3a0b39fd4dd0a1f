#include "AskTests.h"

#include "Features/Ask/AskChatModel.h"
#include "Features/Ask/AskTurnsModel.h"
#include "MivraAskText/AskAnswerDocument.h"
#include "MivraAskText/AskLabels.h"
#include "MivraModelText/ModelText.h"
#include "UI/AskViews/AskViewTypes.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What the service sends an Ask chat, held to what can be laid out: failure lines, the texts of
// a finished answer and of earlier chats, and the answer stream's ends.

namespace {

const QString kBoundsStream = u"/team/:teamId/assistant/ask/stream"_s;
const QString kBoundsPlain = u"/team/:teamId/assistant/ask"_s;
const QString kCouldNotAnswer = u"The assistant could not answer. Please try again."_s;

QByteArray eventJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The chat of the fixture's signed-in application (Ana in Lumen Labs).
struct BoundsChat {
    WindowFixture fixture;
    AskChatModel chat{fixture.app->api(), fixture.app->auth()};
    QAbstractItemModelTester tester{chat.turns(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    const AskTurn &turn(int row = 0) const { return chat.turns()->turns().at(row); }
    QVariant role(int role, int row = 0) const { return chat.turns()->index(row).data(role); }
    // The stream route answers with `events` ({name, data}), then closes (or stays open).
    void streamWith(QList<QPair<QByteArray, QJsonObject>> events, bool close = true)
    {
        fixture.service->override(
            "POST", kBoundsStream,
            [events, close](const LocalService::Request &, LocalService::Reply &reply) {
                LocalService::Stream *stream = reply.stream();
                for (const auto &e : events)
                    stream->event(eventJson(e.second), e.first);
                if (close)
                    stream->close();
            });
    }
    void ask()
    {
        chat.send(u"Question"_s, {});
        QTRY_VERIFY(!chat.pending());
    }
};

// A letter carrying `marks` combining marks: one character of `marks` + 1 units.
QString markedLetter(int marks)
{
    return u'e' + QString(marks, QChar(0x0301));
}

QString families(int count)
{
    return u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s.repeated(count);
}

// The most UTF-16 units any one character of `text` takes.
qsizetype longestCharacter(const QString &text)
{
    const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
    qsizetype longest = 0;
    for (qsizetype i = 1; i < bounds.size(); ++i)
        longest = std::max(longest, bounds[i] - bounds[i - 1]);
    return longest;
}

} // namespace

void AskBoundsTests::failureMessageCut_data()
{
    // How the failure comes (an error event, a refusal's body, a plain answer without data), the
    // service's message and the turn's one line.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("a long message")
        << u"event"_s << QString(1000, u'x') << QString(399, u'x') + u"\u2026"_s;
    QTest::newRow("several lines")
        << u"event"_s << u"Model overloaded\nTry later"_s << u"Model overloaded"_s;
    QTest::newRow("an empty first line")
        << u"event"_s << u"\nModel overloaded"_s << u"Model overloaded"_s;
    QTest::newRow("a blank first line")
        << u"event"_s << u"  \t \r\n  Model overloaded  "_s << u"Model overloaded"_s;
    QTest::newRow("line breaks only") << u"event"_s << u"\n\r\n \n"_s << kCouldNotAnswer;
    QTest::newRow("a line separator") << u"event"_s << u"Model\u2028overloaded"_s << u"Model"_s;
    QTest::newRow("a paragraph separator first")
        << u"event"_s << u"\u2029Model overloaded\u2029more"_s << u"Model overloaded"_s;
    // One character longer than the line may hold is never split: nothing of it is left to read.
    QTest::newRow("a letter with endless marks")
        << u"event"_s << markedLetter(20000) << kCouldNotAnswer;
    QTest::newRow("invisible characters only")
        << u"event"_s << u"\u200B\uFEFF\u200E\n\u2060 \u00AD\u3164\n\u0301\u0301"_s
        << kCouldNotAnswer;
    // The cut keeps only invisible characters, then "…": no words to show.
    QTest::newRow("invisible characters, then words")
        << u"event"_s << QString(500, QChar(0x200B)) + u"Model overloaded"_s << kCouldNotAnswer;
    QTest::newRow("an invisible first line")
        << u"event"_s << u"\u200B\u2060\nModel overloaded"_s << u"Model overloaded"_s;
    QTest::newRow("emoji sequences at the unit bound")
        << u"event"_s << u"a"_s + families(400) << u"a"_s + families(145) + u"\u2026"_s;
    QTest::newRow("a refusal whose message starts with a line break")
        << u"status"_s << u"\r\nWorkspace is read-only"_s << u"Workspace is read-only"_s;
    QTest::newRow("a plain answer without data")
        << u"empty"_s << QString() << u"Empty response data for /team/tm_lumen/assistant/ask"_s;
}

void AskBoundsTests::failureMessageCut()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    QFETCH(QString, error);
    BoundsChat c;
    if (how == u"event"_s) {
        c.streamWith({{"answer", {{u"text"_s, u"Half"_s}}}, {"error", {{u"message"_s, message}}}});
    } else if (how == u"status"_s) {
        c.fixture.service->override(
            "POST", kBoundsStream,
            [message](const LocalService::Request &, LocalService::Reply &reply) {
                reply.error(409, u"read_only"_s, message);
            });
    } else {
        c.fixture.service->override("POST", kBoundsStream,
                                    [](const LocalService::Request &, LocalService::Reply &reply) {
                                        reply.error(404, u"not_found"_s, u"No stream"_s);
                                    });
        c.fixture.service->override("POST", kBoundsPlain,
                                    [](const LocalService::Request &, LocalService::Reply &reply) {
                                        reply.json(QJsonObject{{u"success"_s, true}});
                                    });
    }
    c.ask();
    QCOMPARE(c.turn().error, error);
    // Shown as what it is: a failure, in words.
    QVERIFY(c.role(AskTurnsModel::FailedRole).toBool());
    QVERIFY(!c.turn().pending);
}

void AskBoundsTests::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << u"  lookup  "_s << 80 << u"lookup"_s;
    QTest::newRow("by characters") << QString(100, u'x') << 80 << QString(79, u'x') + u"\u2026"_s;
    // 1 + 30 × 11 units: the 29th family would end past unit 319.
    QTest::newRow("emoji at the unit bound")
        << u"a"_s + families(30) << 80 << u"a"_s + families(28) + u"\u2026"_s;
    QTest::newRow("a long character after others")
        << u"lookup_"_s + markedLetter(20000) + markedLetter(20000) << 80 << u"lookup_\u2026"_s;
    // A first character longer than the line is left out whole, as the answer's cap leaves it.
    QTest::newRow("a long first character") << markedLetter(20000) << 80 << u"\u2026"_s;
    QTest::newRow("a long first character of astral marks")
        << u"e\u0301"_s + u"\U0001D165"_s.repeated(200) << 80 << u"\u2026"_s;
    // Format characters, fillers and marks alone are no words.
    QTest::newRow("invisible lines first")
        << u"\u200B\n\uFEFF\u2060\n\u00AD\u3164\uFFA0\n\u0301\u20DD\nfind"_s << 80 << u"find"_s;
    QTest::newRow("nothing visible") << u"\u200B \u200D\n\u2800"_s << 80 << QString();
    QTest::newRow("blank lines first") << u"\n \u2028\u2029\r\nfind\nmore"_s << 80 << u"find"_s;
}

void AskBoundsTests::cutsKeepCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(QString, line);
    QCOMPARE(AskText::lineCut(text, characters), line);
    QVERIFY(AskText::lineCut(text, characters).size() <= 4 * characters);
}

void AskBoundsTests::anAnswerCapHoldsWhateverItsFirstCharacter_data()
{
    QTest::addColumn<QString>("answer");
    // A first character longer than the whole cap, then 100,000 lines: 550,006 units.
    QTest::newRow("a first character past the cap")
        << markedLetter(50000) + u"\n"_s + u"line\n"_s.repeated(100000);
    QTest::newRow("a long character, then one past the cap")
        << markedLetter(30000) + u"\n"_s + markedLetter(20000) + u"\nmore"_s;
}

void AskBoundsTests::anAnswerCapHoldsWhateverItsFirstCharacter()
{
    QFETCH(QString, answer);
    bool shortened = false;
    const QString kept = AskText::capped(answer, &shortened);
    QVERIFY(shortened);
    QVERIFY2(kept.size() <= AskText::AnswerLimits::characters,
             qPrintable(QString::number(kept.size())));
    QVERIFY(kept.count(u'\n') < AskText::AnswerLimits::lines);
    QVERIFY(answer.startsWith(kept));
}

void AskBoundsTests::aFinishedAnswersTextsAreBounded()
{
    // Every text of a finished answer that is laid out is cut; ids and follow-ups the service
    // repeats show once; a follow-up that is not one short line is left out, never sent cut.
    BoundsChat c;
    const QString huge = markedLetter(100000);
    auto item = [&huge](const QString &id) {
        return QJsonObject{{u"actionItemId"_s, id},
                           {u"text"_s, u"Send the deck"_s},
                           {u"status"_s, huge},
                           {u"url"_s, u"https://example.com/a"_s}};
    };
    const QJsonArray items{item(u"a1"_s), item(u"a2"_s), item(u"a1"_s),
                           QJsonObject{{u"actionItemId"_s, u"a3"_s},
                                       {u"text"_s, u"Book the room"_s},
                                       {u"status"_s, u"open"_s},
                                       {u"url"_s, u"https://example.com/b"_s}}};
    const QString longUrl = u"https://example.com/"_s + QString(100000, u'p');
    const QJsonObject chat{
        {u"id"_s, u"c-huge"_s},
        {u"title"_s, huge},
        {u"scope"_s, QJsonObject{{u"uriId"_s, u"m1"_s}, {u"title"_s, QString(100000, u'T')}}}};
    c.streamWith(
        {{"done",
          {{u"answer"_s, u"Yes."_s},
           {u"sources"_s, QJsonArray{QJsonObject{{u"label"_s, u"Web"_s}, {u"url"_s, longUrl}}}},
           {u"cards"_s,
            QJsonArray{QJsonObject{{u"kind"_s, u"action_items"_s}, {u"items"_s, items}}}},
           {u"followUps"_s, QJsonArray{u"Why?"_s, QString(500, u'w'), u"First\nSecond"_s,
                                       u" Why? "_s, u"Who?"_s, u"When?"_s, u"Where?"_s}},
           {u"chat"_s, chat}}}});
    c.ask();
    QVERIFY(c.turn().error.isEmpty());

    const QList<AskCard> cards = c.role(AskTurnsModel::CardsRole).value<QList<AskCard>>();
    QCOMPARE(cards.size(), 1);
    QStringList ids;
    for (const AskCardItem &row : cards.first().items) {
        ids << row.actionItemId;
        QVERIFY2(row.status.size() <= 160, qPrintable(QString::number(row.status.size())));
    }
    QCOMPARE(ids, (QStringList{u"a1"_s, u"a2"_s, u"a3"_s}));
    QCOMPARE(cards.first().items.last().status, u"open"_s);
    QVERIFY(cards.first().items.last().isOpen);

    // Only the first three are considered: the two left out are not replaced by later ones.
    QCOMPARE(c.role(AskTurnsModel::FollowUpsRole).toStringList(), QStringList{u"Why?"_s});

    const QList<AskSourceChip> chips =
        c.role(AskTurnsModel::SourcesRole).value<QList<AskSourceChip>>();
    QCOMPARE(chips.size(), 1);
    QVERIFY(chips.first().help.size() <= 1600);
    QVERIFY(chips.first().help.startsWith(u"https://example.com/ppp"_s));
    // The link itself stays whole.
    QCOMPARE(c.turn().sources.first().url->toString().size(), longUrl.size());

    QCOMPARE(c.chat.activeChatId(), u"c-huge"_s);
    QVERIFY(c.chat.headerTitle().size() <= 800);
    AskSessionsModel *sessions = c.chat.sessions();
    QVERIFY(sessions->index(0).data(AskSessionsModel::TitleRole).toString().size() <= 800);
    QVERIFY(sessions->index(0).data(AskSessionsModel::SubtitleRole).toString().size() <= 1000);
}

void AskBoundsTests::followUpsAreTheFirstThree_data()
{
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("three") << QStringList{u"Why?"_s, u"Who?"_s, u"When?"_s}
                           << QStringList{u"Why?"_s, u"Who?"_s, u"When?"_s};
    QTest::newRow("a fourth is dropped")
        << QStringList{u"Why?"_s, u"Who?"_s, u"When?"_s, u"Where?"_s}
        << QStringList{u"Why?"_s, u"Who?"_s, u"When?"_s};
    QTest::newRow("a repeat takes no later one's place")
        << QStringList{u"Why?"_s, u" Why? "_s, u"Who?"_s, u"When?"_s}
        << QStringList{u"Why?"_s, u"Who?"_s};
    QTest::newRow("a long one and one of lines left out")
        << QStringList{QString(500, u'w'), u"First\nSecond"_s, u"Who?"_s, u"When?"_s}
        << QStringList{u"Who?"_s};
    QTest::newRow("invisible ones left out")
        << QStringList{u"\u200B"_s, u"\uFEFF\u00AD"_s, u"\u3164"_s, u"Who?"_s} << QStringList();
}

void AskBoundsTests::followUpsAreTheFirstThree()
{
    // The first three follow-ups the answer brings, each shown only when it is one short line
    // with words, asked once.
    QFETCH(QStringList, sent);
    QFETCH(QStringList, shown);
    BoundsChat c;
    c.streamWith(
        {{"done", {{u"answer"_s, u"Yes."_s}, {u"followUps"_s, QJsonArray::fromStringList(sent)}}}});
    c.ask();
    QVERIFY(c.turn().error.isEmpty());
    QCOMPARE(c.role(AskTurnsModel::FollowUpsRole).toStringList(), shown);
}

void AskBoundsTests::cardTextsShareOneBudget_data()
{
    // The cards of one answer, and how many of their items and speakers show (-1: as many as
    // their texts' budget holds, at least one).
    QTest::addColumn<QJsonArray>("cards");
    QTest::addColumn<int>("rows");
    auto items = [](int cards, int count, const QJsonObject &fields) {
        QJsonArray out;
        for (int card = 0; card < cards; ++card) {
            QJsonArray list;
            for (int i = 0; i < count; ++i) {
                QJsonObject item = fields;
                item[u"actionItemId"_s] = u"a%1-%2"_s.arg(card).arg(i);
                item[u"url"_s] = u"https://example.com/a"_s;
                if (!item.contains(u"status"_s))
                    item[u"status"_s] = u"open"_s;
                list.append(item);
            }
            out.append(QJsonObject{{u"kind"_s, u"action_items"_s},
                                   {u"title"_s, u"Action items"_s},
                                   {u"items"_s, list}});
        }
        return out;
    };
    // 5 cards of 50 long mark clusters: 4 MB, one done event.
    QTest::newRow("items of long mark clusters")
        << items(5, 50, {{u"text"_s, markedLetter(7999)}}) << -1;
    QTest::newRow("long item texts") << items(2, 50, {{u"text"_s, QString(5000, u'x')}}) << -1;
    QTest::newRow("long assignees and meeting titles")
        << items(10, 50,
                 {{u"text"_s, u"Send"_s},
                  {u"assignee"_s, markedLetter(1000)},
                  {u"meetingId"_s, u"m9"_s},
                  {u"meetingTitle"_s, markedLetter(2000)}})
        << -1;
    QJsonArray speakers;
    for (int card = 0; card < 20; ++card) {
        QJsonArray list;
        for (int i = 0; i < 50; ++i)
            list.append(QJsonObject{{u"name"_s, markedLetter(1000)},
                                    {u"talkTimePercent"_s, 2},
                                    {u"minutes"_s, 1.5},
                                    {u"you"_s, false}});
        speakers.append(QJsonObject{{u"kind"_s, u"speakers"_s}, {u"speakers"_s, list}});
    }
    QTest::newRow("speakers with long names") << speakers << -1;
    // An ordinary answer's cards all show.
    QTest::newRow("short items") << items(3, 20,
                                          {{u"text"_s, u"Send the deck to the board"_s},
                                           {u"assignee"_s, u"Ana Ruiz"_s},
                                           {u"meetingId"_s, u"m9"_s},
                                           {u"meetingTitle"_s, u"Weekly sync"_s}})
                                 << 60;
}

void AskBoundsTests::cardTextsShareOneBudget()
{
    // Every text of a card is cut on its own, and all of one answer's card texts together hold
    // at most a budget of characters and units: the items and speakers past it are left out.
    QFETCH(QJsonArray, cards);
    QFETCH(int, rows);
    BoundsChat c;
    c.streamWith({{"done", {{u"answer"_s, u"Yes."_s}, {u"cards"_s, cards}}}});
    c.ask();
    QVERIFY(c.turn().error.isEmpty());
    qsizetype units = 0;
    qsizetype characters = 0;
    int shown = 0;
    auto add = [&](const QString &text, qsizetype most) {
        QVERIFY2(text.size() <= most, qPrintable(QString::number(text.size())));
        units += text.size();
        characters += ModelText::characterCount(text);
    };
    for (const AssistantAskCard &card : c.turn().cards) {
        add(card.title.value_or(QString()), 1600);
        for (const AssistantAskCard::ActionItem &item :
             card.items.value_or(QList<AssistantAskCard::ActionItem>())) {
            ++shown;
            add(item.text, 8000);
            add(item.status, 160);
            add(item.assignee.value_or(QString()), 800);
            add(item.meetingTitle.value_or(QString()), 1600);
        }
        for (const AssistantAskCard::Speaker &speaker :
             card.speakers.value_or(QList<AssistantAskCard::Speaker>())) {
            ++shown;
            add(speaker.name, 800);
        }
    }
    QVERIFY2(units <= AskChatModel::kCardUnits, qPrintable(QString::number(units)));
    QVERIFY2(characters <= AskChatModel::kCardCharacters, qPrintable(QString::number(characters)));
    if (rows < 0)
        QVERIFY(shown > 0);
    else
        QCOMPARE(shown, rows);
    const QList<AskCard> view = c.role(AskTurnsModel::CardsRole).value<QList<AskCard>>();
    int viewed = 0;
    for (const AskCard &card : view)
        viewed += int(card.items.size() + card.speakers.size());
    QCOMPARE(viewed, shown);
}

void AskBoundsTests::earlierChatsAreBounded()
{
    // The list of earlier chats: each title cut, a chat listed twice shown once.
    BoundsChat c;
    const QString huge = markedLetter(100000);
    const QJsonObject scope{{u"uriId"_s, u"m1"_s}, {u"title"_s, huge}};
    c.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s,
                 QJsonArray{
                     QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, huge}, {u"scope"_s, scope}},
                     QJsonObject{{u"id"_s, u"c2"_s}, {u"title"_s, u"Plans"_s}},
                     QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"Again"_s}}}}});
        });
    c.chat.loadSessions();
    AskSessionsModel *sessions = c.chat.sessions();
    QTRY_VERIFY(sessions->rowCount() > 0);
    QCOMPARE(sessions->rowCount(), 2);
    QVERIFY(sessions->index(0).data(AskSessionsModel::TitleRole).toString().size() <= 800);
    QVERIFY(sessions->index(0).data(AskSessionsModel::SubtitleRole).toString().size() <= 1000);
    QCOMPARE(sessions->index(1).data(AskSessionsModel::TitleRole).toString(), u"Plans"_s);

    // Of thousands of chats, the newest (the service lists them first) are kept, each once (a
    // chat listed twice takes no row of another); a chat just answered comes first and the list
    // holds no more.
    const int listed = 3 * AskSessionsModel::kChats;
    c.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [listed](const LocalService::Request &, LocalService::Reply &reply) {
            QJsonArray chats;
            for (int i = 0; i < listed; ++i)
                chats.append(QJsonObject{{u"id"_s, u"n%1"_s.arg(i / 2)}});
            reply.envelope(QJsonObject{{u"chats"_s, chats}});
        });
    c.chat.loadSessions();
    QTRY_VERIFY(sessions->rowCount() != 2);
    QCOMPARE(sessions->rowCount(), AskSessionsModel::kChats);
    QCOMPARE(sessions->index(0).data(AskSessionsModel::ChatIdRole).toString(), u"n0"_s);
    QCOMPARE(
        sessions->index(AskSessionsModel::kChats - 1).data(AskSessionsModel::ChatIdRole).toString(),
        u"n%1"_s.arg(AskSessionsModel::kChats - 1));
    c.streamWith({{"done",
                   {{u"answer"_s, u"Yes."_s},
                    {u"chat"_s, QJsonObject{{u"id"_s, u"fresh"_s}, {u"title"_s, u"Fresh"_s}}}}}});
    c.ask();
    QCOMPARE(sessions->rowCount(), AskSessionsModel::kChats);
    QCOMPARE(sessions->index(0).data(AskSessionsModel::ChatIdRole).toString(), u"fresh"_s);
    QCOMPARE(sessions->index(1).data(AskSessionsModel::ChatIdRole).toString(), u"n0"_s);
}

void AskBoundsTests::anEarlierChatOpensBounded()
{
    // A stored chat holds what a streamed answer may: its sources and their labels, its
    // questions and their mentions cut, a turn listed twice shown once.
    BoundsChat c;
    const QString huge = markedLetter(100000);
    QJsonArray sources;
    for (int i = 0; i < 2000; ++i)
        sources.append(QJsonObject{{u"label"_s, i < 3 ? huge : u"Sync"_s}});
    QJsonArray mentions;
    for (int i = 0; i < 50; ++i)
        mentions.append(QJsonObject{{u"kind"_s, u"person"_s}, {u"name"_s, huge}});
    const QJsonObject turn{{u"id"_s, u"t1"_s},
                           {u"question"_s, QString(100000, u'q')},
                           {u"answer"_s, u"Stored answer"_s},
                           {u"sources"_s, sources},
                           {u"mentions"_s, mentions}};
    const QJsonObject other{
        {u"id"_s, u"t2"_s}, {u"question"_s, u"Next?"_s}, {u"answer"_s, u"Yes"_s}};
    c.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"chats"_s, QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, u"Old"_s}}}}});
        });
    c.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats/:chatId"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(
                QJsonObject{{u"id"_s, u"c1"_s},
                            {u"scope"_s, QJsonObject{{u"uriId"_s, u"m1"_s}, {u"title"_s, huge}}},
                            {u"turns"_s, QJsonArray{turn, other, turn}}});
        });
    std::optional<AskScope> opened;
    connect(&c.chat, &AskChatModel::scopeOpened, &c.chat,
            [&opened](const std::optional<AskScope> &scope) { opened = scope; });
    c.chat.loadSessions();
    // Tens of megabytes to write, read and cut: a busy machine takes its time.
    QTRY_COMPARE_WITH_TIMEOUT(c.chat.sessions()->rowCount(), 1, 30000);
    c.chat.openSession(0);
    QTRY_VERIFY_WITH_TIMEOUT(!c.chat.openingSession(), 60000);
    QCOMPARE(c.chat.turns()->rowCount(), 2);
    QCOMPARE(c.turn(0).id, u"t1"_s);
    QCOMPARE(c.turn(1).id, u"t2"_s);
    const AskTurn &first = c.turn(0);
    QCOMPARE(first.sources.size(), 50);
    for (const AssistantAskSource &source : first.sources)
        QVERIFY(source.label.size() <= 800);
    QVERIFY(first.question.size() <= 8000);
    QVERIFY(first.mentions.size() <= 10);
    for (const AssistantAskMention &mention : first.mentions)
        QVERIFY(mention.name.value_or(QString()).size() <= 800);
    QCOMPARE(c.role(AskTurnsModel::SourcesRole).value<QList<AskSourceChip>>().size(), 50);
    QVERIFY(opened.has_value());
    QVERIFY(opened->title.size() <= 800);
}

void AskBoundsTests::stoppingThePlainAnswerEndsIt()
{
    // Without a stream the question goes once more as a plain request: a stop ends that request
    // too, and the service sees its connection go.
    BoundsChat c;
    bool asked = false;
    bool closed = false;
    c.fixture.service->override("POST", kBoundsStream,
                                [](const LocalService::Request &, LocalService::Reply &reply) {
                                    reply.error(405, u"not_allowed"_s, u"No stream"_s);
                                });
    c.fixture.service->override(
        "POST", kBoundsPlain, [&](const LocalService::Request &, LocalService::Reply &reply) {
            asked = true;
            // Held open: the answer never comes.
            LocalService::Stream *stream = reply.stream(200, "application/json");
            connect(stream, &LocalService::Stream::closed, stream, [&closed] { closed = true; });
            stream->write("{\"success\": true, ");
        });
    c.chat.send(u"Question"_s, {});
    QTRY_VERIFY(asked);
    c.chat.stop();
    QVERIFY(!c.chat.pending());
    QCOMPARE(c.turn().error, u"Stopped before answering."_s);
    QTRY_VERIFY(closed);
    QCOMPARE(c.turn().error, u"Stopped before answering."_s);
}

void AskBoundsTests::aTextAfterAToolClearsTheStatus()
{
    // A step and then more text within one frame: the text came last, so no step is running.
    BoundsChat c;
    c.streamWith({{"answer", {{u"text"_s, u"Half"_s}}},
                  {"tool", {{u"name"_s, u"search_meetings"_s}}},
                  {"answer", {{u"text"_s, u"Half and more"_s}}}},
                 false);
    c.chat.send(u"Question"_s, {});
    QTRY_VERIFY(c.turn().answer == u"Half and more"_s && c.turn().stepCount() == 1);
    QVERIFY2(c.turn().status.isEmpty(), qPrintable(c.turn().status));
    c.chat.stop();
}

void AskBoundsTests::aMarkerPastTheCutHidesTheSources()
{
    // An answer whose only citation lies past what is shown still cites: its sources stay as
    // cited, not as a row of chips.
    AskTurnsModel turns;
    AskTurn turn;
    turn.id = u"T"_s;
    turn.question = u"Q"_s;
    turn.answer = u"line\n"_s.repeated(AskText::AnswerLimits::lines + 10) + u"Ship it [1]."_s;
    turn.sources = {AssistantAskSource{u"Weekly sync"_s, {}, 750.0, u"m1"_s}};
    turns.setTurns({turn});
    QVERIFY(turns.index(0).data(AskTurnsModel::ShortenedRole).toBool());
    QVERIFY(!turns.index(0).data(AskTurnsModel::ShowSourcesRole).toBool());
    turn.answer = u"line\n"_s.repeated(AskText::AnswerLimits::lines + 10);
    turns.setTurns({turn});
    QVERIFY(turns.index(0).data(AskTurnsModel::ShowSourcesRole).toBool());
}

void AskBoundsTests::charactersAreKeptShort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString plain = u"Ship it on Monday, 3 \u00E9t\u00E9s \u4F1A\u8BAE."_s;
    QTest::newRow("plain text") << plain << plain;
    QTest::newRow("a letter with 20 marks")
        << markedLetter(20) + u"!"_s << markedLetter(20) + u"!"_s;
    QTest::newRow("a letter with 10,000 marks")
        << u"a "_s + markedLetter(10000) + u" b"_s
        << u"a "_s + markedLetter(ModelText::kCharacterUnits - 1) + u" b"_s;
    QTest::newRow("emoji sequences")
        << families(10) + u"\U0001F1EB\U0001F1F7"_s << families(10) + u"\U0001F1EB\U0001F1F7"_s;
    // 1 + 2 × 20 units: unit 32 is the first half of the 16th mark, which goes whole.
    QTest::newRow("the cap inside a surrogate pair")
        << u"e"_s + u"\U0001D167"_s.repeated(20) + u"x"_s
        << u"e"_s + u"\U0001D167"_s.repeated(15) + u"x"_s;
    // A joined sequence cut after a joiner would join the next emoji: the joiner goes too.
    QTest::newRow("a long joined sequence")
        << u"\U0001F468\u0301"_s + u"\u200D\U0001F469"_s.repeated(20) + u"\U0001F600"_s
        << u"\U0001F468\u0301"_s + u"\u200D\U0001F469"_s.repeated(9) + u"\U0001F600"_s;
}

void AskBoundsTests::charactersAreKeptShort()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    const QString shown = ModelText::shortCharacters(text);
    QCOMPARE(shown, kept);
    QVERIFY(longestCharacter(shown) <= ModelText::kCharacterUnits);
    QCOMPARE(ModelText::characterCount(shown), ModelText::characterCount(text));
}

void AskBoundsTests::everyTextOfAnAnswerKeepsItsCharactersShort()
{
    // One letter under thousands of marks is one character, and laying it out holds the window
    // for seconds: every text a chat shows keeps its characters short, as it streams, once
    // finished and in an earlier chat.
    BoundsChat c;
    const QString longText = (markedLetter(3999) + u" "_s).repeated(8);
    const QString longLine = markedLetter(3999) + u" "_s + markedLetter(3999);
    QPointer<LocalService::Stream> open;
    c.fixture.service->override("POST", kBoundsStream,
                                [&](const LocalService::Request &, LocalService::Reply &reply) {
                                    open = reply.stream();
                                    open->event(eventJson({{u"name"_s, longLine}}), "tool");
                                    open->event(eventJson({{u"text"_s, longText}}), "answer");
                                });
    c.chat.send(u"Question"_s, {});
    QTRY_VERIFY(!c.turn().answer.isEmpty());
    QVERIFY2(longestCharacter(c.turn().answer) <= ModelText::kCharacterUnits,
             qPrintable(QString::number(longestCharacter(c.turn().answer))));
    QCOMPARE(c.turn().steps.size(), 1);
    QVERIFY(longestCharacter(c.turn().steps.first()) <= ModelText::kCharacterUnits);

    const QJsonObject item{{u"actionItemId"_s, u"a1"_s},  {u"text"_s, longText},
                           {u"status"_s, u"open"_s},      {u"assignee"_s, longLine},
                           {u"meetingTitle"_s, longLine}, {u"url"_s, u"https://example.com/a"_s}};
    const QJsonArray cards{
        QJsonObject{
            {u"kind"_s, u"action_items"_s}, {u"title"_s, longLine}, {u"items"_s, QJsonArray{item}}},
        QJsonObject{{u"kind"_s, u"speakers"_s},
                    {u"speakers"_s, QJsonArray{QJsonObject{{u"name"_s, longLine},
                                                           {u"talkTimePercent"_s, 50},
                                                           {u"minutes"_s, 3},
                                                           {u"you"_s, false}}}}}};
    QVERIFY(open);
    open->event(eventJson({{u"answer"_s, longText},
                           {u"sources"_s, QJsonArray{QJsonObject{{u"label"_s, longLine}}}},
                           {u"followUps"_s, QJsonArray{u"Why "_s + markedLetter(300) + u"?"_s}},
                           {u"cards"_s, cards},
                           {u"chat"_s, QJsonObject{{u"id"_s, u"c1"_s}, {u"title"_s, longLine}}}}),
                "done");
    open->close();
    QTRY_VERIFY(!c.chat.pending());
    QVERIFY(c.turn().error.isEmpty());
    const AskTurn &t = c.turn();
    QStringList shown{t.answer, c.chat.headerTitle()};
    for (const AssistantAskSource &source : t.sources)
        shown << source.label;
    shown << t.followUps << t.steps;
    for (const AssistantAskCard &card : t.cards) {
        shown << card.title.value_or(QString());
        for (const AssistantAskCard::ActionItem &row :
             card.items.value_or(QList<AssistantAskCard::ActionItem>()))
            shown << row.text << row.status << row.assignee.value_or(QString())
                  << row.meetingTitle.value_or(QString());
        for (const AssistantAskCard::Speaker &speaker :
             card.speakers.value_or(QList<AssistantAskCard::Speaker>()))
            shown << speaker.name;
    }
    // The answer keeps every character, each short; a line whose first character is too long
    // for its cut is left without it, as before.
    QCOMPARE(ModelText::characterCount(t.answer), ModelText::characterCount(longText.trimmed()));
    QCOMPARE(t.followUps.size(), 1);
    QCOMPARE(t.cards.size(), 2);
    for (const QString &text : std::as_const(shown)) {
        QVERIFY2(longestCharacter(text) <= ModelText::kCharacterUnits,
                 qPrintable(QString::number(longestCharacter(text))));
    }

    // The same chat opened again, as the service stored it.
    c.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats/:chatId"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"id"_s, u"c1"_s},
                {u"turns"_s,
                 QJsonArray{QJsonObject{
                     {u"id"_s, u"t1"_s},
                     {u"question"_s, longText},
                     {u"answer"_s, longText},
                     {u"sources"_s, QJsonArray{QJsonObject{{u"label"_s, longLine}}}}}}}});
        });
    c.chat.openSession(0);
    QTRY_VERIFY(!c.chat.openingSession());
    QCOMPARE(c.chat.turns()->rowCount(), 1);
    QCOMPARE(ModelText::characterCount(c.turn().answer), ModelText::characterCount(longText));
    for (const QString &text :
         {c.turn().question, c.turn().answer, c.turn().sources.value(0).label}) {
        QVERIFY2(longestCharacter(text) <= ModelText::kCharacterUnits,
                 qPrintable(QString::number(longestCharacter(text))));
    }
}

void AskBoundsTests::anErrorEventEndsTheAnswer()
{
    // The service's failure ends the answer where it comes, though its stream stays open: what
    // follows it changes nothing, and the connection is let go.
    BoundsChat c;
    bool closed = false;
    c.fixture.service->override(
        "POST", kBoundsStream, [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            connect(stream, &LocalService::Stream::closed, stream, [&closed] { closed = true; });
            stream->event(eventJson({{u"text"_s, u"Half"_s}}), "answer");
            stream->event(eventJson({{u"message"_s, u"Model overloaded"_s}}), "error");
            stream->event(eventJson({{u"text"_s, u"After the error"_s}}), "answer");
            stream->event(eventJson({{u"name"_s, u"search_meetings"_s}}), "tool");
            stream->event(eventJson({{u"answer"_s, u"Done anyway"_s}}), "done");
        });
    c.ask();
    QCOMPARE(c.turn().error, u"Model overloaded"_s);
    QCOMPARE(c.turn().answer, u"Half"_s);
    QVERIFY(c.turn().steps.isEmpty());
    QVERIFY(c.turn().status.isEmpty());
    QVERIFY(c.chat.activeChatId().isEmpty());
    QTRY_VERIFY(closed);
}

void AskBoundsTests::anItemInTwoCardsShowsOnce()
{
    // An action item listed again, in the same card or a later one, shows once: where it was
    // first listed.
    BoundsChat c;
    auto item = [](const QString &id) {
        return QJsonObject{{u"actionItemId"_s, id},
                           {u"text"_s, u"Item "_s + id},
                           {u"status"_s, u"open"_s},
                           {u"url"_s, u"https://example.com/"_s + id}};
    };
    auto card = [](const QJsonArray &items) {
        return QJsonObject{{u"kind"_s, u"action_items"_s}, {u"items"_s, items}};
    };
    c.streamWith({{"done",
                   {{u"answer"_s, u"Yes."_s},
                    {u"cards"_s, QJsonArray{card({item(u"a1"_s), item(u"a2"_s)}),
                                            card({item(u"a1"_s), item(u"a3"_s), item(u"a2"_s)}),
                                            card({item(u"a2"_s)})}}}}});
    c.ask();
    QVERIFY(c.turn().error.isEmpty());
    const QList<AskCard> cards = c.role(AskTurnsModel::CardsRole).value<QList<AskCard>>();
    QList<QStringList> ids;
    for (const AskCard &shown : cards) {
        QStringList row;
        for (const AskCardItem &it : shown.items)
            row << it.actionItemId;
        ids << row;
    }
    QCOMPARE(ids, (QList<QStringList>{{u"a1"_s, u"a2"_s}, {u"a3"_s}}));
}
