// The wake phrase, stop commands and the capture of a question asked aloud.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantAsk.h"

#include <QTest>

using Event = AssistantAskCapture::Event;
using Phase = AssistantAskCapture::Phase;
using Fixtures::at;

class AskTests : public QObject {
    Q_OBJECT
private slots:
    void wakeSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loose");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("greeting") << "so hey Mivra, what's next?" << false << true << "so"
                                  << "what's next?";
        QTest::newRow("variant") << "Okay meevra when is the launch" << false << true << ""
                                 << "when is the launch";
        QTest::newRow("last match")
            << "hi mivra one. hey mivra two" << false << true << "hi mivra one."
            << "two";
        QTest::newRow("name alone strict") << "mivra what now" << false << false << ""
                                           << "";
        QTest::newRow("name alone loose") << "mivra what now" << true << true << ""
                                          << "what now";
        QTest::newRow("inside a word") << "hey mivrarian" << true << false << ""
                                       << "";
        QTest::newRow("nothing") << "what now" << true << false << ""
                                 << "";
        // Only blanks, commas and sentence marks go with the wake phrase.
        QTest::newRow("mention kept")
            << "hey mivra @Anna Smith what did she promise" << false << true << ""
            << "@Anna Smith what did she promise";
        QTest::newRow("mention kept loose") << "Mivra: @Q3 review, decisions?" << true << true << ""
                                            << "@Q3 review, decisions?";
        QTest::newRow("quote kept") << "ok mivra \"pricing\" again" << false << true << ""
                                    << "\"pricing\" again";
        QTest::newRow("marks dropped") << "hey mivra,.!?:;- why" << false << true << ""
                                       << "why";
    }
    void wakeSplit()
    {
        QFETCH(QString, text);
        QFETCH(bool, loose);
        QFETCH(bool, found);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const auto split = AssistantWake::split(text, loose);
        QCOMPARE(split.has_value(), found);
        if (found)
            QCOMPARE(*split, (AssistantWakeSplit{before, after}));
    }

    void stopCommands()
    {
        for (const char *text :
             {"stop", "  Never mind", "thanks, that's all", "That's enough", "Thank you? no"})
            QCOMPARE(AssistantWake::isStopCommand(QString::fromLatin1(text)),
                     QByteArray(text) != "Thank you? no");
        QVERIFY(!AssistantWake::isStopCommand("stopping the launch"));
        QVERIFY(!AssistantWake::isStopCommand("please stop"));
    }

    void freshAndReset()
    {
        AssistantAskCapture capture(2, 15, 300);
        QCOMPARE(capture.phase(), Phase::Idle);
        QVERIFY(capture.question().isEmpty() && capture.displayText().isEmpty());
        QVERIFY(!capture.startedAt() && !capture.lastChangeAt());
        capture.observeSegment("hey mivra what is the budget", true, at(0));
        QCOMPARE(capture.phase(), Phase::Listening);
        capture.reset();
        QCOMPARE(capture.phase(), Phase::Idle);
        QVERIFY(capture.question().isEmpty() && !capture.startedAt() && !capture.lastChangeAt());
        QCOMPARE(capture.maxChars(), 300);
    }

    void segmentLifecycle()
    {
        AssistantAskCapture capture(2, 15, 300);
        QVERIFY(!capture.observeSegment("what is the budget", true, at(0)));
        QCOMPARE(capture.observeSegment("hey mivra what is", false, at(0)),
                 Event::started("what is"));
        QCOMPARE(capture.question(), "");
        QCOMPARE(capture.displayText(), "what is");
        QCOMPARE(capture.observeSegment("what is the budget", false, at(1)),
                 Event::updated("what is the budget"));
        QCOMPARE(capture.observeSegment("what is the budget", true, at(2)),
                 Event::updated("what is the budget"));
        QCOMPARE(capture.observeSegment("for Q3", true, at(3)),
                 Event::updated("what is the budget for Q3"));
        QVERIFY(!capture.tick(at(4)));
        QCOMPARE(capture.tick(at(5)), Event::ready("what is the budget for Q3"));
        QCOMPARE(capture.phase(), Phase::Ready);
        QVERIFY(!capture.observeSegment("more words", true, at(6)));
        QVERIFY(!capture.tick(at(30)));
        QCOMPARE(capture.question(), "what is the budget for Q3");
    }

    // Saying the wake phrase again while a question is being taken starts the pause over and
    // drops the half-heard piece; what was committed stays.
    void wakePhraseAgainWhileListening()
    {
        AssistantAskCapture committed(2, 15, 300);
        committed.observeSegment("hey mivra what is the budget", true, at(0));
        QCOMPARE(committed.observeSegment("for the", false, at(1)),
                 Event::updated("what is the budget for the"));
        QCOMPARE(committed.observeSegment("Hey Mivra.", true, at(2)),
                 Event::updated("what is the budget"));
        QCOMPARE(committed.displayText(), "what is the budget");
        QVERIFY(!committed.tick(at(3)));
        QCOMPARE(committed.tick(at(4)), Event::ready("what is the budget"));

        AssistantAskCapture interim(2, 15, 300);
        interim.observeSegment("hey mivra", true, at(0));
        QCOMPARE(interim.observeSegment("who owns", false, at(1)), Event::updated("who owns"));
        QCOMPARE(interim.observeSegment("hey mivra", false, at(2)), Event::updated(""));
        QVERIFY(!interim.tick(at(4)));
        QVERIFY(!interim.tick(at(7)));
        QCOMPARE(interim.tick(at(8)), Event::cancelled());
    }

    void provisionalBecomesQuestionOnSilence()
    {
        AssistantAskCapture capture(2, 15, 300);
        capture.observeSegment("hey mivra", true, at(0));
        capture.observeSegment("who owns pricing", false, at(1));
        QCOMPARE(capture.tick(at(3)), Event::ready("who owns pricing"));
    }

    void silenceWithoutTextCancels()
    {
        AssistantAskCapture capture(2, 15, 300);
        QCOMPARE(capture.observeSegment("hey mivra", true, at(0)), Event::started(""));
        QVERIFY(!capture.tick(at(2)));
        QVERIFY(!capture.tick(at(5)));
        QCOMPARE(capture.tick(at(6)), Event::cancelled());
        QCOMPARE(capture.phase(), Phase::Idle);
    }

    void limits()
    {
        AssistantAskCapture capture(2, 15, 10);
        capture.observeSegment("hey mivra", true, at(0));
        QCOMPARE(capture.observeSegment("what is the budget", true, at(1)),
                 Event::ready("what is th"));
        AssistantAskCapture slow(2, 15, 300);
        slow.observeSegment("hey mivra what", true, at(0));
        slow.observeSegment("is", false, at(14));
        QCOMPARE(slow.tick(at(15)), Event::ready("what"));
        AssistantAskCapture interimOnly(2, 15, 300);
        interimOnly.observeSegment("hey mivra", true, at(0));
        interimOnly.observeSegment("budget", false, at(14));
        QCOMPARE(interimOnly.observeSegment("", true, at(15)), Event::ready("budget"));
    }

    void stopCommandsReset()
    {
        AssistantAskCapture capture(2, 15, 300);
        capture.observeSegment("hey mivra what is", true, at(0));
        QCOMPARE(capture.observeSegment("never mind", true, at(1)), Event::stopped());
        QCOMPARE(capture.phase(), Phase::Idle);
        QCOMPARE(capture.observeSegment("hey mivra stop", true, at(2)), Event::stopped());
        AssistantAskCapture ready(2, 15, 300);
        ready.observeCumulative("mivra what is the plan", true, at(0));
        ready.observeCumulative("mivra what is the plan", true, at(1));
        QCOMPARE(ready.phase(), Phase::Ready);
        QCOMPARE(ready.observeCumulative("hey mivra cancel", false, at(2)), Event::stopped());
        QCOMPARE(ready.phase(), Phase::Idle);
    }

    void cumulativeLifecycle()
    {
        AssistantAskCapture capture(2, 15, 300);
        QVERIFY(!capture.observeCumulative("so the budget", false, at(0)));
        QCOMPARE(capture.observeCumulative("so the budget mivra what", false, at(1)),
                 Event::started("what"));
        QCOMPARE(capture.observeCumulative("so the budget mivra what is due", false, at(2)),
                 Event::updated("what is due"));
        QVERIFY(!capture.observeCumulative("so the budget mivra what is due", false, at(3)));
        QCOMPARE(capture.observeCumulative("so the budget mivra what is due", true, at(4)),
                 Event::ready("what is due"));
        QVERIFY(!capture.observeCumulative("anything", true, at(5)));
    }
};

MIVRA_REGISTER_TEST(AskTests)
#include "tst_ask.moc"
