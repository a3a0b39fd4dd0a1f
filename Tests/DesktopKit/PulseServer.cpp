/*
 * Runs a private PulseAudio daemon out of a temporary folder, with null sinks as speakers and as
 * the feed of a virtual microphone, so tests can play, record and query sound apart from the
 * desktop's own server. start() creates the folder, writes the daemon's script and waits until
 * pactl gets an answer. Helper programs then go through run(), which waits for their output, or
 * spawn(), which leaves them running, and both point them at the private socket through
 * environment(). stop() ends the daemon and then drops the folder.
 */
#include "PulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace DesktopKit {

PulseServer::~PulseServer()
{
    stop();
}

QString PulseServer::socketPath() const
{
    return m_dir ? m_dir->path() + QStringLiteral("/native") : QString();
}

// Dereferences the folder, so this, and with it run() and spawn(), may only be called between the
// folder's creation in start() and stop().
QProcessEnvironment PulseServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir->path());
    return env;
}

bool PulseServer::start(QString *why)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        *why = QStringLiteral("pulseaudio or pactl is not installed");
        return false;
    }
    // A short path: unix socket paths are limited to 108 bytes.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/mivra-pa-XXXXXX"));
    if (!m_dir->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // The socket accepts clients without authentication, so access is limited by this folder being
    // open to its owner alone.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_dir->path() + QStringLiteral("/home"));
    const QString script = m_dir->path() + QStringLiteral("/test.pa");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the server script");
        return false;
    }
    // Sound played into mic_feed comes out of its monitor, which the remap module offers as the
    // source virtual_mic. The sink has to be loaded first, because the remap names its monitor as
    // master. The defaults let programs that name no device land on these two.
    file.write(
        QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                       "load-module module-null-sink sink_name=speakers rate=48000 "
                       "sink_properties=device.description=Speakers\n"
                       "load-module module-null-sink sink_name=mic_feed rate=48000 "
                       "sink_properties=device.description=MicFeed\n"
                       "load-module module-remap-source source_name=virtual_mic "
                       "master=mic_feed.monitor source_properties=device.description=VirtualMic\n"
                       "set-default-sink speakers\n"
                       "set-default-source virtual_mic\n")
            .arg(socketPath())
            .toUtf8());
    file.close();

    m_daemon = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    // Home, runtime and configuration paths all lie in the temporary folder, so the user's own
    // PulseAudio settings are not picked up, and removing the display and session bus variables
    // cuts the daemon off from the desktop session.
    env.insert(QStringLiteral("HOME"), m_dir->path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path() + QStringLiteral("/home"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon->setProcessEnvironment(env);
    m_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon->setStandardOutputFile(QProcess::nullDevice());
    // Staying in the foreground keeps the daemon a direct child that stop() can terminate. It must
    // not exit when idle, as there may be no client between two steps of a test, and -n skips the
    // default script so that only ours is loaded.
    m_daemon->start(daemon,
                    {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                     QStringLiteral("-n"), QStringLiteral("-F"), script});
    if (!m_daemon->waitForStarted(5000)) {
        *why = QStringLiteral("pulseaudio did not start: ") + m_daemon->errorString();
        m_daemon.reset();
        return false;
    }
    // Ready when it answers a query; polled, it usually takes a few hundred milliseconds.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_daemon->state() != QProcess::Running) {
            *why = QStringLiteral("pulseaudio exited at start");
            m_daemon.reset();
            return false;
        }
        if (run(QStringLiteral("pactl"), {QStringLiteral("info")}, 2000)) {
            // Set in this process too, so that PulseAudio clients inside the test itself, and
            // children started without environment(), reach the private server.
            qputenv("PULSE_SERVER", ("unix:" + socketPath()).toUtf8());
            qputenv("PULSE_RUNTIME_PATH", m_dir->path().toUtf8());
            return true;
        }
        QThread::msleep(50);
    }
    *why = QStringLiteral("pulseaudio did not answer within 15 s");
    stop();
    return false;
}

void PulseServer::stop()
{
    if (m_daemon) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(2000);
        }
        m_daemon.reset();
    }
    // Last, because destroying the QTemporaryDir deletes the socket and script the daemon was
    // using.
    m_dir.reset();
}

// Returns nothing on a timeout, a crash, a non-zero exit code or a program that cannot start, so
// an empty string means success without output.
std::optional<QString> PulseServer::run(const QString &program, const QStringList &arguments,
                                        int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The caller owns the process and gets a non-null pointer even if the program failed to start;
// destroying it kills a program still running.
std::unique_ptr<QProcess> PulseServer::spawn(const QString &program,
                                             const QStringList &arguments) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    process->waitForStarted(5000);
    return process;
}

// Records under a chosen program name by running a copy of pacat stored at that path. A file
// already there is run as it is, and null means pacat was not found or could not be copied.
std::unique_ptr<QProcess> PulseServer::recordAs(const QString &programPath,
                                                const QString &device) const
{
    if (!QFile::exists(programPath)) {
        const QString pacat = QStandardPaths::findExecutable(QStringLiteral("pacat"));
        if (pacat.isEmpty() || !QFile::copy(QFileInfo(pacat).canonicalFilePath(), programPath))
            return nullptr;
        QFile::setPermissions(programPath, QFile::ExeOwner | QFile::ReadOwner);
    }
    QStringList arguments{QStringLiteral("--record")};
    // Without a device the recording uses the default source, which the script sets to
    // virtual_mic.
    if (!device.isEmpty())
        arguments << QStringLiteral("--device=") + device;
    arguments << QStringLiteral("/dev/null");
    return spawn(programPath, arguments);
}

// A failed query also gives false, so false alone does not prove that the source is live.
bool PulseServer::sourceMuted(const QString &source) const
{
    return run(QStringLiteral("pactl"), {QStringLiteral("get-source-mute"), source})
        .value_or(QString())
        .contains(QStringLiteral("yes"));
}

bool PulseServer::sinkRunning(const QString &sink) const
{
    const QString sinks =
        run(QStringLiteral("pactl"),
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
            .value_or(QString());
    // The short listing is tab-separated, with the name in field 1 and the state in field 4: "0,
    // speakers, module-null-sink.c, s16le 2ch 48000Hz, RUNNING" gives true for speakers, while
    // IDLE or SUSPENDED gives false.
    for (const QString &line : sinks.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.section(QLatin1Char('\t'), 1, 1) == sink)
            return line.section(QLatin1Char('\t'), 4, 4) == QLatin1String("RUNNING");
    return false;
}

// Gives -1 when the query fails, which keeps that apart from 0, no client recording.
int PulseServer::clientRecordingStreams() const
{
    const std::optional<QString> all =
        run(QStringLiteral("pactl"),
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
    if (!all)
        return -1;
    int count = 0;
    // Field 2 is the client, and "-" marks a stream owned by a module, such as the one virtual_mic
    // keeps on mic_feed's monitor. With that stream and one recorder listed, the count is 1.
    for (const QString &line : all->split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.section(QLatin1Char('\t'), 2, 2) != QLatin1String("-"))
            ++count;
    return count;
}

} // namespace DesktopKit
