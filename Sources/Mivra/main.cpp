// The mivra program: the main window on the Qt Quick scene.

#include "UI/Shell/LightPalette.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("mivra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mivra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mivra"));
    Shell::applyLightPalette(app);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    // Smoke runs and the start-up benchmark: report the first rendered frame, then quit.
    if (qEnvironmentVariableIsSet("MIVRA_EXIT_AFTER_FIRST_FRAME")) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window)
            return 1;
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
            QTextStream(stdout) << "first frame after " << sinceStart.elapsed() << " ms" << Qt::endl;
            QTimer::singleShot(0, &app, &QGuiApplication::quit);
        }, Qt::SingleShotConnection);
    }
    return app.exec();
}
