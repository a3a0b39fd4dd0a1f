// Text utilities: caps, truncation, the comparison key, think tags, card shape, small talk,
// content words, sentences, utterances and the recent window.

#include "TestRegistry.h"

#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"

#include <QRegularExpression>
#include <QTest>

namespace Policy = AssistantSuggestionPolicy;

class TextTests : public QObject {
    Q_OBJECT
private slots:
    void truncatedAndCapped()
    {
        const QString hundred(100, 'x');
        QCOMPARE(AssistantText::truncated(hundred, 80), QString(79, 'x') + QChar(0x2026));
        QCOMPARE(AssistantText::truncated(hundred, 1), "x");
        QCOMPARE(AssistantText::truncated(QString(80, 'x'), 80), QString(80, 'x'));
        QCOMPARE(AssistantText::capped("abc", 3), "abc");
        QCOMPARE(AssistantText::capped("abcd", 3), "abc");
        // A flag is one character made of two code points.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        QCOMPARE(AssistantText::capped(flag + flag, 1), flag);
    }

    void normalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("punctuation") << "  Let's  re-check the Q3 plan!!\n"
                                     << "lets recheck the q3 plan";
        QTest::newRow("dash only") << QStringLiteral("\u2014") << "";
        QTest::newRow("accents") << QStringLiteral("Caf\u00E9 d\u00E9j\u00E0")
                                 << QStringLiteral("caf\u00E9 d\u00E9j\u00E0");
        QTest::newRow("slash") << "a/b e-mail"
                               << "ab email";
    }
    void normalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(AssistantText::normalized(text), key);
    }

    void thinkTags()
    {
        QCOMPARE(AssistantText::strippingThinkTags("<think>a</think>x<think>b"), "x");
        QCOMPARE(AssistantText::strippingThinkTags("</think> kept"), "</think> kept");
        QCOMPARE(AssistantText::strippingThinkTags("<THINK>a</THINK>"), "<THINK>a</THINK>");
    }

    void tailCap()
    {
        QCOMPARE(Policy::capped("hello", 3), "llo");
        QCOMPARE(Policy::capped("hello", 0), "");
        QCOMPARE(Policy::capped(QStringLiteral("ab\U0001F600"), 1), "");
        QCOMPARE(Policy::capped(QStringLiteral("ab\U0001F600"), 3), QStringLiteral("b\U0001F600"));
    }

    void validCard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("three sentences") << "One. Two. Three." << false;
        QTest::newRow("two sentences") << "One. Two." << true;
        QTest::newRow("241 units") << QString(241, 'a') << false;
        QTest::newRow("spaces") << "    " << false;
    }
    void validCard()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Policy::validCard(text), valid);
    }

    void nonContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("smallTalk");
        QTest::newRow("thanks") << "Thanks!" << true;
        QTest::newRow("hear me") << "Can you hear me now?" << true;
        QTest::newRow("mic") << "My mic keeps cutting out" << true;
        QTest::newRow("waiting") << "waiting for the client to join" << true;
        QTest::newRow("hi everyone") << "Hi everyone" << true;
        QTest::newRow("curly apostrophe") << QStringLiteral("I can\u2019t hear you") << true;
        QTest::newRow("thanks and content") << "Thanks, and the budget is approved" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("punctuation only") << "???" << false;
    }
    void nonContent()
    {
        QFETCH(QString, text);
        QFETCH(bool, smallTalk);
        QCOMPARE(Policy::isNonContentText(text), smallTalk);
    }

    void nonContentWindow()
    {
        QVERIFY(!Policy::isNonContentWindow(""));
        QVERIFY(Policy::isNonContentWindow("A - hi\nB - hello everyone"));
        QVERIFY(!Policy::isNonContentWindow("A - hi\nB - the budget is late"));
    }

    void contentWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("budget") << "The Q3 budget's pending approvals"
                                << QStringList{"budget", "pend", "approval"};
        QTest::newRow("rollout") << "Discussed the rollout" << QStringList{"discuss", "rollout"};
        QTest::newRow("status") << "Status" << QStringList{"statu"};
        QTest::newRow("digits") << "2024 roadmap" << QStringList{"2024", "roadmap"};
        QTest::newRow("short words") << "age ae api" << QStringList{"age", "ae"};
        QTest::newRow("stems") << "working needs used planned"
                               << QStringList{"work", "need", "used", "plann"};
        QTest::newRow("ampersand") << "Q&A session" << QStringList{"session"};
    }
    void contentWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(Policy::contentWords(text), QSet<QString>(words.cbegin(), words.cend()));
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("title") << "Ask Mr. Chair first. Then vote!"
                               << QStringList{"Ask Mr. Chair first", "Then vote!"};
        QTest::newRow("initial") << "We chose option B. Then we stopped."
                                 << QStringList{"We chose option B. Then we stopped."};
        // U+1D400, a capital written as two UTF-16 units.
        QTest::newRow("initial outside the basic plane")
            << QStringLiteral("We met \U0001D400. Then left.")
            << QStringList{QStringLiteral("We met \U0001D400. Then left.")};
        QTest::newRow("short") << "Done. Next?" << QStringList{"Done", "Next?"};
        QTest::newRow("quote") << QStringLiteral("He said \u201CNo.\u201D Then left.")
                               << QStringList{QStringLiteral("He said \u201CNo"), "Then left."};
        QTest::newRow("blank") << "   " << QStringList{};
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, result);
        QCOMPARE(Policy::sentences(text), result);
    }

    // The clause and sentence splitters must cut exactly where their patterns match.
    void splitMatchesPatterns_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text :
             {"a, b; c and d but e while f whereas g", "x\n and y", "sand and  band  and",
              "and leading", "Done. Next? \"Yes!\" (ok.) end.", "trailing and", "a ,, b",
              "one\r\ntwo and\tthree", "brand andes", "Wait... what?!  Now.", "a \n and b"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void splitMatchesPatterns()
    {
        QFETCH(QString, text);
        for (const QString &pattern : {QStringLiteral("\\n|[,;]|\\s+(?:and|but|while|whereas)\\s+"),
                                       QStringLiteral("([.!?][\"'\u201D\u2019\\])]*)\\s+")}) {
            const QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
            QString replaced = text;
            replaced.replace(re, QStringLiteral("\n"));
            QStringList expected;
            for (const QString &piece :
                 replaced.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}]"))))
                if (!piece.trimmed().isEmpty())
                    expected.append(piece.trimmed());
            QCOMPARE(Policy::split(text, pattern), expected);
        }
    }

    void utterances()
    {
        const auto list = Policy::utterances("A - x - y\n\n  no separator  ");
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0), (AssistantUtterance{"A", "x - y"}));
        QCOMPARE(list.at(1), (AssistantUtterance{"", "no separator"}));
    }

    void recentWindow()
    {
        const QString longText(1500 - 4, 'x');
        const QString one = Policy::recentWindow({{QStringLiteral("A"), longText + "TAIL", 0}});
        QCOMPARE(one.size(), 1000);
        QVERIFY(one.startsWith("A - x"));
        QVERIFY(one.endsWith("TAIL"));
        QList<AssistantSourceSegment> many;
        for (int i = 0; i < 200; ++i)
            many.append({QStringLiteral("S"),
                         QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0')), i});
        const QString window = Policy::recentWindow(many);
        QVERIFY(window.size() <= 1000);
        QVERIFY(window.endsWith("S - line 199"));
        // Each line "S - line NNN" is 12 units, plus a newline: 77 lines fit in 1000 (13n - 1).
        QCOMPARE(window.split(QLatin1Char(10)).size(), 77);
        QCOMPARE(Policy::recentWindow({{std::nullopt, "hi", std::nullopt}}), "Speaker - hi");
        QVERIFY(Policy::recentWindow({}).isEmpty());
    }
};

MIVRA_REGISTER_TEST(TextTests)
#include "tst_text.moc"
