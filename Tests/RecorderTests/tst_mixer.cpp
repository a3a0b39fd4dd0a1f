// The mixer's pass and sample conversion, the meter level and its model, the live-notes action
// bullets and the settings pane a failure points to.

#include "Platform/Desktop/SettingsPanes.h"
#include "Recorder/Mixer.h"
#include "Recorder/RecorderModels.h"
#include "Recorder/RecorderViewHelpers.h"
#include "Recorder/RecordingController.h"
#include "Recording/RecordingError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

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
        // Words parted by white space other than ASCII still make two initials.
        QTest::newRow("ideographic space") << u"山田\u3000太郎"_s << u"山太"_s;
        QTest::newRow("no-break space") << u"ana\u00A0lima"_s << "AL";
    }
    void initialsOfSpeakers()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(RecordingSpeakers::initials(name), initials);
    }

    // Who a live line is shown as: the two sides' names, the local speaker in blue, the service's
    // colour for a speaker it coloured (found by its code, or by its name whatever the spaces and
    // case; grey when unreadable), else one palette colour the recording keeps for the name.
    void speakerNamesAndColours_data()
    {
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("system");
        // The colour the service gave its speaker "spk_1", named "Ana Lima"; "-": no such speaker.
        QTest::addColumn<QString>("serviceColour");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("single"); // empty: both sides or none
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("colour"); // "palette": one of the fifteen, kept
        QTest::newRow("local, both sides") << true << true << "-"
                                           << "Me"
                                           << "Speaker 2" << QString() << "M"
                                           << "#2563eb";
        QTest::newRow("microphone only") << true << false << "-"
                                         << "Me"
                                         << "Speaker 2"
                                         << "Me"
                                         << "M"
                                         << "#2563eb";
        QTest::newRow("system audio only") << false << true << "-"
                                           << "Speaker 1"
                                           << "Speaker 1"
                                           << "Speaker 1"
                                           << "S1"
                                           << "palette";
        QTest::newRow("service colour by name") << true << true << "#6CE9A6"
                                                << " ana   LIMA "
                                                << "Speaker 2" << QString() << "AL"
                                                << "#6ce9a6";
        QTest::newRow("service colour by code") << true << true << "7dd3fc"
                                                << "spk_1"
                                                << "Speaker 2" << QString() << "S"
                                                << "#7dd3fc";
        QTest::newRow("unreadable service colour") << true << true << "teal"
                                                   << "Ana Lima"
                                                   << "Speaker 2" << QString() << "AL"
                                                   << "#64748b";
        QTest::newRow("blank service colour") << true << true << "  "
                                              << "Ana Lima"
                                              << "Speaker 2" << QString() << "AL"
                                              << "palette";
    }
    void speakerNamesAndColours()
    {
        QFETCH(bool, mic);
        QFETCH(bool, system);
        QFETCH(QString, serviceColour);
        QFETCH(QString, name);
        QFETCH(QString, remote);
        QFETCH(QString, single);
        QFETCH(QString, initials);
        QFETCH(QString, colour);
        RecordingController recorder(nullptr, nullptr);
        recorder.setCaptureMic(mic);
        recorder.setCaptureSystemAudio(system);
        recorder.setRecordScreenVideo(false);
        RecordingSpeakers *speakers = recorder.speakers();
        if (serviceColour != QLatin1String("-")) {
            ReviewSpeakerMeta meta;
            meta.name = QStringLiteral("Ana Lima");
            meta.color = serviceColour;
            speakers->setLiveTranscript({}, {}, {{QStringLiteral("spk_1"), meta}});
        }
        QCOMPARE(speakers->localSpeakerName(), QStringLiteral("Me"));
        QCOMPARE(speakers->remoteSpeakerName(), remote);
        QCOMPARE(speakers->singleSourceSpeakerName().value_or(QString()), single);
        const LiveSpeakerDisplay display = speakers->speakerDisplay(name);
        QCOMPARE(display.name, name);
        QCOMPARE(display.initials, initials);
        QVERIFY(!display.pictureUrl);
        const QColor shown = QColor::fromRgba(display.rgb);
        if (colour == QLatin1String("palette")) {
            static const QStringList palette{"#6ce9a6", "#f7b27a", "#bdb4fe", "#fec84b", "#fda29b",
                                             "#c1f7ed", "#faa7e0", "#7dd3fc", "#a3e635", "#5eead4",
                                             "#e879f9", "#fb7185", "#fcd34d", "#22d3ee", "#a78bfa"};
            QVERIFY2(palette.contains(shown.name()), qPrintable(shown.name()));
            // The name keeps its colour for the rest of the recording.
            for (int i = 0; i < 5; ++i)
                QCOMPARE(speakers->speakerColor(name), shown);
        } else {
            QCOMPARE(shown.name(), colour);
        }
        QCOMPARE(shown.alpha(), 255);
    }

    // A colour the service gives a speaker later takes the place of the palette colour the
    // name was drawn before.
    void aServiceColourReplacesThePalettes()
    {
        RecordingController recorder(nullptr, nullptr);
        RecordingSpeakers *speakers = recorder.speakers();
        const QString name = QStringLiteral("Ana Lima");
        QVERIFY(speakers->speakerColor(name).isValid());
        ReviewSpeakerMeta meta;
        meta.name = name;
        meta.color = QStringLiteral("#0EA5E9"); // none of the palette's
        speakers->setLiveTranscript({}, {}, {{QStringLiteral("spk_1"), meta}});
        QCOMPARE(QColor::fromRgba(speakers->speakerDisplay(name).rgb).name(),
                 QStringLiteral("#0ea5e9"));
    }

    // A line without a speaker of its own is named by its time: while the recording runs, by
    // its timeline; once it stopped, by the span that holds the time, else by the last span
    // begun before it. Here the microphone speaks 0-10 s and the call 12-20 s.
    void speakerAtATime_data()
    {
        QTest::addColumn<double>("at"); // NaN: no time
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("stopped");
        QTest::newRow("inside the first") << 5.0 << "Me"
                                          << "Me";
        QTest::newRow("at the first's end") << 10.0 << "Me"
                                            << "Me";
        QTest::newRow("between the two") << 11.0 << "Me"
                                         << "Me";
        QTest::newRow("inside the second") << 15.0 << "Speaker 2"
                                           << "Speaker 2";
        QTest::newRow("past the end") << 25.0 << "Speaker 2"
                                      << "Speaker 2";
        QTest::newRow("before any") << -1.0 << "Speaker 2"
                                    << "Speaker";
        QTest::newRow("no time") << qQNaN() << "Speaker 2"
                                 << "Speaker 2";
    }
    void speakerAtATime()
    {
        QFETCH(double, at);
        const std::optional<double> time = std::isnan(at) ? std::nullopt : std::optional(at);
        RecordingController recorder(nullptr, nullptr);
        recorder.setCaptureMic(true);
        recorder.setCaptureSystemAudio(true);
        recorder.setRecordScreenVideo(false);
        RecordingSpeakers *speakers = recorder.speakers();
        QCOMPARE(speakers->baseSpeakerName(time), QStringLiteral("Speaker"));
        speakers->startTimeline();
        speakers->recordActivity(0.05f, 0, 10);
        speakers->recordActivity(0, 0, 2);
        speakers->recordActivity(0, 0.05f, 8);
        QTEST(speakers->baseSpeakerName(time), "running");
        speakers->finishTimeline();
        QCOMPARE(speakers->speakerSpans(),
                 (QList<SpeakerSpan>{{QStringLiteral("Me"), 0, 10},
                                     {QStringLiteral("Speaker 2"), 12, 20}}));
        QTEST(speakers->baseSpeakerName(time), "stopped");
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
        // The card's button opens the desktop's own settings: on Plasma with only its settings
        // program installed, the sound settings.
        QTemporaryDir bin;
        QFile program(bin.filePath(QStringLiteral("systemsettings")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.close();
        const QByteArray path = qgetenv("PATH");
        const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("PATH", bin.path().toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        QStringList launched;
        Desktop::setProgramLauncher([&](const QString &name, const QStringList &arguments) {
            launched = QStringList{QFileInfo(name).fileName()} + arguments;
            return true;
        });
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("XDG_CURRENT_DESKTOP", desktop);
            Desktop::setProgramLauncher({});
        });
        QVERIFY(RecorderViewHelpers::openPrivacySettings(mic));
        QCOMPARE(launched,
                 (QStringList{QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")}));
        // Both say what this desktop needs, not how another system grants access.
        QVERIFY2(screen.contains(QStringLiteral("X11")), qPrintable(screen));
        for (const QString &text : {mic, screen})
            for (const char *foreign : {"Privacy & Security", "rebuilt", "toggle", "(−)"})
                QVERIFY2(!text.contains(QLatin1String(foreign)), qPrintable(text));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MixerTest, Core)
#include "tst_mixer.moc"
