// mivra-local-service: the stand-in service on a loopback port, for scripts/run and by hand.
//   mivra-local-service [--port N] [--seed FILE] [--state-file FILE] [--quiet]
//                       [--no-speech [--scripted-lines]] [--speech-model DIR] [--step-ms MS]
//                       [--flood N [--flood-repeat-ids]] [--flood-text M]
// Prints "listening on http://127.0.0.1:PORT" once ready. With --state-file the state (issued
// sessions included) is kept in FILE across restarts; the seed only fills a new file. Streamed
// and uploaded audio is recognised (when pocketsphinx and its model are there) unless
// --no-speech (with --scripted-lines a live socket then hears a sample call at once); a completed
// recording takes about --step-ms per processing step. With --flood every list of every answer
// and event it sends grows to N entries, and with --flood-text every text a person would write
// grows to M characters, as far as the client's answer limit allows.

#include "CalendarDemo.h"
#include "LongMeetingDemo.h"
#include "Notetaker.h"
#include "Pipeline.h"
#include "Server.h"
#include "StatusDemo.h"
#include "VersionDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the state file gets its last write on the way out.
void quitOnTerminate(QCoreApplication &app)
{
    if (::pipe(g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mivra-local-service"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("JSON file with the initial state."),
                                        QStringLiteral("file"));
    const QCommandLineOption stateOption(
        QStringLiteral("state-file"),
        QStringLiteral(
            "Keep the state in this file across restarts (read at start when it exists)."),
        QStringLiteral("file"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Do not log requests."));
    const QCommandLineOption noSpeechOption(QStringLiteral("no-speech"),
                                            QStringLiteral("Do not recognise speech."));
    const QCommandLineOption scriptedOption(
        QStringLiteral("scripted-lines"),
        QStringLiteral("Without recognition, a live socket hears a sample call at once."));
    const QCommandLineOption modelOption(
        QStringLiteral("speech-model"),
        QStringLiteral("Folder of the speech model (en-us/, en-us.lm.bin, cmudict-en-us.dict)."),
        QStringLiteral("dir"), LocalService::SpeechRecognizer::defaultModelDir());
    const QCommandLineOption stepOption(QStringLiteral("step-ms"),
                                        QStringLiteral("Least time of each processing step."),
                                        QStringLiteral("ms"), QStringLiteral("1500"));
    const QCommandLineOption floodOption(
        QStringLiteral("flood"),
        QStringLiteral("Grow every list of objects or texts in every answer and event to N entries "
                       "(copies of its own entries with fresh ids), as far as the client's answer "
                       "limit allows."),
        QStringLiteral("N"));
    const QCommandLineOption floodTextOption(
        QStringLiteral("flood-text"),
        QStringLiteral("Grow every text a person would write (titles, names, lines, answers) to M "
                       "characters, as far as the client's answer limit allows."),
        QStringLiteral("M"));
    const QCommandLineOption floodRepeatOption(
        QStringLiteral("flood-repeat-ids"),
        QStringLiteral("With --flood, the copies keep their entry's ids (ids repeat)."));
    parser.addOptions({portOption, seedOption, stateOption, quietOption, noSpeechOption,
                       scriptedOption, modelOption, stepOption, floodOption, floodTextOption,
                       floodRepeatOption});
    parser.process(app);

    QTextStream err(stderr);
    LocalService::Server server;
    if (parser.isSet(seedOption) && !server.loadSeed(parser.value(seedOption))) {
        err << "mivra-local-service: cannot read seed " << parser.value(seedOption) << "\n";
        return 2;
    }
    if (parser.isSet(stateOption) && !server.setStateFile(parser.value(stateOption))) {
        err << "mivra-local-service: cannot read state file " << parser.value(stateOption) << "\n";
        return 2;
    }
    LocalService::registerRoutes(server);
    LocalService::addStatusDemoMeetings(server);
    LocalService::addCalendarDemoEvents(server);
    LocalService::addVersionDemoMeeting(server);
    LocalService::addLongMeetingDemo(server);
    LocalService::Pipeline::Options pipeline;
    pipeline.recognition = !parser.isSet(noSpeechOption);
    pipeline.scriptedLines = parser.isSet(scriptedOption);
    pipeline.modelDir = parser.value(modelOption);
    pipeline.stepMs = std::max(0, parser.value(stepOption).toInt());
    server.pipeline().setOptions(pipeline);
    server.pipeline().resumeUnfinished();
    LocalService::Notetaker::Options notetaker;
    notetaker.stepMs = pipeline.stepMs;
    server.notetaker().setOptions(notetaker);
    server.notetaker().resumeUnfinished();
    if (pipeline.recognition && !server.pipeline().recognitionAvailable())
        err << "mivra-local-service: no speech recogniser or model (" << pipeline.modelDir
            << "); recordings get no transcript lines\n";
    err.flush();
    LocalService::FloodOptions flood;
    flood.entries = std::max(0, parser.value(floodOption).toInt());
    flood.textCharacters = std::max(0, parser.value(floodTextOption).toInt());
    flood.repeatIds = parser.isSet(floodRepeatOption);
    server.setFlood(flood);
    server.setEchoLog(!parser.isSet(quietOption));
    if (!server.listenLoopback(parser.value(portOption).toUShort())) {
        err << "mivra-local-service: cannot listen on port " << parser.value(portOption) << "\n";
        return 1;
    }
    quitOnTerminate(app);
    QTextStream(stdout) << "listening on " << server.baseUrl().toString() << Qt::endl;
    return app.exec();
}
