#include "Links.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcLinks, "mivra.links")

namespace Kit {

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool openExternalUrl(const QUrl &url)
{
    return isWebLink(url) && QDesktopServices::openUrl(url);
}

void launchWebLink(const QUrl &url, QObject *context, std::function<void(bool opened)> done,
                   std::chrono::milliseconds patience)
{
    // The first answer wins: an exit after the patience ran out changes nothing.
    struct Outcome {
        QPointer<QObject> context;
        std::function<void(bool)> done;
        bool reported = false;
        void report(bool opened)
        {
            if (reported)
                return;
            reported = true;
            if (context && done)
                done(opened);
        }
    };
    auto outcome = std::make_shared<Outcome>();
    outcome->context = context;
    outcome->done = std::move(done);

    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!isWebLink(url) || opener.isEmpty() || !QCoreApplication::instance()) {
        if (isWebLink(url))
            qCWarning(lcLinks) << "no xdg-open to hand a web page to";
        QTimer::singleShot(0, context, [outcome] { outcome->report(false); });
        return;
    }

    // Owned by no one: an opener that waits for the browser it started is left to finish after
    // the caller, or the program, is gone (ending it could end the browser too).
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // Nothing reads the opener's (or its browser's) output, so none may fill a pipe and stall it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, outcome](int code, QProcess::ExitStatus status) {
                         const bool opened = status == QProcess::NormalExit && code == 0;
                         if (!opened && !outcome->reported)
                             qCWarning(lcLinks).nospace()
                                 << "xdg-open found no browser for the page ("
                                 << (status == QProcess::NormalExit ? "exit status " : "signal ")
                                 << code << ")";
                         outcome->report(opened);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, outcome](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         qCWarning(lcLinks) << "xdg-open did not start";
                         outcome->report(false);
                         process->deleteLater();
                     });
    QTimer::singleShot(patience, process, [outcome] { outcome->report(true); });
    process->start();
}

} // namespace Kit
