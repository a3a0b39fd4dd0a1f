// Recording playback over loopback: a three-hour recording (8 kHz mono WAV, 173 MB) served in
// ranges by the local service on a thread of its own. Measures how long a seek takes from
// `seek()` until the first decoded buffer at the new position reached the output (the player's
// preroll at the target), over 25 positions spread through the recording; and what one clock
// tick costs the playback bar (its bindings: the progress, the time label and the markers the
// clock is inside) with 500 markers.

#include "API/MeetingsApi.h"
#include "Await.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "LocalServiceFixture.h"
#include "MediaRoutes.h"
#include "QmlHarness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <QtEndian>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cmath>

Q_IMPORT_QML_PLUGIN(Mivra_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using namespace Qt::StringLiterals;

namespace {

QByteArray threeHourWav()
{
    const int rate = 8000;
    const qint64 samples = qint64(rate) * 3 * 3600;
    QByteArray second(rate * 2, Qt::Uninitialized);
    for (int i = 0; i < rate; ++i) // 440 Hz: a whole number of periods per second
        qToLittleEndian(qint16(6000 * std::sin(2 * M_PI * 440.0 * i / rate)),
                        second.data() + 2 * i);
    QByteArray wav;
    wav.reserve(44 + samples * 2);
    auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav += "RIFF";
    u32(quint32(36 + samples * 2));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(quint32(samples * 2));
    for (qint64 s = 0; s < samples / rate; ++s)
        wav += second;
    return wav;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    // The service answers on its own thread, as a remote one would, so the player's main loop
    // and the server do not wait for each other.
    QThread serviceThread;
    serviceThread.start();
    std::unique_ptr<LocalService::Server> server;
    QObject anchor;
    anchor.moveToThread(&serviceThread);
    const QByteArray wav = threeHourWav();
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            server = TestSupport::startLocalService();
            LocalService::putRecording(*server, u"northwind-renewal"_s, wav);
        },
        Qt::BlockingQueuedConnection);

    const QUrl base = server->baseUrl();
    APIClient api([base] { return base; }, [] { return std::optional<QString>(u"demo-token"_s); });
    const ReviewDetail detail =
        TestSupport::await(api.meetings().getReview(u"tm_lumen"_s, u"northwind-renewal"_s));
    const std::optional<RecordingSelection> selection =
        detail.recordingSelection(std::nullopt, std::nullopt);

    MeetingPlaybackModel model;
    model.setApi(&api);
    model.setOutput(MediaPlayer::Output::Silent);
    TestSupport::await(model.load(detail, *selection, [selection] { return selection; }), 60000);
    if (model.state() != MeetingPlaybackModel::State::Ready) {
        out << "PlaybackBench: the recording did not load\n";
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    while (model.duration() < 10000 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Seeks, paused: seek() to the preroll of the first buffer at the target.
    MediaPlayer *player = model.player();
    bool arrived = false;
    QObject::connect(player, &MediaPlayer::seekFinished, [&arrived] { arrived = true; });
    QRandomGenerator random(42);
    std::vector<double> seekMs;
    double worstOffset = 0;
    for (int i = 0; i < 25; ++i) {
        const double target = 30 + random.bounded(10700.0);
        arrived = false;
        QElapsedTimer took;
        took.start();
        model.seek(target);
        while (!arrived && took.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        seekMs.push_back(took.nsecsElapsed() / 1e6);
        worstOffset = std::max(worstOffset, std::abs(player->position() - target));
    }

    // The bar with 500 markers, ticked the way the clock moves while playing.
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QVariantList markers;
    for (int i = 0; i < 500; ++i) {
        const double start = 10800.0 * i / 500;
        markers.append(QVariantMap{{u"id"_s, u"m%1"_s.arg(i)},
                                   {u"start"_s, start},
                                   {u"end"_s, start + 15},
                                   {u"color"_s, QColor(u"#2563EB"_s)},
                                   {u"label"_s, u"Marker %1"_s.arg(i)}});
    }
    QQuickItem *bar = harness.loadItem(
        QUrl(u"qrc:/Mivra/Playback/PlaybackBar.qml"_s),
        {{u"playback"_s, QVariant::fromValue(&model)}, {u"markers"_s, markers}, {u"width"_s, 900}},
        QSize(960, 200));
    if (!bar) {
        out << "PlaybackBench: the bar did not load\n";
        return 1;
    }
    QCoreApplication::processEvents();
    const int ticks = 3000;
    QElapsedTimer ticking;
    ticking.start();
    for (int i = 0; i < ticks; ++i)
        model.clock()->setCurrentTime(1000 + 0.1 * i);
    const double tickUs = ticking.nsecsElapsed() / 1e3 / ticks;
    // For scale: a whole frame of the window (software renderer, offscreen) after a tick.
    QQuickWindow *window = bar->window();
    const int frames = 40;
    QElapsedTimer drawing;
    drawing.start();
    for (int i = 0; i < frames; ++i) {
        model.clock()->setCurrentTime(2000 + 0.1 * i);
        window->grabWindow();
    }
    const double frameMs = drawing.nsecsElapsed() / 1e6 / frames;

    out << "PlaybackBench: seek on a 3 h recording over loopback median "
        << QString::number(percentile(seekMs, 0.5), 'f', 1) << " ms, p90 "
        << QString::number(percentile(seekMs, 0.9), 'f', 1) << " ms, max "
        << QString::number(percentile(seekMs, 1.0), 'f', 1) << " ms (target < 150 ms median; "
        << "position within " << QString::number(worstOffset * 1000, 'f', 0)
        << " ms of the target); playback bar tick with 500 markers "
        << QString::number(tickUs / 1000, 'f', 3)
        << " ms (target < 0.5 ms; a whole offscreen frame " << QString::number(frameMs, 'f', 2)
        << " ms)\n";
    out.flush();

    model.unload();
    QMetaObject::invokeMethod(
        &anchor, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    serviceThread.quit();
    serviceThread.wait();
    return 0;
}
