// The workspace name typed into the general tab at ten keys a second, on the wall clock, against
// the local service: how many writes reach the service for 40 keystrokes (at most 2 is the aim),
// their ratio to the keystrokes, and whether the last write holds the final text.

#include "BenchCentre.h"
#include "Features/Settings/TeamGeneralModel.h"
#include "LocalServiceFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTextStream>

namespace {

void spin(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    auto service = TestSupport::startLocalService();
    QStringList names;
    service->setObserver([&names](const LocalService::Request &request) {
        if (request.method == "PATCH" && request.path == u"/team/tm_lumen")
            names << request.json().toObject().value(QStringLiteral("name")).toString();
    });
    TestSupport::BenchCentre centre(service->baseUrl());
    if (!centre.signIn()) {
        QTextStream(stderr) << "settings bench: sign-in failed\n";
        return 1;
    }
    TeamGeneralModel model;
    model.setApi(centre.app->api());
    model.setAuth(centre.app->auth());
    model.setActive(true);
    spin(200);

    const QString typed = QStringLiteral("Lumen Labs research and platform group!!");
    const int keystrokes = int(typed.size());
    QString name;
    for (const QChar c : typed) {
        name += c;
        model.setTeamName(name);
        spin(100);
    }
    QElapsedTimer wait;
    wait.start();
    while ((model.saving() || names.isEmpty()) && wait.elapsed() < 10000)
        spin(20);
    const bool lastHoldsFinal = !names.isEmpty() && names.last() == typed.trimmed();
    QTextStream(stdout) << QStringLiteral("settings name typing: %1 keystrokes at 10/s, %2 writes "
                                          "sent (ratio %3), last write holds the final text: %4")
                               .arg(keystrokes)
                               .arg(names.size())
                               .arg(double(names.size()) / keystrokes, 0, 'f', 3)
                               .arg(lastHoldsFinal ? QStringLiteral("yes") : QStringLiteral("no"))
                        << Qt::endl;
    return lastHoldsFinal && names.size() <= 2 ? 0 : 1;
}
