// The voice listener's rules without sound hardware: the speech gate over blocks of known level,
// the names given to the recogniser as hints, the meeting's language, the recogniser fed only
// what passes the gate and renewed on its period, a model of the meeting's language found and
// hearing the question, and the feed's similarity measure.

#include "FliteSpeech.h"
#include "Live/AssistantSimilarity.h"
#include "Live/AssistantVoiceListener.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/SpeechGate.h"
#include "Platform/Speech/SpeechModels.h"
#include "Platform/Speech/SphinxDecoder.h"
#include "Platform/Speech/WakeRecognizer.h"
#include "Recorder/MicSampleFanout.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A block of `seconds` at 16 kHz whose RMS is `level` (a square wave).
std::vector<float> block(float level, double seconds = 0.1)
{
    std::vector<float> out(size_t(seconds * 16000));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (i / 8) % 2 ? level : -level;
    return out;
}

bool admits(SpeechGate &gate, const std::vector<float> &samples)
{
    return gate.admits(samples.data(), samples.size(), 16000);
}

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool write(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

} // namespace

class VoiceRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theGateFollowsTheBackground_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<float>("floor");
        QTest::newRow("0.01: speech, the floor rises slowly") << 0.01f << true << 0.00208f;
        QTest::newRow("0.003: below three floors") << 0.003f << false << 0.00201f;
        QTest::newRow("0.001: quieter, the floor falls fast") << 0.001f << false << 0.0018f;
        QTest::newRow("0.004: the fixed minimum is not the threshold yet")
            << 0.004f << false << 0.00202f;
    }
    void theGateFollowsTheBackground()
    {
        QFETCH(float, level);
        QFETCH(bool, admitted);
        QFETCH(float, floor);
        SpeechGate gate;
        QCOMPARE(admits(gate, block(level)), admitted);
        QVERIFY2(std::abs(gate.floor - floor) < 1e-6f, qPrintable(QString::number(gate.floor)));
        QCOMPARE(gate.chunkTime, 0.1);
    }

    void anEmptyBlockChangesNothing()
    {
        SpeechGate gate;
        QVERIFY(!gate.admits(nullptr, 0, 16000));
        QCOMPARE(gate.floor, SpeechGate::initialFloor);
        QCOMPARE(gate.chunkTime, 0.0);
        QCOMPARE(gate.activeUntil, 0.0);
    }

    // After a loud block, quiet blocks pass for 1.2 s of audio, then no more.
    void theGateHoldsAfterSpeech()
    {
        SpeechGate gate;
        QVERIFY(admits(gate, block(0.1f)));
        int held = 0;
        while (admits(gate, block(0.0005f)))
            ++held;
        QCOMPARE(held, 11); // 0.1 … 1.1 s after the loud block; at 1.2 s it is shut
        QVERIFY(!admits(gate, block(0.0005f)));
        // Below 0.004 / 3 the fixed minimum decides.
        QVERIFY(gate.floor < SpeechGate::minimumThreshold / 3);
        QVERIFY(!admits(gate, block(0.0039f)));
        QVERIFY(admits(gate, block(0.0041f)));
    }

    // A steady noise louder than the floor passes at first, until the floor has risen to it.
    void aSteadyNoiseIsLearned()
    {
        SpeechGate gate;
        QVERIFY(admits(gate, block(0.02f)));
        int blocks = 0;
        while (admits(gate, block(0.02f)) && blocks < 10000)
            ++blocks;
        QVERIFY2(blocks > 20 && blocks < 10000, qPrintable(QString::number(blocks)));
        QVERIFY(gate.floor * 3 > 0.02f);
    }

    void namesBecomeHints_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("trimmed of spaces and tabs, blanks dropped")
            << QStringList{u" Priya Raman\t"_s, u"   "_s, u""_s, u"\tBen"_s}
            << QStringList{u"Priya Raman"_s, u"Ben"_s};
        QTest::newRow("each once") << QStringList{u"Ana"_s, u"Ana "_s, u"Ben"_s, u"Ana"_s}
                                   << QStringList{u"Ana"_s, u"Ben"_s};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void namesBecomeHints()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, terms);
        QCOMPARE(AssistantVoiceListener::contextTerms(names), terms);
    }

    void atMost35Hints()
    {
        QStringList names;
        for (int i = 0; i < 50; ++i)
            names << u"Person %1"_s.arg(i) << u"Person %1"_s.arg(i);
        const QStringList terms = AssistantVoiceListener::contextTerms(names);
        QCOMPARE(terms.size(), 35);
        QCOMPARE(QSet<QString>(terms.cbegin(), terms.cend()).size(), 35);
    }

    void theMeetingsLanguage_data()
    {
        QTest::addColumn<QString>("code"); // "-": none
        QTest::addColumn<QString>("other");
        QTest::newRow("none") << u"-"_s << QString();
        QTest::newRow("auto") << u"auto"_s << QString();
        QTest::newRow("en") << u"en"_s << QString();
        QTest::newRow("en-GB") << u"en-GB"_s << QString();
        QTest::newRow("de-AT") << u"de-AT"_s << u"de"_s;
        QTest::newRow("FR") << u"FR"_s << u"fr"_s;
    }
    void theMeetingsLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, other);
        const std::optional<QString> language = AssistantVoiceListener::otherLanguage(
            code == u"-"_s ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(language.value_or(QString()), other);
    }

    // Only what passes the gate reaches the recogniser, and it is renewed on its period.
    void theRecogniserHearsOnlySpeech()
    {
        if (!WakeRecognizer::isAvailable())
            QSKIP("pocketsphinx or its model missing");
        auto fanout = std::make_shared<MicSampleFanout>();
        MeetingAssistantModel assistant;
        AssistantVoiceListener listener(assistant.ask(), fanout, {u"Priya Raman"_s});
        QCOMPARE(listener.hints(), QStringList{u"Priya Raman"_s});
        QTRY_VERIFY_WITH_TIMEOUT(listener.isLoaded(), 90000);
        QVERIFY(listener.isListening());
        for (int i = 0; i < 30; ++i)
            fanout->publish(block(0.0005f)); // three quiet seconds
        QTest::qWait(300);
        QCOMPARE(listener.recognizer()->decodedSeconds(), 0.0);
        fanout->publish(block(0.2f, 0.5)); // speech, then its 1.2 s hold
        for (int i = 0; i < 30; ++i)
            fanout->publish(block(0.0005f));
        // The speech and its hold: 1.7 s, give or take the block the hold ends in.
        QTRY_VERIFY_WITH_TIMEOUT(listener.recognizer()->decodedSeconds() >= 1.6, 10000);
        QTest::qWait(300);
        QVERIFY(listener.recognizer()->decodedSeconds() <= 1.8);

        const int before = listener.restarts();
        listener.setRenewIntervalMs(20);
        QTRY_VERIFY(listener.restarts() >= before + 2);
    }

    // A name the dictionary can say becomes a word of its own, written as the name is; what the
    // dictionary cannot say is left out.
    void namesTheDictionaryKnowsAreAdded()
    {
        if (!SphinxDecoder::isAvailable())
            QSKIP("pocketsphinx or its model missing");
        SphinxDecoder plain;
        SphinxDecoder::Options options;
        options.hints = {u"Ben Clarke"_s, u"Zzqxv"_s, u"R2D2"_s};
        SphinxDecoder hinted(options);
        QVERIFY(plain.isValid() && hinted.isValid());
        QVERIFY(plain.knows(u"clarke"_s));
        QVERIFY(!plain.knows(u"Clarke"_s));
        QVERIFY(hinted.knows(u"Clarke"_s));
        QVERIFY(hinted.knows(u"Ben"_s));
        QVERIFY(!hinted.knows(u"Zzqxv"_s));
        QVERIFY(!hinted.knows(u"R2D2"_s));
    }

    // A model of the meeting's language: the user's folder before the system's, the region of
    // the user's locale before another, only a folder with all three files.
    void aModelOfTheMeetingsLanguageIsFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // the folder under the test's data, empty: none
        QTest::newRow("user's before system's") << u"de-AT"_s << u"user/de-de"_s;
        QTest::newRow("the locale's region") << u"fr"_s << u"user/fr-fr"_s;
        QTest::newRow("an incomplete one is skipped") << u"pt-BR"_s << u"sys/pt"_s;
        QTest::newRow("none of the language") << u"it"_s << QString();
        QTest::newRow("auto") << u"auto"_s << QString();
    }
    void aModelOfTheMeetingsLanguageIsFound()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        QTemporaryDir data;
        const auto model = [&](const QString &where, bool complete = true) {
            const QString dir = data.filePath(where.section(u'/', 0, 0) +
                                              u"/pocketsphinx/model/"_s + where.section(u'/', 1));
            QVERIFY(QDir().mkpath(dir + u"/acoustic"_s));
            QVERIFY(touch(dir + u"/acoustic/mdef"_s) && touch(dir + u"/words.lm"_s));
            if (complete)
                QVERIFY(touch(dir + u"/words.dic"_s));
        };
        model(u"user/de-de"_s);
        model(u"sys/de"_s);
        model(u"user/fr-ca"_s);
        model(u"user/fr-fr"_s);
        model(u"user/pt-br"_s, false);
        model(u"sys/pt"_s);
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", data.filePath(u"user"_s).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", data.filePath(u"sys"_s).toLocal8Bit());
        QLocale::setDefault(QLocale(u"fr_FR"_s));
        const std::optional<SpeechModels::Model> model_ = SpeechModels::forLanguage(code);
        QLocale::setDefault(QLocale::system());
        qputenv("XDG_DATA_HOME", home);
        qputenv("XDG_DATA_DIRS", dirs);
        QCOMPARE(model_ ? model_->dir : QString(),
                 found.isEmpty()
                     ? QString()
                     : data.filePath(found.section(u'/', 0, 0) + u"/pocketsphinx/model/"_s +
                                     found.section(u'/', 1)));
    }

    // A meeting in another language whose model is installed: the wake phrase is heard in
    // English and the question in that language. Here the packaged US English acoustic model
    // stands in for it, under the name "de-de" in the user's data folder, with a small language
    // model and dictionary of its own that write "budget" as "haushalt": the question shows which
    // recogniser heard it.
    void theQuestionIsHeardInTheMeetingsLanguage()
    {
        if (!WakeRecognizer::isAvailable())
            QSKIP("pocketsphinx or its model missing");
        if (!FliteSpeech::available())
            QSKIP("flite or sox missing");
        QTemporaryDir data;
        const QString model = data.filePath(u"pocketsphinx/model/de-de"_s);
        QVERIFY(QDir().mkpath(model));
        QVERIFY(QFile::link(SphinxDecoder::modelFiles(SphinxDecoder::defaultModelDir())->acoustic,
                            model + u"/de-de"_s));
        const QList<std::pair<QString, QString>> words = {{u"what"_s, u"W AH T"_s},
                                                          {u"did"_s, u"D IH D"_s},
                                                          {u"we"_s, u"W IY"_s},
                                                          {u"decide"_s, u"D IH S AY D"_s},
                                                          {u"about"_s, u"AH B AW T"_s},
                                                          {u"the"_s, u"DH AH"_s},
                                                          {u"haushalt"_s, u"B AH JH IH T"_s},
                                                          {u"hey"_s, u"HH EY"_s},
                                                          {u"okay"_s, u"OW K EY"_s}};
        QString arpa = u"\\data\\\nngram 1=%1\n\n\\1-grams:\n-1.0 <s> 0\n-1.0 </s> 0\n"_s.arg(
            words.size() + 2);
        QString dictionary;
        for (const auto &[word, phones] : words) {
            arpa += u"-1.0 "_s + word + u" 0\n"_s;
            dictionary += word + u' ' + phones + u'\n';
        }
        arpa += u"\n\\end\\\n"_s;
        QVERIFY(write(model + u"/de.lm"_s, arpa) && write(model + u"/de.dic"_s, dictionary));

        const QByteArray home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", home); });
        MeetingAssistantModel assistant;
        MeetingAssistantModel::Timings timings;
        timings.voiceStartMs = 3600 * 1000; // started by the meeting's language below
        assistant.setTimings(timings);
        assistant.start(nullptr, nullptr, u"weekly-sync-77"_s, {}, {}, nullptr, nullptr);
        auto fanout = std::make_shared<MicSampleFanout>();
        assistant.ask()->attachVoice(fanout);
        assistant.ask()->startVoiceListener(u"de-DE"_s);
        // Both recognisers load their models in the background, the status telling when they
        // are done: on a busy machine that takes tens of seconds.
        QTRY_VERIFY_WITH_TIMEOUT(assistant.ask()->voiceStatus() != u"Voice: starting\u2026"_s,
                                 120000);
        QCOMPARE(assistant.ask()->voiceStatus(), u"Voice: on-device (en-US + de-de)"_s);
        QVERIFY(assistant.ask()->voiceListener());

        QString heard; // the longest question the ask panel showed
        connect(assistant.ask(), &AssistantAskModel::changed, this, [&] {
            if (assistant.ask()->question().size() > heard.size())
                heard = assistant.ask()->question();
        });
        const QByteArray speech =
            FliteSpeech::silence(0.5) +
            FliteSpeech::say(u"hey mivvra, what did we decide about the budget"_s) +
            FliteSpeech::silence(2.0);
        const std::vector<float> samples = FliteSpeech::samples(speech);
        QVERIFY(samples.size() > 16000 * 2);
        for (size_t at = 0; at < samples.size(); at += 1600)
            fanout->publish(std::vector<float>(samples.begin() + qsizetype(at),
                                               samples.begin() +
                                                   qsizetype(std::min(samples.size(), at + 1600))));
        // (Decoded as fast as the processor allows: slow on a busy machine.)
        QTRY_VERIFY2_WITH_TIMEOUT(heard.contains(u"haushalt"_s), qPrintable(heard), 120000);
        QVERIFY2(!heard.contains(u"budget"_s), qPrintable(heard));
    }

    void similarityWithoutAnEmbeddingIsTheGreatest()
    {
        AssistantSimilarity::setEmbedding({});
        QVERIFY(!AssistantSimilarity::hasEmbedding());
        QCOMPARE(AssistantSimilarity::distance(u"same"_s, u"same"_s), 2.0);
        QCOMPARE(AssistantSimilarity::distance(u"a"_s, u"b"_s), 2.0);
    }

    void similarityIsTheCosineDistance_data()
    {
        QTest::addColumn<QList<double>>("a");
        QTest::addColumn<QList<double>>("b");
        QTest::addColumn<double>("distance");
        QTest::newRow("same direction") << QList<double>{1, 2} << QList<double>{2, 4} << 0.0;
        QTest::newRow("orthogonal") << QList<double>{1, 0} << QList<double>{0, 3} << 1.0;
        QTest::newRow("opposite") << QList<double>{1, 1} << QList<double>{-1, -1} << 2.0;
        QTest::newRow("a zero vector") << QList<double>{0, 0} << QList<double>{1, 0} << 2.0;
        QTest::newRow("lengths differ") << QList<double>{1} << QList<double>{1, 0} << 2.0;
    }
    void similarityIsTheCosineDistance()
    {
        QFETCH(QList<double>, a);
        QFETCH(QList<double>, b);
        QFETCH(double, distance);
        QVERIFY(std::abs(AssistantSimilarity::cosineDistance(a, b) - distance) < 1e-9);
        AssistantSimilarity::setEmbedding([a, b](const QString &text) {
            return std::optional<QList<double>>(text == u"a"_s ? a : b);
        });
        QVERIFY(std::abs(AssistantSimilarity::distance(u"a"_s, u"b"_s) - distance) < 1e-9);
        AssistantSimilarity::setEmbedding({});
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(VoiceRulesTest, Core)
#include "tst_voicerules.moc"
