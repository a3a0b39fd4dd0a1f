#pragma once

// The Ask benchmarks' common ground: the program's dock shown as the window shows it, and a local
// service whose answer streams on, an event every few milliseconds. Header only: a benchmark
// that uses it links the dock (MivraAsk) and the application (MivraApp).

#include "BenchMeasures.h"
#include "Features/Ask/AskDockModel.h"
#include "QmlHarness.h"
#include "WaitFor.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace TestSupport {

// One event of a streaming answer: the whole answer so far.
inline QByteArray askAnswerEvent(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), text}})
        .toJson(QJsonDocument::Compact);
}

// The dock open (its privacy note dismissed) in a shown 400 x 760 window.
struct AskDockShown {
    AskDockModel dock;
    QmlHarness qml;
    QQuickItem *view = nullptr;
    QQuickWindow *window = nullptr;

    explicit AskDockShown(WindowFixture &fixture)
        : dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
               fixture.app->linkOpener(), fixture.defaults)
    {
        fixture.app->setAskDock(&dock);
        dock.setPrivacyDismissed(true);
        dock.setOpen(true);
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        view =
            qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Ask/AskDockView.qml")),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, QSize(400, 760));
        if (!view)
            return;
        view->setHeight(760);
        window = view->window();
        window->show();
        waitFor([this] { return window->isExposed(); }, 5000);
        QCoreApplication::processEvents();
    }
};

// The service's answer to every question: an event every `everyMs` with the whole answer so far,
// `opening` and then one sentence more each time (a paragraph after every `paragraphEvery`th),
// ended with the final record once `endAfterMs` have passed (never when 0). The service runs on
// the window's thread here (in use it is another machine): its own time is counted apart.
struct EndlessAnswer {
    int everyMs = 4;
    QString opening;
    int paragraphEvery = 0;
    int endAfterMs = 0;

    int events = 0;
    qsizetype lastBytes = 0;
    double serviceCpuMs = 0;
    qint64 serviceWallMs = 0;

    void serve(WindowFixture &fixture)
    {
        fixture.service->override(
            "POST", QStringLiteral("/team/:teamId/assistant/ask/stream"),
            [this](const LocalService::Request &, LocalService::Reply &reply) {
                QPointer<LocalService::Stream> stream = reply.stream();
                auto *writer = new QTimer(stream);
                auto text = std::make_shared<QString>(opening);
                auto streaming = std::make_shared<QElapsedTimer>();
                streaming->start();
                writer->setInterval(everyMs);
                QObject::connect(writer, &QTimer::timeout, stream,
                                 [this, stream, writer, text, streaming] {
                                     const double started = threadCpuMs();
                                     QElapsedTimer wall;
                                     wall.start();
                                     write(*stream, *writer, *text, *streaming);
                                     serviceCpuMs += threadCpuMs() - started;
                                     serviceWallMs += wall.elapsed();
                                 });
                writer->start();
            });
    }

private:
    void write(LocalService::Stream &stream, QTimer &writer, QString &text,
               const QElapsedTimer &streaming)
    {
        text +=
            QStringLiteral("Point %1 of the plan, the call set it and Ana owns it. ").arg(events);
        if (paragraphEvery > 0 && events % paragraphEvery == paragraphEvery - 1)
            text += QStringLiteral("\n\n");
        const QByteArray event = askAnswerEvent(text);
        lastBytes = event.size();
        stream.event(event, "answer");
        ++events;
        if (endAfterMs > 0 && streaming.elapsed() >= endAfterMs) {
            writer.stop();
            stream.event(QJsonDocument(QJsonObject{{QStringLiteral("answer"), text}})
                             .toJson(QJsonDocument::Compact),
                         "done");
            stream.close();
        }
    }
};

} // namespace TestSupport
