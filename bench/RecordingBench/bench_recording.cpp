// Records one minute of a call for real: a private PulseAudio server plays a tone into the
// speakers and another into the virtual microphone (as a call app would, with a short latency),
// and the recorder captures both, resamples and mixes them, writes the WAV file, streams it on the
// live socket and uploads it in chunks to the local service, which runs as a process of its own so
// only the recorder is measured. Prints on one line the recorder process's CPU time over the
// minute as a share of one core (target below 1 %) and the growth of its resident memory over the
// minute (target below 2 MiB); the recording must then complete with the service.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "BenchMeasures.h"
#include "BuildPaths.h"
#include "CallSound.h"
#include "LocalServiceProgram.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/RecordingController.h"
#include "Recording/LocalRecordingStore.h"
#include "SignInLink.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kMeasuredSeconds = 60;
constexpr int kWarmUpSeconds = 3;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms`, with no timer of its own in between.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int fail(const QString &why)
{
    QTextStream(stdout) << "recording bench: failed (" << why << ")" << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DesktopKit::PulseServer pulse;
    QString why;
    if (!pulse.start(&why))
        return fail(QStringLiteral("no PulseAudio server: ") + why);

    DesktopKit::CallSound sound;
    if (!sound.start(pulse, &why))
        return fail(why);

    QProcess service;
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")));
    if (base.isEmpty())
        return fail(QStringLiteral("the local service did not start"));

    QTemporaryDir profile;
    UserDefaults defaults(profile.filePath(QStringLiteral("defaults.json")));
    APIClient api([base] { return base; });
    AuthManager auth(&api, defaults,
                     std::make_shared<MivraAccounts::AccountStore>(
                         profile.filePath(QStringLiteral("accounts"))));
    api.setTokenProvider([&auth] { return auth.token(); });
    auth.signInViaWebsite();
    auth.handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
    if (!TestSupport::sleepUntil([&] { return auth.isSignedIn() && auth.activeTeamId(); }, 15000))
        return fail(QStringLiteral("sign-in did not finish"));

    wait(1000);

    RecordingController recorder(&api, &auth);
    recorder.setTitle(QStringLiteral("Recording benchmark"));
    recorder.start();
    if (!TestSupport::sleepUntil([&] { return recorder.phase() != Recorder::Phase::Starting; },
                                 20000) ||
        recorder.phase() != Recorder::Phase::Recording)
        return fail(QStringLiteral("the recording did not start: ") + recorder.failureMessage());
    const QString uriId = recorder.reviewUriId().value_or(QString());
    wait(kWarmUpSeconds * 1000);

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds();
    const qint64 residentBefore = TestSupport::residentKiB();
    wait(kMeasuredSeconds * 1000);
    const double cpuUsed = cpuSeconds() - cpuBefore;
    // MIVRA_BENCH_THREADS=1: each thread's user and system ticks, to see where the time went.
    if (qEnvironmentVariableIsSet("MIVRA_BENCH_THREADS"))
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("for t in /proc/%1/task/*; do echo $(cat $t/comm) $(cut -d' ' -f14,15 "
                            "$t/stat); done")
                 .arg(QCoreApplication::applicationPid())});
    const qint64 residentAfter = TestSupport::residentKiB();
    const double seconds = double(wall.elapsed()) / 1000;

    recorder.stop();
    if (!TestSupport::sleepUntil([&] { return !recorder.isBusy(); }, 60000) ||
        recorder.phase() != Recorder::Phase::Completed)
        return fail(QStringLiteral("the recording did not complete: ") + recorder.failureMessage());
    const qint64 fileBytes = QFileInfo(LocalRecordingStore::wavPath(uriId)).size();
    if (recorder.uploadedBytes() != double(fileBytes))
        return fail(
            QStringLiteral("uploaded %1 of %2 bytes").arg(recorder.uploadedBytes()).arg(fileBytes));
    sound.stop();
    service.terminate();
    service.waitForFinished(5000);

    const double share = 100.0 * cpuUsed / seconds;
    const double growthKiB = double(residentAfter - residentBefore);
    std::printf("recording bench: %.0f s of microphone + system audio captured, mixed, written, "
                "streamed and uploaded (%.1f s of audio, completed): CPU %.2f%% of one core "
                "(target < 1%%), resident memory %+.0f KiB over the minute (target < 2048 KiB; "
                "%lld KiB in all)\n",
                seconds, double(fileBytes - 44) / 32000, share, growthKiB,
                static_cast<long long>(residentAfter));
    return 0;
}
