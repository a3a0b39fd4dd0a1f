// The mixer's pass and sample conversion, the meter level and its model, the live-notes action
// bullets and the settings pane a failure points to.

#include "Recorder/Mixer.h"
#include "Recorder/RecorderModels.h"
#include "Recorder/RecorderViewHelpers.h"
#include "Recorder/RecordingController.h"
#include "Recording/RecordingError.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

class MixerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samplesAreClampedScaledAndTruncated_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("sample");
        QTest::newRow("above full scale") << 1.5f << 32767;
        QTest::newRow("full scale") << 1.0f << 32767;
        QTest::newRow("just below") << 0.99999f << 32766;
        QTest::newRow("negative full scale") << -1.0f << -32767;
        QTest::newRow("below") << -2.0f << -32767;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 32767;
        QTest::newRow("small negative truncates toward zero") << -0.00005f << -1;
    }
    void samplesAreClampedScaledAndTruncated()
    {
        QFETCH(float, value);
        QFETCH(int, sample);
        QCOMPARE(int(Mixer::toSample(value)), sample);
    }

    void aPassMixesByPositionAndKeepsOnlyTheNewest()
    {
        AudioRingBuffer mic, system;
        QVERIFY(!Mixer::mixPass(mic, system)); // nothing delivered: no block

        mic.append(std::vector<float>(3000, 0.25f));
        system.append(std::vector<float>(8000, 0.5f));
        std::optional<MixedBlock> block = Mixer::mixPass(mic, system);
        QVERIFY(block);
        QCOMPARE(block->samples.size(), size_t(8000));
        QCOMPARE(int(block->samples[0]), int(0.75f * 32767));
        QCOMPARE(int(block->samples[2999]), int(0.75f * 32767));
        QCOMPARE(int(block->samples[3000]), int(0.5f * 32767)); // the system audio alone
        QCOMPARE(block->micRMS, 0.25f);
        QCOMPARE(block->systemSamples.size(), size_t(8000));

        // 30000 waiting: the oldest 6000 go, 8000 are mixed, 16000 stay.
        std::vector<float> ramp(30000);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = i < 6000 ? 0.9f : 0.1f;
        mic.append(ramp);
        block = Mixer::mixPass(mic, system);
        QVERIFY(block);
        QCOMPARE(int(block->samples[0]), int(0.1f * 32767));
        QCOMPARE(mic.size(), size_t(16000));
        QCOMPARE(block->systemRMS, 0.0f);
    }

    void theMeterShowsTheLevel()
    {
        QCOMPARE(Mixer::meterRMS({}), 0.0);
        QVERIFY(std::abs(Mixer::meterRMS(std::vector<float>(100, 0.02f)) - 0.5) < 1e-6);
        QCOMPARE(Mixer::meterRMS(std::vector<float>(100, 0.3f)), 1.0);

        RecordingMeterModel meter;
        QSignalSpy changed(&meter, &RecordingMeterModel::levelChanged);
        meter.set(1.7);
        QCOMPARE(meter.level(), 1.0);
        meter.set(0.5);
        meter.set(0.51); // too small a change to show
        QCOMPARE(meter.level(), 0.5);
        meter.set(std::nan(""));
        QCOMPARE(meter.level(), 0.5);
        meter.set(-0.2);
        QCOMPARE(meter.level(), 0.0);
        QCOMPARE(changed.size(), 3);
    }

    void phasesCarryTheirRawNames()
    {
        QCOMPARE(RecordingController::phaseName(RecordingController::Phase::Idle),
                 QStringLiteral("idle"));
        QCOMPARE(RecordingController::phaseName(RecordingController::Phase::Uploading),
                 QStringLiteral("uploading"));
        QVERIFY(RecordingController::isBusy(RecordingController::Phase::Stopping));
        QVERIFY(!RecordingController::isBusy(RecordingController::Phase::Failed));
    }

    void initialsOfSpeakers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three words") << "ana maria lopez"
                                     << "AM";
        QTest::newRow("one word") << "ben"
                                  << "B";
        QTest::newRow("empty") << ""
                               << "S";
        QTest::newRow("leading blank") << " ben"
                                       << " ";
    }
    void initialsOfSpeakers()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(RecordingSpeakers::initials(name), initials);
    }

    void liveNotesGiveTheirActionBullets()
    {
        auto bullet = [](const QString &text, std::optional<QString> kind) {
            LiveSummaryBullet b;
            b.text = text;
            if (kind)
                b.metadata = LiveSummaryBulletMetadata{kind, std::nullopt, std::nullopt};
            return b;
        };
        LiveSummaryContent content;
        QVERIFY(RecorderViewHelpers::actionBullets(content).isEmpty());
        LiveSummarySection one, two, empty;
        one.bullets = QList<LiveSummaryBullet>{bullet("a", QStringLiteral("action")),
                                               bullet("b", QStringLiteral("Action")),
                                               bullet("c", std::nullopt)};
        two.bullets = QList<LiveSummaryBullet>{bullet("d", QStringLiteral("action"))};
        content.sections = QList<LiveSummarySection>{one, empty, two};
        QStringList texts;
        for (const LiveSummaryBullet &b : RecorderViewHelpers::actionBullets(content))
            texts.append(*b.text);
        QCOMPARE(texts, (QStringList{"a", "d"}));
    }

    void failuresPointToTheirSettings()
    {
        const QString mic = RecordingError::microphonePermissionDenied().description();
        const QString screen = RecordingError::screenPermissionDenied().description();
        QVERIFY(RecorderViewHelpers::offersPrivacySettings(mic));
        QVERIFY(!RecorderViewHelpers::offersPrivacySettings(QStringLiteral("Upload failed")));
        QCOMPARE(RecorderViewHelpers::privacySettingsPane(mic),
                 RecorderViewHelpers::SettingsPane::Microphone);
        QCOMPARE(RecorderViewHelpers::privacySettingsPane(screen),
                 RecorderViewHelpers::SettingsPane::ScreenCapture);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MixerTest, Core)
#include "tst_mixer.moc"
