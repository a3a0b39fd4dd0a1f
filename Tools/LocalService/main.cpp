// mivra-local-service: the stand-in service on a loopback port, for scripts/run and by hand.
//   mivra-local-service [--port N] [--seed FILE] [--quiet]
// Prints "listening on http://127.0.0.1:PORT" once ready.

#include "Server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mivra-local-service"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("JSON file with the initial state."),
                                        QStringLiteral("file"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    parser.addOptions({portOption, seedOption, quietOption});
    parser.process(app);

    QTextStream err(stderr);
    LocalService::Server server;
    if (parser.isSet(seedOption) && !server.loadSeed(parser.value(seedOption))) {
        err << "mivra-local-service: cannot read seed " << parser.value(seedOption) << "\n";
        return 2;
    }
    LocalService::registerRoutes(server);
    server.setEchoLog(!parser.isSet(quietOption));
    if (!server.listenLoopback(parser.value(portOption).toUShort())) {
        err << "mivra-local-service: cannot listen on port " << parser.value(portOption) << "\n";
        return 1;
    }
    QTextStream(stdout) << "listening on " << server.baseUrl().toString() << Qt::endl;
    return app.exec();
}
